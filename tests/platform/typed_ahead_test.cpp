// Keys typed before a box came up never answer it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/typed_ahead.h"

namespace platform {
namespace {

void Press(QWidget* target, int key, const QString& text, quint64 time, QEvent::Type type = QEvent::KeyPress) {
  QKeyEvent e(type, key, Qt::NoModifier, text);
  e.setTimestamp(time);
  QApplication::sendEvent(target, &e);
}

// A box shown at the desktop's time 5000: keys pressed before that (and their releases) do not
// reach any of its controls; keys pressed at or after it do, and so do keys of other windows and
// keys without a time. Without a known time nothing is held back.
TEST(TypedAhead, KeysPressedBeforeTheBoxCameUpDoNotReachIt) {
  QDialog box;
  auto* edit = new QLineEdit(&box);
  QLineEdit other;
  SetDesktopTimeProbe([] { return quint64(5000); });
  IgnoreKeysTypedBefore(&box);
  const struct {
    quint64 time;
    bool reaches;
  } cases[] = {{1, false}, {4999, false}, {5000, true}, {5001, true}, {0, true}};
  for (const auto& c : cases) {
    edit->clear();
    other.clear();
    Press(edit, Qt::Key_A, "a", c.time);
    Press(edit, Qt::Key_A, "a", c.time + 20, QEvent::KeyRelease);
    Press(&other, Qt::Key_B, "b", c.time);
    EXPECT_EQ(edit->text(), c.reaches ? "a" : "") << c.time;
    EXPECT_EQ(other.text(), "b") << c.time;
  }
  QDialog unknown;
  auto* later = new QLineEdit(&unknown);
  SetDesktopTimeProbe([] { return quint64(0); });
  IgnoreKeysTypedBefore(&unknown);
  Press(later, Qt::Key_C, "c", 10);
  EXPECT_EQ(later->text(), "c");
  SetDesktopTimeProbe(nullptr);
}

}  // namespace
}  // namespace platform
