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

// A window of fixed design scales as a whole into the screen, frame included, and stands centred;
// it never grows and never starts above or left of the available area.
TEST(ScreenFit, AFixedWindowScalesWholeAndStandsCentred) {
  const QSize search(1096, 568);  // the search window's design
  for (const QRect& available : {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 572),
                                 QRect(0, 28, 800, 572), QRect(0, 0, 1280, 720)}) {
    const double k = platform::ScaleWithinScreen(search, available);
    EXPECT_LE(k, 1.0);
    const QSize size(int(search.width() * k), int(search.height() * k));
    const QPoint at = platform::CentredWithinScreen(size, available);
    const QRect framed(at, QSize(size.width() + platform::kWindowFrameSides, size.height() + platform::kWindowFrameRoom));
    EXPECT_TRUE(available.contains(framed)) << available.width() << "x" << available.height();
    // As large as the screen allows: one side of the frame touches the available area's edge.
    if (k < 1.0)
      EXPECT_TRUE(framed.width() >= available.width() - 2 || framed.height() >= available.height() - 2)
          << available.width() << "x" << available.height();
  }
  EXPECT_EQ(platform::ScaleWithinScreen(search, QRect(0, 0, 1366, 768)), 1.0);
  EXPECT_EQ(platform::ScaleWithinScreen(search, QRect()), 1.0);
}

}  // namespace
