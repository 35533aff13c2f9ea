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

}  // namespace
