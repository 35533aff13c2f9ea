// The reader's property over generated files (see adif_property.h): right lengths are read exactly
// whatever the values quote; damaged ones come back exactly or named, and nothing unnamed appears.
#include <gtest/gtest.h>

#include "adif_import/adif_property.h"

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
