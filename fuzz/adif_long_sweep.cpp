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
  std::printf("seed %llu, %d draws: %d files (%d damaged, %d records named), %d failed; left out: %d damaged "
              "lengths that fit, %d fields quoted in a damaged value that fit past it, %d right lengths that fit "
              "as the other count, %d right values ending in CR before an LF, %d Windows-1252 files that read as "
              "UTF-8\n",
              (unsigned long long)seed, draws, t.files, t.damagedFiles, t.named, t.failed, t.damageFits,
              t.quotedFits, t.ambiguous, t.splitsLineEnd, t.readsAsUtf8);
  return t.failed == 0 ? 0 : 1;
}
