// The presence notice and the closing countdown: unreachable from the window, so their handlers
// are called directly.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "dialogs/settings_dialog.h"
#include "main_window/closing_countdown_window.h"
#include "online/main_form_fixture.h"

namespace {
using main_window::Form1;
using main_window::MainState;

// Calls the Form1 timer handlers by hand and judges them by two traces: the addresses recorded in
// browsers.urls and the state left on the forms. Both helpers go through the form registry, so a
// callsign typed into Form2 here is the one the handlers read, and Label1 is read from the
// countdown window they write to.
class PresenceNoticeTest : public onlinetest::MainFormTest {
 protected:
  void setOwnCall(const QString& call) { platform::SingleForm<dialogs::Form2>().Text1->setText(call); }
  main_window::Form18& closing() { return platform::SingleForm<main_window::Form18>(); }
};

TEST_F(PresenceNoticeTest, NothingStartsEitherNotice) {
  Form1& f = form();
  // form() stopped Timer2, so the deferred start runs here by hand. The checks below thus cover a
  // fully started window, not only a loaded one.
  f.Timer2_Timer();
  EXPECT_FALSE(f.Timer5->isActive());
  EXPECT_EQ(f.Timer5->interval(), 5000);
  EXPECT_FALSE(f.Command10->isVisibleTo(&f));
  EXPECT_FALSE(f.Timer6->isActive());
  EXPECT_EQ(f.Timer6->interval(), 200);
  EXPECT_TRUE(browsers.urls.isEmpty());
}

TEST_F(PresenceNoticeTest, OnNoticeSendsTheEscapedCallAndMarksTheCaption) {
  Form1& f = form();
  const QString caption = f.windowTitle();
  // Without an own callsign nothing is sent and the caption stays.
  f.Timer5->start();
  // The timer was started just before, so the next check proves that the handler stops it even
  // when there is no callsign to send.
  f.Timer5_Timer();
  EXPECT_FALSE(f.Timer5->isActive());
  EXPECT_TRUE(browsers.urls.isEmpty());
  EXPECT_EQ(f.windowTitle(), caption);

  // The slash, space, ampersand, equals sign and hash would each break or alter a query if sent
  // raw. All must stay inside the one qrz value, as LU1ABC%2FP%20%26x%3D1%23.
  setOwnCall(QStringLiteral("LU1ABC/P &x=1#"));
  f.Timer5->start();
  f.Timer5_Timer();
  EXPECT_FALSE(f.Timer5->isActive());
  EXPECT_EQ(browsers.urls, QStringList{QStringLiteral("https://maker.test/tolvaran.php?qrz=LU1ABC%2FP%20%26x%3D1%23"
                                                      "&prog=Tolvaran%20Dorudiz%202&ver=2.1.28&comando=on")});
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Tolvaran Dorudiz V2.1.28*"));
}

TEST_F(PresenceNoticeTest, CountdownOf25StepsSendsOffAndIsNeverReset) {
  Form1& f = form();
  setOwnCall(QStringLiteral("LU1ABC"));
  // The click itself opens the maker's page, which takes index 0 of the recorded addresses. The
  // off notice is therefore looked for at index 1.
  f.Command10_Click();
  EXPECT_EQ(browsers.urls, QStringList{QStringLiteral("https://maker.test/")});
  EXPECT_TRUE(f.Timer6->isActive());
  // Stops one step short of the end: after 24 steps no off notice has gone out and ClosingDone is
  // still false. The 25th call does both.
  for (int i = 1; i <= 24; ++i) f.Timer6_Timer();
  EXPECT_EQ(closing().Label1->text(), QStringLiteral("Aguarde, cerrando Tolvaran Dorudiz2 ...24/25"));
  EXPECT_EQ(browsers.urls.size(), 1);
  EXPECT_FALSE(MainState().ClosingDone);
  f.Timer6_Timer();
  EXPECT_EQ(closing().Label1->text(), QStringLiteral("Aguarde, cerrando Tolvaran Dorudiz2 ...25/25"));
  EXPECT_EQ(closing().ProgressBar1->value(), 25);
  // The maximum stays at 100, so a finished countdown leaves the bar at a quarter of its length.
  EXPECT_EQ(closing().ProgressBar1->maximum(), 100);
  EXPECT_FALSE(f.Timer6->isActive());
  EXPECT_TRUE(MainState().ClosingDone);
  EXPECT_EQ(browsers.urls.value(1), QStringLiteral("https://maker.test/tolvaran.php?qrz=LU1ABC"
                                                   "&prog=Tolvaran%20Dorudiz%202&ver=2.1.28&comando=off"));
  EXPECT_FALSE(closing().isVisible());

  // A second start ends at its first step, above 25.
  f.Command10_Click();
  f.Timer6_Timer();
  EXPECT_EQ(closing().Label1->text(), QStringLiteral("Aguarde, cerrando Tolvaran Dorudiz2 ...26/25"));
  EXPECT_FALSE(f.Timer6->isActive());
  EXPECT_TRUE(browsers.urls.last().endsWith(QStringLiteral("&comando=off")));
}

TEST_F(PresenceNoticeTest, CountdownWithoutOwnCallSendsNoOffNoticeButFinishes) {
  Form1& f = form();
  f.Command10_Click();
  // Through the timer itself, quickened.
  f.Timer6->setInterval(1);
  ASSERT_TRUE(onlinetest::WaitFor([&] { return MainState().ClosingDone; }));
  EXPECT_EQ(MainState().CloseStepCount, 25);
  EXPECT_FALSE(f.Timer6->isActive());
  // The single address is the page opened by the click; with an empty callsign the last step adds
  // none.
  EXPECT_EQ(browsers.urls, QStringList{QStringLiteral("https://maker.test/")});
}

}  // namespace
