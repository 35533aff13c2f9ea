// The checks of boxes left run before the next key typed in their window, in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/leave_checks.h"

namespace platform {
namespace {

// Checks asked for one after another, then one key typed before the program got a turn: the
// checks run before the key in the order asked for, up to the first that warns; the key goes
// nowhere after a warning, and the checks left are not made later. With no key, they run once
// the program gets its turn.
TEST(LeaveChecks, TheChecksWaitingRunBeforeTheNextKeyOfTheirWindow) {
  const struct {
    std::vector<bool> warns;
    bool key;
    std::vector<int> ran;
    bool keyArrives;
  } cases[] = {
      {{false}, true, {0}, true},
      {{true}, true, {0}, false},
      {{false, false}, true, {0, 1}, true},
      {{false, true, false}, true, {0, 1}, false},
      {{true, false}, false, {0}, false},
      {{false, false}, false, {0, 1}, false},
  };
  for (const auto& c : cases) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    QWidget other;
    auto* otherBox = new QLineEdit(&other);
    std::vector<int> ran;
    for (size_t i = 0; i < c.warns.size(); ++i)
      CheckAfterLeaving(&window, [&ran, &c, i] {
        ran.push_back(int(i));
        return bool(c.warns[i]);
      });
    // A key of another window neither runs them nor waits for them.
    QTest::keyClick(otherBox, Qt::Key_B);
    EXPECT_TRUE(ran.empty());
    if (c.key) QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(box->text(), c.keyArrives ? "a" : "");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(otherBox->text(), "b");
  }
}

}  // namespace
}  // namespace platform
