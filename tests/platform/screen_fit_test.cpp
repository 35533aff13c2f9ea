#include <gtest/gtest.h>

#include "platform/screen_fit.h"

namespace {

TEST(ScreenFit, AWindowShrinksOnlyWhereTheScreenIsSmaller) {
  struct Case {
    QRect available;
    QSize expected;
  };
  const QSize wanted(640, 640);
  for (const Case& c : {Case{QRect(0, 0, 1366, 740), QSize(640, 640)},  // fits with its title bar
                        Case{QRect(0, 0, 1024, 572), QSize(640, 532)},  // 1024x600 less a panel
                        Case{QRect(0, 0, 600, 400), QSize(600, 360)},
                        Case{QRect(), QSize(640, 640)}})                // no screen known
    EXPECT_EQ(platform::SizeWithinScreen(wanted, c.available), c.expected) << c.available.height();
}

}  // namespace
