// The reader's property over generated files (see adif_property.h): right lengths are read exactly
// in every layout and counting, whatever the values quote; damaged ones come back exactly or named
// in the window's list, and nothing unnamed appears.
#include <gtest/gtest.h>

#include "adif_import/adif_property.h"
#include "adif_import/db_helpers.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

TEST(AdifProperty, RightLengthsExactDamagedOnesExactOrNamed) {
  const adifprop::Tally t = adifprop::sweep(20240105, 20000);
  for (const QString& f : t.firstFailures) ADD_FAILURE() << f.toStdString();
  EXPECT_EQ(t.failed, 0) << "of " << t.files << " files";
  // The sweep reads what it claims: tens of thousands of files, every right one among them, text
  // between fields in a quarter, a lone note in a quarter, thousands damaged and named; the damaged
  // files whose wrong length fits elsewhere are only checked QSO by QSO, and stay few; so are the
  // damaged files whose lengths read both ways where the reading took the other count, and the right
  // files whose bytes are also a right file of the other count, read in that count. A third of the
  // damaged files cut a call, own call, operator, mode or frequency inside a word, a tenth chain two
  // or three remarks into the next record's call.
  std::printf("%d files (%d right, %d damaged, %d with text between fields, %d with a lone note, %d records "
              "named); damaged files checked QSO by QSO: %d whose wrong lengths fit, %d with a field quoted in a "
              "damaged value that fits past it, %d that read both ways read in the other count; right files that "
              "are also right files of the other count, read in it: %d; every QSO of these stored or named; %d "
              "damaged files with a length short inside a word, %d with chained lengths\n",
              t.files, t.rightFiles, t.damagedFiles, t.betweenFiles, t.loneNoteFiles, t.named, t.damageFits,
              t.quotedFits, t.otherCount, t.ambiguous, t.wordCuts, t.chains);
  EXPECT_EQ(t.rightFiles, 20000);
  EXPECT_EQ(t.damagedFiles, 20000);
  EXPECT_GE(t.betweenFiles, 8000);
  EXPECT_GE(t.loneNoteFiles, 6000);
  EXPECT_LT(t.damageFits + t.quotedFits, 6000);
  EXPECT_LT(t.otherCount, 100);
  EXPECT_LT(t.ambiguous, 100);
  EXPECT_GE(t.wordCuts, 6000);
  EXPECT_GE(t.chains, 800);
}

TEST(AdifProperty, TheStagedAndTheRefusedAddUpToTheFilesQsos) {
  // Damaged generated files through the staging the window runs: no QSO of the file disappears
  // unnamed (the window shows "QSOs:", the new and duplicate counts, and the refused by kind).
  testenv::TempProgramFolder dir;
  store::Db().exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
  adif_import::StagingHooks hooks;
  hooks.findStored = [](const adif_import::ImportQso&, int64_t, int64_t) { return std::vector<store::QsoMinute>{}; };
  hooks.province = [](const QString&) { return QString(); };
  adifprop::Rng rng{77};
  int files = 0;
  for (int i = 0; i < 400; ++i) {
    const adifprop::Draw d = adifprop::draw(rng);
    for (const adifprop::File* f : {&d.right, &d.damaged}) {
      const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(f->bytes);
      const adif_import::RunCounts c = adif_import::StageRecords(store::Db(), doc, {}, "Log", hooks);
      const int refused = c.errors.adif + c.errors.date + c.errors.time;
      EXPECT_EQ(c.newQsos + c.duplicates + refused, doc.qsoCount()) << adifprop::describe(*f).toStdString();
      int refusedNamed = 0;
      for (const adif_import::RecordNote& n : c.notes) refusedNamed += n.verdict != adif_import::Verdict::Accepted;
      EXPECT_EQ(refusedNamed, refused);
      ++files;
    }
  }
  EXPECT_EQ(files, 800);
}
