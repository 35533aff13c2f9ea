// The line that the LdA members reply gives.
#include <gtest/gtest.h>

#include "awards/member_line.h"

namespace {

TEST(LdaMemberLine, FromReplies) {
  struct Case {
    const char* what;
    QString reply;
    QString line;
  };
  // After "nomo:" come 1990 letters, the 9 characters of " ultimar:" and the Cs: 1990 + 9 + 1 =
  // 2000, so just one C is left in the expected line.
  const QString longRest = QString(1990, QLatin1Char('b')) + QStringLiteral(" ultimar:CCCCCCCCCCCCCCCC");
  // The character before a marker goes whatever it is: in "nomo:Bultimar:C" that is the B, which
  // leaves nothing between the blank and ">". An "ultimar:" standing before "nomo:" does not
  // count, so that reply comes back unchanged.
  const std::vector<Case> cases = {
      {"the blank before each marker is dropped", "AAA nomo:BBB ultimar:CCC", "AAA BBB>CCC"},
      {"only the first markers count", "A nomo:B ultimar:C nomo:D ultimar:E", "A B>C nomo:D ultimar:E"},
      {"marker at the very start", "nomo:Bultimar:C", " >C"},
      {"no nomo", "sin datos", "sin datos"},
      {"no ultimar after nomo", "ultimar:X nomo:Y", "ultimar:X nomo:Y"},
      {"cut 2000 characters after nomo", "A nomo:" + longRest,
       "A " + QString(1990, QLatin1Char('b')) + ">" + QStringLiteral("C")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(awards::LdaMemberLine(c.reply), c.line);
  }
}

TEST(LdaMemberLine, ReplyBodyTextDropsMarkup) {
  EXPECT_EQ(awards::ReplyBodyText("<html><body>AAA nomo:BBB ultimar:CCC</body></html>"),
            QStringLiteral("AAA nomo:BBB ultimar:CCC"));
  EXPECT_EQ(awards::ReplyBodyText("plain nomo:x"), QStringLiteral("plain nomo:x"));
}

}  // namespace
