// The ADIF reader's property over many more generated files than CI reads:
//   build/adif_long_sweep [seed] [draws]
// Each draw is a file of right lengths and the same file with some lengths damaged
// (tests/adif_import/adif_property.h). Prints the tally and the first failing files; exits 1 on a
// failure.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "adif_import/adif_property.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  const int draws = argc > 2 ? std::atoi(argv[2]) : 1000000;
  const adifprop::Tally t = adifprop::sweep(seed, draws, 10);
  for (const QString& f : t.firstFailures) std::printf("%s\n\n", f.toUtf8().constData());
  std::printf("seed %llu, %d draws: %d files (%d right, %d damaged, %d with text between fields, %d with a lone "
              "note, %d records "
              "named), %d failed; damaged files checked QSO by QSO: %d whose wrong lengths fit, %d with a field "
              "quoted in a damaged value that fits past it, %d that read both ways read in the other count; %d "
              "right files that are also right files of the other count, read in it; %d damaged files with a length "
              "short inside a word of a call, own call, operator, mode or frequency, %d with chained lengths; %d "
              "values of named, stored records mended with the text after them\n",
              (unsigned long long)seed, draws, t.files, t.rightFiles, t.damagedFiles, t.betweenFiles, t.loneNoteFiles, t.named,
              t.failed,
              t.damageFits, t.quotedFits, t.otherCount, t.ambiguous, t.wordCuts, t.chains, t.keptNotes);
  return t.failed == 0 ? 0 : 1;
}
