// The test stand-in for the desktop's focus gap: after a modal window closes no control has the
// focus until the window below gets the keyboard back, one turn of the event loop later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "common/test_env.h"
#include "platform/dialogs.h"

namespace {

TEST(FocusGap, AfterAScriptedOrARealModalWindowNothingHasTheFocusForAMoment) {
  testenv::ScriptedDialogs dialogs;
  QWidget window;
  auto* box = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), box);

  platform::MsgBox(QStringLiteral("Aviso"));
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }));

  QDialog modal(&window);
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QApplication::activeWindow() == &modal) modal.accept();
  });
  closer.start(0);
  modal.exec();
  closer.stop();
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }));
}

// A window that shows takes the keyboard as a window manager hands it over: the active window is
// told it lost it while no window has it yet; a window that hides with the keyboard gives it back
// to the window below through the same gap.
TEST(FocusGap, WindowsThatShowAndHideHandTheKeyboardOverThroughTheGap) {
  struct Window : QWidget {
    std::vector<QWidget*> activeAtChange;
    void changeEvent(QEvent* e) override {
      if (e->type() == QEvent::ActivationChange) activeAtChange.push_back(QApplication::activeWindow());
      QWidget::changeEvent(e);
    }
  } below;
  below.show();
  QApplication::setActiveWindow(&below);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&below));
  below.activeAtChange.clear();

  QWidget other;
  other.show();
  ASSERT_EQ(below.activeAtChange, std::vector<QWidget*>{nullptr});
  EXPECT_FALSE(below.isActiveWindow());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&other));

  below.activeAtChange.clear();
  other.hide();
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&below));
  EXPECT_EQ(below.activeAtChange, std::vector<QWidget*>{&below});
}

// A box opened in the moment between two windows, when none has the keyboard, belongs over the
// window that last had it, and gives the keyboard back to it.
TEST(FocusGap, ABoxOpenedWhileNoWindowIsActiveBelongsOverTheLastActiveWindow) {
  QWidget window;
  auto* box = new QLineEdit(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  QApplication::setActiveWindow(nullptr);
  EXPECT_EQ(platform::BoxOwner(), &window);

  QWidget* owner = nullptr;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
      owner = modal->parentWidget();
      modal->close();
    }
  });
  closer.start(0);
  platform::MsgBox(QStringLiteral("Aviso"));
  closer.stop();
  EXPECT_EQ(owner, &window);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }));
}

}  // namespace
