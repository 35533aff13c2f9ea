/*
 * Feeds SuperCheckPartial a typed fragment and a small master list, and checks which calls come
 * back, in what order, and which characters are flagged as agreeing. Entries that begin with the
 * typed text come first; a second pass then adds those that match when the third character is
 * ignored.
 */
#include <gtest/gtest.h>

#include "contest/super_check.h"

using namespace contest;

namespace {

QStringList calls(const std::vector<CheckCandidate>& c) {
  QStringList out;
  for (const auto& x : c) out << x.call;
  return out;
}

}  // namespace

TEST(SuperCheck, PrefixMatchesFirstThenThirdCharacterMatchesMarked) {
  const QStringList master = {"LU1AA", "LU2ABC", "LW2ABC", "LU2ABD", "LUXABC", "EA2ABC", "LU2A"};
  const auto c = SuperCheckPartial("LU2ABC", master);
  // Prefix pass: only LU2ABC; third-character pass: LUXABC (third differs); LU2ABC counted, not repeated.
  EXPECT_EQ(calls(c), (QStringList{"LU2ABC", "LUXABC"}));
  ASSERT_EQ(c[1].agrees.size(), 6u);
  EXPECT_FALSE(c[1].agrees[2]);
  for (size_t k : {0u, 1u, 3u, 4u, 5u}) EXPECT_TRUE(c[1].agrees[k]) << k;
}

TEST(SuperCheck, PrefixPassHasNoLimitAndLongerCandidatesShowExtraInRed) {
  QStringList master;
  for (int i = 0; i < 40; ++i) master << QString("LU%1AB").arg(i);
  master << "LUXXAB";
  const auto c = SuperCheckPartial("LU1", master);
  // The result also holds second-pass entries such as LU0AB, which share L and U, so only calls
  // starting with LU1 are counted.
  int prefix = 0;
  for (const auto& x : c)
    if (x.call.startsWith("LU1")) ++prefix;
  EXPECT_EQ(prefix, 11);  // LU1AB, LU10AB..LU19AB
  const auto r = SuperCheckPartial("LUX", {"LUXABC"});
  ASSERT_EQ(r.size(), 1u);
  const auto r2 = SuperCheckPartial("LUZA", {"LUXABC"});
  ASSERT_EQ(r2.size(), 1u);
  EXPECT_FALSE(r2[0].agrees[2]);
  EXPECT_FALSE(r2[0].agrees[4]);  // beyond the typed text
}

TEST(SuperCheck, SecondPassStopsAfterSixteenCounted) {
  QStringList master;
  // For i = 25 this gives ABZCD25, which starts with the typed ABZC, so the sixteen expected
  // include one prefix match.
  for (int i = 0; i < 30; ++i) master << QString("AB%1CD").arg(QChar('A' + (i % 26))) + QString::number(i);
  const auto c = SuperCheckPartial("ABZC", master);
  EXPECT_EQ(c.size(), 16u);
}

TEST(SuperCheck, QuestionMarkIsAWildcardOnlyInTheSecondPass) {
  const auto c = SuperCheckPartial("LU2?B", {"LU2AB", "LU3XB"});
  // Neither entry starts with a literal LU2?B, so both come from the second pass; the wildcard
  // position is still flagged as not agreeing.
  EXPECT_EQ(calls(c), (QStringList{"LU2AB", "LU3XB"}));
  EXPECT_FALSE(c[0].agrees[3]);
  // Matching is case sensitive, so the typed text must already be in capitals.
  EXPECT_TRUE(SuperCheckPartial("lu2", {"LU2AB"}).empty());
  EXPECT_TRUE(SuperCheckPartial("LU2", {}).empty());
}

TEST(SuperCheck, EveryEntryIsExaminedEvenPastTwoThousandAndBlankLinesAreSkipped) {
  QStringList master;
  for (int i = 0; i < 2000; ++i) master << QString("K%1").arg(i);
  // The match sits at index 2001, behind 2000 other calls and the blank.
  master << "" << "ZZ9ZZ";
  EXPECT_EQ(calls(SuperCheckPartial("ZZ9", master)), QStringList{"ZZ9ZZ"});
}
