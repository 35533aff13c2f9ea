// Callsign lookups, the result panel and the LdA account test.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/test_env.h"
#include "dialogs/settings_dialog.h"
#include "online/account_test.h"
#include "online/fakes.h"
#include "online/lookup_result_window.h"
#include "online/links.h"
#include "online/lookups.h"
#include "online/replies.h"
#include "online/service_urls.h"
#include "platform/form_registry.h"

using namespace online;
using onlinetest::WaitFor;

namespace {
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().qrz = QStringLiteral("https://qrz.test");
    Services().lda = QStringLiteral("https://lda.test");
    auto& settings = platform::SingleForm<dialogs::Form2>();
    settings.Text5->setText(QStringLiteral("lu1abc"));
    // The password holds characters that are special in a URL, so the login test can check the
    // escaping: p%& has to travel as p%25%26.
    settings.Text6->setText(QStringLiteral("p%&"));
    // Both callbacks write into the fixture through this, so a click on a copy button shows up in
    // remarks or grid.
    PanelCallbacks().setRemarks = [this](const QString& t) { remarks = t; };
    PanelCallbacks().setGrid = [this](const QString& t) { grid = t; };
  }
  // The forms are shared single instances. Without the reset, typed accounts and disabled buttons
  // would carry over into the next test.
  void TearDown() override {
    ResetOnline();
    platform::ResetAllForms();
  }
  Form33* panel() { return QApplication::activeModalWidget() ? qobject_cast<Form33*>(QApplication::activeModalWidget()) : nullptr; }
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  onlinetest::ScriptedBrowsers browsers;
  // Remarks start as "typed", so a test can tell untouched remarks from ones that a copy has
  // replaced.
  QString remarks = QStringLiteral("typed"), grid;
};

// The fields stand side by side with no root element around them, so a strict XML parser would
// reject this reply. Code that reads it has to pick out single tags.
const char* kLdaRecord =
    "<?xml version=\"1.0\"?><call>lu2xyz</call><name>Ana</name><grid>GF05</grid><email>a@x.ar</email>"
    "<ultimo>01/02/2024</ultimo>";
}  // namespace

TEST_F(LookupTest, QrzLoginThenQueryShowsTheRecord) {
  // One handler serves both steps and tells them apart by the path: /xml/current/ is the query,
  // and what remains is the login. The login reply carries an empty Error tag, which must not
  // count as a refusal.
  browsers.respond = [](const QString& url) -> std::optional<QString> {
    if (url.contains(QStringLiteral("/xml/current/")))
      return QStringLiteral("<call>lu2xyz</call><fname>Ana</fname><name>Gómez</name>");
    return QStringLiteral("<Session><Error></Error><Key>abc123</Key></Session>");
  };
  QrzLookup(QStringLiteral("LU2XYZ/P"));
  Form33& p = platform::SingleForm<Form33>();
  ASSERT_TRUE(WaitFor([&] { return p.isVisible(); }));
  // This is an ASSERT because the next lines index both entries. The lookup makes exactly two
  // requests, login first.
  ASSERT_EQ(browsers.urls.size(), 2);
  EXPECT_EQ(browsers.urls[0], QStringLiteral("https://qrz.test/xml/?username=lu1abc;password=p%25%26"));
  // The s value is the Key from the login reply, and the slash of the portable call is sent as
  // %2F.
  EXPECT_EQ(browsers.urls[1], QStringLiteral("https://qrz.test/xml/current/?s=abc123;callsign=LU2XYZ%2FP"));
  EXPECT_EQ(p.windowTitle(), QStringLiteral("QRZ"));
  // The heading is the record's own call in upper case, not the call asked for: LU2XYZ/P was
  // looked up, the record says lu2xyz, and the panel shows LU2XYZ.
  EXPECT_EQ(p.Text1->toPlainText(), QString::fromUtf8("LU2XYZ\nAna Gómez\n"));
}

TEST_F(LookupTest, QrzErrorsAreShownAndNoQueryIsSent) {
  struct Case { std::optional<QString> login; QString message; };
  // The first reply has both an error and a key, and the error must win. The second has neither,
  // and the missing key gets a message of its own.
  const Case cases[] = {
      {QStringLiteral("<Error>Username/password incorrect</Error><Key>k</Key>"),
       QStringLiteral("QRZ dice:\r\nUsername/password incorrect")},
      {QStringLiteral("<Session></Session>"), QString::fromUtf8("QRZ dice:\r\nno entregó la clave de sesión.")},
  };
  for (const Case& c : cases) {
    // Messages from the previous case would satisfy the wait below at once, before this case's
    // lookup had finished.
    dialogs.messages.clear();
    browsers.urls.clear();
    browsers.respond = [&](const QString&) { return c.login; };
    QrzLookup(QStringLiteral("LU2XYZ"));
    ASSERT_TRUE(WaitFor([&] { return !dialogs.messages.empty(); }));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
    // A single request means the lookup stopped after the login.
    EXPECT_EQ(browsers.urls.size(), 1);
  }
}

TEST_F(LookupTest, QrzWithoutAccountOrConnection) {
  // With the password empty the lookup refuses before it sends anything. The message is there as
  // soon as the call returns, so no wait is needed.
  platform::SingleForm<dialogs::Form2>().Text6->clear();
  QrzLookup(QStringLiteral("LU2XYZ"));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("Sin configurar Usuario o Contraseña!")});
  EXPECT_TRUE(browsers.urls.isEmpty());

  dialogs.messages.clear();
  platform::SingleForm<dialogs::Form2>().Text6->setText(QStringLiteral("x"));
  // The timeout is a global. It is shortened so that a lookup without a reply ends quickly, and it
  // is put back by hand once the message has come.
  LookupTimeoutMs = 50;
  browsers.respond = [](const QString&) { return std::nullopt; };
  QrzLookup(QStringLiteral("LU2XYZ"));
  ASSERT_TRUE(WaitFor([&] { return !dialogs.messages.empty(); }));
  LookupTimeoutMs = 15000;
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("No parace haber conexión con internet!")});
}

TEST_F(LookupTest, LdaLookupFillsThePanelAndItsCopyButtons) {
  // This base takes the place of the lda.test host from SetUp for the lookup below. Its trailing
  // slash must not be doubled when the path is joined on.
  SetLdaWebBase(QStringLiteral("http://base.test/"));
  browsers.respond = [](const QString&) { return std::optional<QString>(QString::fromUtf8(kLdaRecord)); };
  LdaLookup(QStringLiteral("LU2XYZ"), false);
  Form33& p = platform::SingleForm<Form33>();
  ASSERT_TRUE(WaitFor([&] { return p.isVisible(); }));
  EXPECT_EQ(browsers.urls.value(0), QStringLiteral("http://base.test/php/tolvaran_lda.php?qrz=LU2XYZ"));
  EXPECT_EQ(p.windowTitle(), QStringLiteral("Log de Argentina"));
  // Only some fields get a prefix: the grid and the ultimo date are labelled, while name and email
  // stand bare. Unlike the QRZ text, this one has no newline at the end.
  EXPECT_EQ(p.Text1->toPlainText(), QString::fromUtf8("LU2XYZ\nAna\nGrid Locator: GF05\na@x.ar\núltimo QSO: 01/02/2024"));
  EXPECT_GT(p.width(), p.Frame1->geometry().right());  // the copy buttons are in view
  // Each copy replaces the remarks instead of adding to them: "typed" becomes "Ana", and the
  // second button then turns that into the email. A used button disables itself.
  p.Command1->click();
  EXPECT_EQ(remarks, QStringLiteral("Ana"));
  EXPECT_FALSE(p.Command1->isEnabled());
  p.Command2->click();
  EXPECT_EQ(remarks, QStringLiteral("a@x.ar"));
  p.Command4->click();
  EXPECT_EQ(grid, QStringLiteral("GF05"));

  // Esc keeps the used buttons disabled for the next result; the close box starts afresh.
  QTest::keyClick(&p, Qt::Key_Escape);
  EXPECT_FALSE(p.isVisible());
  LdaLookup(QStringLiteral("LU2XYZ"), false);
  ASSERT_TRUE(WaitFor([&] { return p.isVisible(); }));
  // Escape only hid the form, so p still refers to the same object, and its button state has
  // survived a whole new lookup.
  EXPECT_FALSE(p.Command1->isEnabled());
  p.close();
  // The modal state has to end before the form is fetched again.
  ASSERT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
  // Qt holds deferred deletions back until control returns to a suitable event loop, so they are
  // flushed here by hand. After this p may dangle, which is why the last check asks SingleForm for
  // the form again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(platform::SingleForm<Form33>().Command1->isEnabled());
}

TEST_F(LookupTest, LdaLookupFromEditorAndNotFound) {
  // The reply has an error tag and no record fields, which the lookup must turn into its not-found
  // text.
  browsers.respond = [](const QString&) {
    return std::optional<QString>(QStringLiteral("<?xml version=\"1.0\"?><error>x</error>"));
  };
  LdaLookup(QStringLiteral("LU9ZZZ"), true);
  Form33& p = platform::SingleForm<Form33>();
  ASSERT_TRUE(WaitFor([&] { return p.isVisible(); }));
  // No web base is set in this test, so the request goes to the lda host from SetUp.
  EXPECT_EQ(browsers.urls.value(0), QStringLiteral("https://lda.test/php/tolvaran_lda.php?qrz=LU9ZZZ"));
  EXPECT_EQ(p.Text1->toPlainText(), QString::fromUtf8("LU9ZZZ No está en Lda!"));
  // The window is cut off near the left edge of Frame1, which leaves the copy buttons outside the
  // visible width.
  EXPECT_LT(p.width(), p.Frame1->geometry().left() + 10);  // only the text in view
  // A copy after a not-found result leaves the operator's remarks alone.
  p.Command1->click();
  EXPECT_EQ(remarks, QStringLiteral("typed"));
}

// This test has no fixture, so it builds its own folder, dialogs and server, and resets the shared
// state itself at the end. The request really crosses the loopback connection.
TEST(AccountTest, ShowsTheLoginThenTheServiceAnswerOverTheNetwork) {
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  onlinetest::LoopbackServer server;
  server.page(QStringLiteral("/php/tolvaran_c2.php"), "<html><body>Usuario OK: LU1ABC</body></html>");
  Services().lda = server.base();
  auto& f = platform::SingleForm<dialogs::Form2>();
  f.user_lda->setText(QStringLiteral("yo@x.ar"));
  f.pass_lda->setText(QStringLiteral("a&b%"));
  f.Text1->setText(QStringLiteral("LU1ABC"));
  TestLdaAccount(f);
  // TestLdaAccount returns before the answer arrives. Until then the label shows the user and the
  // call but not the password, and Command4 stays disabled. Command4 being enabled again is the
  // sign that the test is over.
  EXPECT_EQ(f.Label3->text(), QStringLiteral("user=yo@x.ar\nmicall=LU1ABC\n"));
  EXPECT_FALSE(f.Command4->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return f.Command4->isEnabled(); }));
  // The page's tags are stripped and only its text is shown.
  EXPECT_EQ(f.Label3->text(), QStringLiteral("Usuario OK: LU1ABC"));
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_EQ(server.requests, QStringList{QStringLiteral("/php/tolvaran_c2.php?user=yo%40x.ar&pass=a%26b%25&micall=LU1ABC")});
  ResetOnline();
  platform::ResetAllForms();
}

TEST(AccountTest, GivesUpAfterFifteenTicks) {
  testenv::TempProgramFolder folder;
  onlinetest::LoopbackServer server;
  // The server takes the request but gives no answer, so only the tick count can end the wait.
  server.silent(QStringLiteral("/"));
  Services().lda = server.base();
  auto& f = platform::SingleForm<dialogs::Form2>();
  // Fifteen ticks of 5 ms take about 75 ms, where the usual interval would need fifteen seconds.
  f.Timer1->setInterval(5);  // the dialog's one-second timer, quickened
  TestLdaAccount(f);
  ASSERT_TRUE(WaitFor([&] { return f.Command4->isEnabled(); }));
  EXPECT_EQ(f.Label3->text(), QString::fromUtf8("No parace haber conexión con internet!"));
  EXPECT_TRUE(f.Label3->styleSheet().contains(QStringLiteral("red")));
  // The bar and the tick counter must both be back at zero, or the next account test would begin
  // with part of its wait already used up.
  EXPECT_EQ(f.ProgressBar1->value(), 0);
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_EQ(dialogs::WebWaitTicks, 0);
  ResetOnline();
  platform::ResetAllForms();
}

TEST(ServiceReplies, PagesSentWithErrorStatusesAreReadNotTakenForNoConnection) {
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  onlinetest::LoopbackServer server;
  // The literal is split after \xb1 because a hex escape takes in as many hex digits as follow it,
  // and the "a" of the word would be read as one more digit.
  server.page(QStringLiteral("/php/tolvaran_c2.php"), "<html><body>Error de Contrase\xc3\xb1""a!</body></html>",
              "text/html; charset=utf-8", "401 Unauthorized");
  server.page(QStringLiteral("/php/tolvaran_lda.php"), "<?xml version=\"1.0\"?><error>no encontrado</error>",
              "text/xml", "404 Not Found");
  server.page(QStringLiteral("/xml/"), "<Session><Error>Username/password incorrect</Error></Session>", "text/xml",
              "500 Internal Server Error");
  Services().lda = Services().qrz = server.base();

  // The account test shows the refusal page's text, in black.
  auto& f = platform::SingleForm<dialogs::Form2>();
  f.user_lda->setText(QStringLiteral("yo@x.ar"));
  f.pass_lda->setText(QStringLiteral("mal"));
  TestLdaAccount(f);
  ASSERT_TRUE(WaitFor([&] { return f.Command4->isEnabled(); }));
  EXPECT_EQ(f.Label3->text(), QString::fromUtf8("Error de Contraseña!"));
  // Red is kept for failures to get an answer. A refusal in the service's own words is an answer,
  // so it stays black.
  EXPECT_FALSE(f.Label3->styleSheet().contains(QStringLiteral("red")));

  // A lookup answered 404 reads the page: the call is not in LdA.
  LdaLookup(QStringLiteral("LU9ZZZ"), true);
  Form33& p = platform::SingleForm<Form33>();
  ASSERT_TRUE(WaitFor([&] { return p.isVisible(); }));
  EXPECT_EQ(p.Text1->toPlainText(), QString::fromUtf8("LU9ZZZ No está en Lda!"));
  p.close();
  // The panel's modal state has to be over before the QRZ part starts.
  ASSERT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));

  // A QRZ login refused under a 500 shows the service's own words.
  f.Text5->setText(QStringLiteral("lu1abc"));
  f.Text6->setText(QStringLiteral("mal"));
  QrzLookup(QStringLiteral("LU2XYZ"));
  ASSERT_TRUE(WaitFor([&] { return !dialogs.messages.empty(); }));
  // Messages are not cleared anywhere in this test, so the one-entry list also shows that the
  // earlier steps raised no dialog.
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("QRZ dice:\r\nUsername/password incorrect")});
  ResetOnline();
  platform::ResetAllForms();
}

namespace {
// The lookups and the account test through the real browser, against a server on this machine
// that breaks its transfers or fails with its own error pages.
class LookupOverNetworkTest : public LookupTest {
 protected:
  using Delivery = onlinetest::LoopbackServer::Delivery;
  // The base SetUp still supplies the account and the callbacks. Clearing the factory then takes
  // the scripted browsers out of use, so requests reach a real server. The test hosts set by the
  // base are replaced by freshServer.
  void SetUp() override {
    LookupTest::SetUp();
    platform::SetWebBrowserFactory(nullptr);
  }
  // A fresh server for each case, aimed at by both services.
  onlinetest::LoopbackServer& freshServer() {
    // The new server is built before the old one is destroyed. A reference returned by an earlier
    // call dangles from here on, so each case must use only the latest.
    server = std::make_unique<onlinetest::LoopbackServer>();
    Services().qrz = Services().lda = server->base();
    dialogs.messages.clear();
    return *server;
  }
  // Runs one lookup to its end: the message it gives, or the panel's text.
  QString lookupOutcome(const std::function<void()>& start) {
    // Waits for whichever comes first, a message or the panel. The panel is hidden rather than
    // closed, so the form object stays alive and the next case starts from an invisible one.
    // Several messages are joined with a bar, so an unexpected extra one makes the comparison
    // fail.
    Form33& p = platform::SingleForm<Form33>();
    start();
    if (!WaitFor([&] { return !dialogs.messages.empty() || p.isVisible(); })) return QStringLiteral("(nothing)");
    if (p.isVisible()) {
      p.hide();
      return QStringLiteral("panel: ") + p.Text1->toPlainText();
    }
    return dialogs.messageTexts().join(QLatin1Char('|'));
  }
  std::unique_ptr<onlinetest::LoopbackServer> server;
};

const QByteArray kQrzKey = "<?xml version=\"1.0\"?><QRZDatabase><Session><Key>abc123</Key></Session></QRZDatabase>";
const QByteArray kQrzRecord =
    "<?xml version=\"1.0\"?><QRZDatabase><Callsign><call>lu1aa</call><fname>Ana</fname><name>Paz</name>"
    "<addr2>Salta</addr2><grid>FG75</grid></Callsign></QRZDatabase>";

// The three requests that can fail on their own. A QRZ lookup counts twice because its login and
// its query are separate transfers.
enum class LookupPath { LdaLookup, QrzLogin, QrzQuery };
const LookupPath kLookupPaths[] = {LookupPath::LdaLookup, LookupPath::QrzLogin, LookupPath::QrzQuery};
const char* PathName(LookupPath p) {
  return p == LookupPath::LdaLookup ? "LdA lookup" : p == LookupPath::QrzLogin ? "QRZ login" : "QRZ query";
}
}  // namespace

TEST_F(LookupOverNetworkTest, TransferBrokenAfterTheStatusLineIsNoReplyOnEveryLookup) {
  for (const Delivery delivery : onlinetest::LoopbackServer::kBrokenDeliveries) {
    for (const LookupPath path : kLookupPaths) {
      SCOPED_TRACE(PathName(path));
      SCOPED_TRACE(onlinetest::LoopbackServer::Name(delivery));
      auto& s = freshServer();
      // The usable record comes first and the extra field last, so a reply cut near its end can
      // still hold a readable call and name. It must count as no reply all the same.
      const QByteArray ldaBody = QByteArray(kLdaRecord) + "<addr1>Calle 1</addr1>";
      s.page(QStringLiteral("/php/tolvaran_lda.php"), ldaBody, "text/xml", "200 OK", delivery);
      // Only the request under test is broken. For the QRZ query the login has to arrive whole, or
      // the query would never be sent.
      s.page(QStringLiteral("/xml/current/"), kQrzRecord, "text/xml", "200 OK",
             path == LookupPath::QrzQuery ? delivery : Delivery::Whole);
      s.page(QStringLiteral("/xml/?"), kQrzKey, "text/xml", "200 OK",
             path == LookupPath::QrzLogin ? delivery : Delivery::Whole);
      const QString outcome = lookupOutcome([&] {
        if (path == LookupPath::LdaLookup) LdaLookup(QStringLiteral("LU2XYZ"), true);
        else QrzLookup(QStringLiteral("LU1AA/P"));
      });
      EXPECT_EQ(outcome, QString::fromUtf8("No parace haber conexión con internet!"));
      // A login cut short brings no key: no query follows.
      if (path == LookupPath::QrzLogin) EXPECT_EQ(s.requests.size(), 1);
    }
  }
}

TEST_F(LookupOverNetworkTest, ServerErrorPageIsSaidOnEveryLookupAndAServiceAnswerUnderAnErrorIsStillRead) {
  for (const QByteArray& status : onlinetest::kServerErrorStatuses) {
    for (const LookupPath path : kLookupPaths) {
      SCOPED_TRACE(PathName(path));
      SCOPED_TRACE(status.toStdString());
      auto& s = freshServer();
      const QByteArray errorPage = onlinetest::ServerErrorPage(status);
      s.page(QStringLiteral("/php/tolvaran_lda.php"), errorPage, "text/html", status);
      // As with the broken transfers, only the step under test fails. The other QRZ step answers
      // normally with status 200.
      s.page(QStringLiteral("/xml/current/"), path == LookupPath::QrzQuery ? errorPage : kQrzRecord,
             path == LookupPath::QrzQuery ? "text/html" : "text/xml", path == LookupPath::QrzQuery ? status : "200 OK");
      s.page(QStringLiteral("/xml/?"), path == LookupPath::QrzLogin ? errorPage : kQrzKey,
             path == LookupPath::QrzLogin ? "text/html" : "text/xml", path == LookupPath::QrzLogin ? status : "200 OK");
      const QString outcome = lookupOutcome([&] {
        if (path == LookupPath::LdaLookup) LdaLookup(QStringLiteral("LU2XYZ"), true);
        else QrzLookup(QStringLiteral("LU1AA/P"));
      });
      const QString service = path == LookupPath::LdaLookup ? QStringLiteral("LdA") : QStringLiteral("QRZ");
      // The message names the service and the three-digit code only: left(3) turns "503 Service
      // Unavailable" into 503. Login and query failures both read as QRZ.
      EXPECT_EQ(outcome, service + QString::fromUtf8(" respondió con un error (estado %1)").arg(status.left(3)));
    }
  }
  // The record itself sent under an error status is shown: the service answered.
  auto& s = freshServer();
  s.page(QStringLiteral("/xml/current/"), kQrzRecord, "text/xml", "503 Service Unavailable");
  s.page(QStringLiteral("/xml/?"), kQrzKey, "text/xml", "200 OK");
  // The "panel: " prefix proves that the record was displayed and not reported as a message,
  // although its status was 503.
  EXPECT_EQ(lookupOutcome([] { QrzLookup(QStringLiteral("LU1AA")); }),
            QStringLiteral("panel: LU1AA\nAna Paz\nSalta\nGrid Locator: FG75\n"));
}

TEST_F(LookupOverNetworkTest, AccountTestSaysNoConnectionForABrokenTransferAndTheErrorForAServerErrorPage) {
  auto& f = platform::SingleForm<dialogs::Form2>();
  f.user_lda->setText(QStringLiteral("yo@x.ar"));
  f.pass_lda->setText(QStringLiteral("pw"));
  struct Case { QByteArray status; Delivery delivery; QByteArray page; QString label; };
  // Under status 200 and a whole transfer this text would be a good answer. It is used here to
  // show that neither a broken delivery nor a server error status lets it through.
  const QByteArray answer = "<html><body>Usuario OK: LU1ABC, bienvenido a LdA</body></html>";
  const QByteArray maintenance = "<html><body><h1>LdA en mantenimiento</h1></body></html>";
  std::vector<Case> cases;
  for (const Delivery broken : onlinetest::LoopbackServer::kBrokenDeliveries)
    cases.push_back({"200 OK", broken, answer, QString::fromUtf8("No parace haber conexión con internet!")});
  // A page that names the service under an error status is the server's failure too.
  for (const QByteArray& status : onlinetest::kServerErrorStatuses)
    for (const QByteArray& page : {onlinetest::ServerErrorPage(status), maintenance, answer})
      cases.push_back({status, Delivery::Whole, page,
                       QString::fromUtf8("LdA respondió con un error (estado %1)").arg(status.left(3))});
  // All cases share one settings form with no reset between them, so each run must bring the
  // button, the timer and the label back to a usable state for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.toStdString() + " " + onlinetest::LoopbackServer::Name(c.delivery) + " " + c.page.toStdString());
    auto& s = freshServer();
    s.page(QStringLiteral("/php/tolvaran_c2.php"), c.page, "text/html", c.status, c.delivery);
    TestLdaAccount(f);
    // This wait works only because TestLdaAccount disables Command4 before it returns. Otherwise
    // the enabled state left by the previous case would end it at once.
    ASSERT_TRUE(WaitFor([&] { return f.Command4->isEnabled(); }));
    EXPECT_EQ(f.Label3->text(), c.label);
    EXPECT_TRUE(f.Label3->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(f.Timer1->isActive());
  }
}

// Replies of any length, in every field of both records and as pages without one: the panel, its
// copy values, the messages and the hidden diagnostic box get bounded texts, so no reply holds
// the window while a text box lays it out.
TEST_F(LookupTest, NoReplyPutsAnUnboundedTextInAWindow) {
  QString diagnostic;
  SetDiagnosticSink([&](const QString& t) { diagnostic = t; });
  const qsizetype n = 100000;
  // Four shapes of long text: characters that are special in markup, one word with no place to
  // break, many words, and many short lines. The repeats are sized to match n: 8 characters 12500
  // times give 100000, and 7 characters 14285 times give 99995.
  const QStringList bigs = {QString(n, QLatin1Char('&')), QString(n, QLatin1Char('x')),
                            QStringLiteral("palabra ").repeated(n / 8), QStringLiteral("línea\r\n").repeated(n / 7)};
  const char* qrzTags[] = {"call", "Count", "aliases", "fname", "name", "addr1", "addr2", "state",
                           "zip", "country", "grid", "email", "url", "eqsl", "image"};
  const char* ldaTags[] = {"call", "aliases", "name", "addr1", "addr2", "grid", "email", "ultimo"};
  // Every field holds a short value but the one that holds the long text.
  const auto record = [](const auto& tags, const char* big, const QString& text) {
    QString r = QStringLiteral("<?xml version=\"1.0\"?>");
    for (const char* t : tags) {
      const QString name = QLatin1String(t);
      r += QLatin1Char('<') + name + QLatin1Char('>') + (qstrcmp(t, big) == 0 ? text : QStringLiteral("v")) +
           QStringLiteral("</") + name + QLatin1Char('>');
    }
    return r;
  };
  Form33& p = platform::SingleForm<Form33>();
  int shown = 0;
  // Checks the limits after each lookup, then hides the panel and clears the messages so that the
  // next wait cannot be met by old results. The small allowances leave room for the fixed words
  // around a shortened value. Adding isVisible() counts the lookups that ended in a panel.
  const auto check = [&](const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_LE(p.Text1->toPlainText().size(), 4000);
    for (QLabel* l : {p.Label1, p.Label2, p.Label3}) EXPECT_LE(l->text().size(), kShownValueChars + 2);
    for (const auto& m : dialogs.messages) EXPECT_LE(m.text.size(), kShownReplyChars + 100);
    EXPECT_LE(diagnostic.size(), kShownReplyChars + 200);
    shown += p.isVisible();
    p.hide();
    dialogs.messages.clear();
  };
  for (const QString& big : bigs) {
    const std::string kind = big.left(8).toStdString();
    for (const char* tag : qrzTags) {
      // The login gets a short reply, so the long text arrives only in the query's record. The
      // captured references stay valid because each lookup is waited for within its own pass of
      // the loop.
      browsers.respond = [&](const QString& url) -> std::optional<QString> {
        if (url.contains(QStringLiteral("/xml/current/"))) return record(qrzTags, tag, big);
        return QStringLiteral("<Session><Key>abc123</Key></Session>");
      };
      QrzLookup(QStringLiteral("LU2XYZ"));
      ASSERT_TRUE(WaitFor([&] { return p.isVisible(); })) << tag;
      check("QRZ " + std::string(tag) + " " + kind);
    }
    for (const char* tag : ldaTags) {
      browsers.respond = [&](const QString&) -> std::optional<QString> { return record(ldaTags, tag, big); };
      LdaLookup(QStringLiteral("LU2XYZ"), false);
      ASSERT_TRUE(WaitFor([&] { return p.isVisible(); })) << tag;
      check("LdA " + std::string(tag) + " " + kind);
    }
    // A page with no record at all, and a login refused at length.
    browsers.respond = [&](const QString&) -> std::optional<QString> { return big; };
    // A reply without any record still opens the panel, so it adds one to the count for each text.
    LdaLookup(QStringLiteral("LU2XYZ"), true);
    ASSERT_TRUE(WaitFor([&] { return p.isVisible(); }));
    check("LdA page " + kind);
    browsers.respond = [&](const QString&) -> std::optional<QString> {
      return QStringLiteral("<Session><Error>") + big + QStringLiteral("</Error></Session>");
    };
    // A refused login ends in a message and no panel, so this step is left out of the final count.
    QrzLookup(QStringLiteral("LU2XYZ"));
    ASSERT_TRUE(WaitFor([&] { return !dialogs.messages.empty(); }));
    check("QRZ error " + kind);
  }
  // For each of the 4 texts there are 15 QRZ fields, 8 LdA fields and one page without a record,
  // so 4 * 24 = 96 panels. A lookup that ended in a message instead would lower the count.
  EXPECT_EQ(shown, int(bigs.size()) * int(std::size(qrzTags) + std::size(ldaTags) + 1));
  // The sink refers to the local diagnostic string, so it is removed before that string goes out
  // of scope.
  SetDiagnosticSink(nullptr);
}
