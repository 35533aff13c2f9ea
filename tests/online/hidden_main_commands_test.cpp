// The main window's hidden HamQTH login test and its silent version check: nothing reaches them
// from the window, so their handlers are called directly.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "common/file_faults.h"
#include "online/lookup_result_window.h"
#include "online/lookups.h"
#include "online/main_form_fixture.h"
#include "platform/web_browser.h"

namespace {
using main_window::Form1;
using onlinetest::WaitFor;

// Points the lookup services at test hosts once the base fixture is set up, so the URLs the
// handlers build can be compared exactly.
class HiddenMainCommandsTest : public onlinetest::MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    online::Services().qrz = QStringLiteral("https://qrz.test");
    online::Services().hamqth = QStringLiteral("https://hamqth.test");
  }
  void TearDown() override {
    // The responder installed by the version test captures that test's locals by reference, so it
    // must be removed before another transfer could call it.
    platform::SetTransferResponder(nullptr);
    MainFormTest::TearDown();
  }
};

// Each case clicks the hidden button's handler and follows the replies. A key leads to a second
// navigation, the query for XY1ZZ, and then to the result panel; an error or a missing key ends in
// a message after the login alone.
TEST_F(HiddenMainCommandsTest, HamQthLoginReplyGoesThroughTheQrzLoginHandling) {
  Form1& f = form();
  EXPECT_FALSE(f.Command12->isVisibleTo(&f));
  const QString login = QStringLiteral("https://hamqth.test/xml.php?u=xy0zq&p=40617395");
  struct Case {
    const char* name;
    QString reply;
    QStringList urls;
    // A null string means the box is not checked for that case.
    QString diagnostic;
    QStringList messages;
  };
  // The second reply holds both an error and a key, which fixes that the error wins and no query
  // follows. The third carries a session_id, which does not count as a key.
  const Case cases[] = {
      {"a key starts the query for the fixed call", QStringLiteral("<Session><Key>k1</Key></Session>"),
       {login, QStringLiteral("https://qrz.test/xml/current/?s=k1;callsign=XY1ZZ")}, QStringLiteral("<call>xy1zz</call>"), {}},
      {"an error is shown, no query", QStringLiteral("<Error>Wrong password</Error><Key>k1</Key>"), {login}, QString(),
       {QStringLiteral("QRZ dice:\r\nWrong password")}},
      {"a reply without a key", QStringLiteral("<HamQTH><session><session_id>abc</session_id></session></HamQTH>"),
       {login}, QString::fromUtf8("vacío!"), {QString::fromUtf8("QRZ dice:\r\nno entregó la clave de sesión.")}},
  };
  for (const Case& c : cases) {
    browsers.urls.clear();
    dialogs.messages.clear();
    f.Text4->clear();
    // Only the query URL contains "/xml/current/"; the login, and anything else, gets the reply of
    // the case.
    browsers.respond = [&](const QString& url) -> std::optional<QString> {
      if (url.contains(QStringLiteral("/xml/current/"))) return QStringLiteral("<call>xy1zz</call>");
      return c.reply;
    };
    f.Command12_Click();
    EXPECT_EQ(online::LookupCall(), QStringLiteral("XY1ZZ")) << c.name;
    if (c.urls.size() > 1) {
      online::Form33& panel = platform::SingleForm<online::Form33>();
      ASSERT_TRUE(WaitFor([&] { return panel.isVisible(); })) << c.name;
      // The panel is a single shared form, so it is hidden again; otherwise a later wait for it
      // would succeed at once.
      panel.hide();
    } else {
      ASSERT_TRUE(WaitFor([&] { return !dialogs.messages.empty(); })) << c.name;
    }
    EXPECT_EQ(browsers.urls, c.urls) << c.name;
    // The box ends with the last reply handled (the query's, after a key).
    if (!c.diagnostic.isNull()) EXPECT_EQ(f.Text4->toPlainText().trimmed(), c.diagnostic) << c.name;
    EXPECT_EQ(dialogs.messageTexts(), c.messages) << c.name;
  }
}

// The handlers are called directly, so the five-second interval is checked but not waited for.
// Each case then gives the check one download result and expects either silence or a single
// message.
TEST_F(HiddenMainCommandsTest, AutomaticVersionCheckRunsOnceAndSpeaksOnlyWhenAnUpdateIsDue) {
  Form1& f = form();
  f.Timer2_Timer();
  EXPECT_FALSE(f.Timer4->isActive());
  EXPECT_EQ(f.Timer4->interval(), 5000);
  QStringList fetched;
  struct Case {
    const char* name;
    // nullopt stands for a transfer that failed, as opposed to one that brought unusable content.
    std::optional<QByteArray> body;
    bool failWrite;
    bool message;
  };
  const Case cases[] = {
      {"up to date", QByteArray("2.1.28\r\n"), false, false},
      {"no connection", std::nullopt, false, false},
      {"not a version", QByteArray("<html>"), false, false},
      {"newer", QByteArray("2.2.0\r\n"), false, true},
      // webo.txt cannot be written: the check goes on with what it downloaded.
      {"newer, file not written", QByteArray("2.1.29"), true, true},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    fetched.clear();
    platform::SetTransferResponder([&](const QString& url) {
      fetched << url;
      return c.body;
    });
    // Declared inside the loop so that the simulated full disk ends with its case.
    std::optional<testenv::FailingWrites> failing;
    if (c.failWrite) failing.emplace(QStringLiteral("webo.txt"), platform::FileStep::Write, ENOSPC);
    // Started first so that the inactive timer afterwards proves the handler stopped it, whatever
    // the download gave.
    f.Timer4->start();
    f.Timer4_Timer();
    EXPECT_FALSE(f.Timer4->isActive()) << c.name;
    // value(0) yields an empty string when nothing was fetched, so that failure is reported by the
    // comparison instead of an out-of-range access.
    EXPECT_EQ(fetched.value(0), QStringLiteral("https://maker.test/assets/dorudiz/version.dat")) << c.name;
    if (c.message) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
      // The text stops at "2." because the two newer versions, 2.2.0 and 2.1.29, share only that
      // much.
      EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(QStringLiteral("Su versión: 2.1.28\r\nen la Web: 2.")));
      EXPECT_TRUE(dialogs.messageTexts()[0].endsWith(QStringLiteral("\r\n\r\ndebe actualizar!")));
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << c.name;
    }
  }
}

}  // namespace
