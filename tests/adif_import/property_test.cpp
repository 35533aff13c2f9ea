// The reader's property over generated files (see adif_property.h): right lengths are read exactly
// whatever the values quote; damaged ones come back exactly or named, and nothing unnamed appears.
#include <gtest/gtest.h>

#include "adif_import/adif_property.h"
#include "adif_import/db_helpers.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

TEST(AdifProperty, RightLengthsExactDamagedOnesExactOrNamed) {
  const adifprop::Tally t = adifprop::sweep(20240105, 20000);
  for (const QString& f : t.firstFailures) ADD_FAILURE() << f.toStdString();
  EXPECT_EQ(t.failed, 0) << "of " << t.files << " files";
  // The draws left out stay few, and the sweep reads what it claims: tens of thousands of files,
  // thousands of them damaged and named.
  std::printf("%d files (%d damaged, %d records named); left out: %d damaged lengths that fit, %d fields quoted "
              "in a damaged value that fit past it, %d right lengths that fit as the other count, %d right values "
              "ending in CR before an LF, %d Windows-1252 files that read as UTF-8\n",
              t.files, t.damagedFiles, t.named, t.damageFits, t.quotedFits, t.ambiguous, t.splitsLineEnd, t.readsAsUtf8);
  EXPECT_GE(t.files, 35000);
  EXPECT_GE(t.damagedFiles, 15000);
  EXPECT_LT(t.damageFits + t.quotedFits + t.ambiguous + t.splitsLineEnd + t.readsAsUtf8, 6000);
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
