// The search window's uploads through a scripted browser.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include "common/test_env.h"
#include "dialogs/settings_dialog.h"
#include "online/account_test.h"
#include "online/fakes.h"
#include "online/links.h"
#include "online/replies.h"
#include "online/search_upload.h"
#include "online/service_urls.h"
#include "online/upload_console.h"
#include "platform/form_registry.h"
#include "search_export/search_window.h"
#include "search_export/main_link.h"
#include "store/main_log_ops.h"

using namespace online;
using onlinetest::WaitFor;
namespace se = search_export;

namespace {
// Builds a result row with the same contact data each time; only the id, call, frequency and
// comment vary. The expected addresses further down derive from these values: the date is day
// first, so 05/03/2024 goes to LdA as 05%2F03%2F2024 and to eQSL as 20240305, and the time 09:30
// becomes 0930 for both.
se::SearchResultRow Row(int id, const QString& call, const QString& frec = QStringLiteral("7.100"),
                        const QString& obs = {}) {
  std::array<QString, se::kResultColumnCount> cells;
  cells[se::kColIndice] = QStringLiteral("nombre1");
  cells[se::kColId] = QString::number(id);
  cells[se::kColEstacion] = call;
  cells[se::kColBanda] = QStringLiteral("40m");
  cells[se::kColFrec] = frec;
  cells[se::kColModo] = QStringLiteral("CW");
  cells[se::kColRSe] = QStringLiteral("599");
  cells[se::kColFecha] = QStringLiteral("05/03/2024");
  cells[se::kColHora] = QStringLiteral("09:30");
  cells[se::kColMiCall] = QStringLiteral("LU1ABC");
  cells[se::kColObs] = obs;
  return se::SearchResultRow::FromCells(id, cells);
}

// Fills the search window with made-up rows, clicks its upload buttons and compares the requests
// sent with the console text. The click returns while the run is still waiting for replies, so a
// test must wait until UploadRunning() is false before it reads the results.
class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().lda = QStringLiteral("https://lda.test");
    Services().eqsl = QStringLiteral("https://eqsl.test");
    auto& settings = platform::SingleForm<dialogs::Form2>();
    // Text8 and Text7 are the LdA user and password, Text9 and Text10 those for eQSL. The "@" and
    // "&" are there to show that account values are encoded: cl&ve must be sent as cl%26ve.
    settings.Text8->setText(QStringLiteral("yo@x.ar"));
    settings.Text7->setText(QStringLiteral("cl&ve"));
    settings.Text9->setText(QStringLiteral("LU1ABC"));
    settings.Text10->setText(QStringLiteral("pw"));
  }
  void TearDown() override {
    ResetOnline();
    se::ResetMainLink();
    // The timeout is a global that some tests change, so it is put back here to keep one test from
    // altering the next.
    UploadReplyTimeoutMs = 5000;
    platform::ResetAllForms();
  }
  // Gives the window n rows with ids 1 to n and calls LU1XX to LUnXX, so each request can be told
  // apart by its call. A second fill in the same test replaces the rows of the same window, and
  // references to it stay good.
  se::Form6& fill(int n) {
    std::vector<se::SearchResultRow> rows;
    for (int i = 1; i <= n; ++i) rows.push_back(Row(i, QStringLiteral("LU%1XX").arg(i)));
    auto& f = platform::SingleForm<se::Form6>();
    f.FillFromOpening(std::move(rows), {});
    return f;
  }
  // Splits the whole console text, including its empty first line, so the "Conectando" line is at
  // index 1 and the first reply line at index 2 in an LdA run.
  QStringList consoleLines() {
    return ConsoleOf(platform::SingleForm<se::Form6>()).plainText().split(QLatin1Char('\n'));
  }
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  onlinetest::ScriptedBrowsers browsers;
};
}  // namespace

TEST_F(UploadTest, LdaRunWritesOneColouredLinePerReplyAndTheTally) {
  auto& form = fill(3);
  int n = 0;
  browsers.respond = [&](const QString&) -> std::optional<QString> {
    // Counts requests, which go out in row order, so only the second row is answered as a
    // duplicate.
    ++n;
    if (n == 2) return QStringLiteral("<html><body>QSO duplicado!</body></html>");
    return QStringLiteral("OK!");
  };
  // Must be queued before the click, which asks the question. Answering No leaves x_qslMSG empty
  // at the end of the address.
  dialogs.queueMsgAnswer(platform::vbNo);  // no QSLMSG
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  ASSERT_EQ(browsers.urls.size(), 3);
  EXPECT_EQ(browsers.urls[0],
            QStringLiteral("https://lda.test/php/tolvaran2Dorudiz.php?user=yo%40x.ar&pass=cl%26ve&micall=LU1ABC"
                           "&sucall=LU1XX&banda=40m&modo=CW&fecha=05%2F03%2F2024&hora=0930&rst=599&x_qslMSG="));
  // The tally covers the three rows: two loaded and one duplicate. The closing lines come after
  // the last reply, so this also fixes the order.
  EXPECT_EQ(consoleLines(), (QStringList{"", "Conectando con LdA ...", "OK!", "QSO duplicado!", "OK!",
                                         "----------------------------", "QSOs   Cargados: 2", "QSOs Duplicados: 1",
                                         "Desconectado de LdA.", "----------------------------"}));
  EXPECT_EQ(Counts().ldaLoaded, QStringLiteral("2"));
  UploadConsole& c = ConsoleOf(form);
  EXPECT_TRUE(c.isVisibleTo(&form));
  EXPECT_EQ(c.title(), QStringLiteral("Respuesta de Log de Argentina ..."));
  // The bar counts answered rows, not loaded ones, so the duplicate moves it too and it ends at 3.
  EXPECT_EQ(c.ProgressBar1->value(), 3);
  EXPECT_TRUE(c.Command7->isEnabled());
  EXPECT_TRUE(form.Command6->isEnabled());
  c.Command7->click();
  EXPECT_FALSE(c.isVisibleTo(&form));
}

TEST_F(UploadTest, WrongPasswordStopsAfterThatRow) {
  auto& form = fill(3);
  browsers.respond = [](const QString&) { return std::optional<QString>(QString::fromUtf8("Error de Contraseña!")); };
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  // Three rows were ready but one request went out: a refused password ends the run, since the
  // same account would be used for the rest. The tally is still written, with zeros.
  EXPECT_EQ(browsers.urls.size(), 1);
  const QStringList lines = consoleLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 0")));
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs Duplicados: 0")));
}

TEST_F(UploadTest, UnansweredRowIsReportedNotPassedOverAndALateReplyIsNotTakenForTheNext) {
  auto& form = fill(2);
  // Shortened so that the row without an answer is given up quickly.
  UploadReplyTimeoutMs = 200;
  int n = 0;
  browsers.respond = [&](const QString&) -> std::optional<QString> {
    if (++n == 1) return std::nullopt;  // the first request never gets an answer
    return QStringLiteral("OK!");
  };
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  const QStringList lines = consoleLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("QSO 1: sin respuesta del servidor")));
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 1")));
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs sin respuesta: 1")));
  // One loaded plus one unanswered makes the two rows. The bar stops at 1 because a row without a
  // reply does not move it.
  EXPECT_EQ(ConsoleOf(form).ProgressBar1->value(), 1);
}

TEST_F(UploadTest, QuestionsAndMissingAccount) {
  // More than 50 rows: Cancel sends nothing.
  auto& form = fill(51);
  browsers.respond = [](const QString&) { return std::optional<QString>(QStringLiteral("OK!")); };
  dialogs.queueMsgAnswer(platform::vbCancel);
  form.Command6->click();
  EXPECT_TRUE(dialogs.messageTexts().value(0).startsWith(QStringLiteral("Más de 50 QSOs para subir!")));
  EXPECT_TRUE(browsers.urls.isEmpty());
  // Cancel ends the upload at once, so the QSLMSG question is never reached.
  EXPECT_EQ(dialogs.messages.size(), 1u);

  // 50 rows: only the QSLMSG question.
  dialogs.messages.clear();
  // Exactly 50 is the edge: the warning starts at 51 rows. The message list was emptied first so
  // that it holds only what this part asks.
  fill(50);
  dialogs.queueMsgAnswer(platform::vbNo);
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Desea usar el campo COMMENT como QSLMSG?")});
  EXPECT_EQ(browsers.urls.size(), 50);

  dialogs.messages.clear();
  // An empty eQSL password is enough to refuse the upload. The account message is the only one, so
  // the account is checked before the QSLMSG question.
  platform::SingleForm<dialogs::Form2>().Text10->clear();
  form.Command8->click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("Sin configurar Usuario o Contraseña!")});
}

TEST_F(UploadTest, EqslRunShowsRequestLinesAndItsCounters) {
  std::vector<se::SearchResultRow> rows{Row(1, QStringLiteral("EA1X"), QStringLiteral("14.074"),
                                            QStringLiteral("tnx # & 73"))};
  auto& form = platform::SingleForm<se::Form6>();
  form.FillFromOpening(std::move(rows), {});
  // The version is written into the ADIF header, so it is fixed here to make the expected text
  // exact.
  se::MainLink().programVersion = [] { return QStringLiteral("2.1.28"); };
  browsers.respond = [](const QString&) {
    return std::optional<QString>(QStringLiteral("Result: 1 out of 1 records added"));
  };
  // With Yes the comment is sent twice, as COMMENT and again as QSLMSG.
  dialogs.queueMsgAnswer(platform::vbYes);
  form.Command8->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  ASSERT_EQ(browsers.urls.size(), 1);
  // The ADIF text is encoded, so "#" and "&" of the comment cannot cut the address.
  const QUrl url(browsers.urls[0]);
  EXPECT_EQ(url.path(), QStringLiteral("/qslcard/importADIF.cfm"));
  // The query is cut from the raw address, not taken from QUrl, so that the check sees the
  // encoding exactly as it was sent.
  const QString query = browsers.urls[0].mid(browsers.urls[0].indexOf(QLatin1Char('?')) + 1);
  EXPECT_TRUE(query.endsWith(QStringLiteral("&EQSL_USER=LU1ABC&EQSL_PSWD=pw")));
  // Taking the part before the first "&" yields the full ADIF text only if the ampersand inside
  // the comment was encoded. The band is 20m although the row says 40m, because it follows the
  // frequency 14.074. Each tag gives the length of its value: "tnx # & 73" has 10 characters.
  EXPECT_EQ(QUrl::fromPercentEncoding(query.section(QLatin1Char('&'), 0, 0).toUtf8()),
            QStringLiteral("ADIFData=Tolvaran Dorudiz Ver 2.1.28<EOH><STATION_CALLSIGN:6>LU1ABC<CALL:4>EA1X<BAND:3>20m"
                           "<MODE:2>CW<QSO_DATE:8>20240305<TIME_ON:4>0930<COMMENT:10>tnx # & 73"
                           "<QSLMSG:10>tnx # & 73<EOR><EOF>"));
  const QStringList lines = consoleLines();
  EXPECT_EQ(lines.value(1), QStringLiteral("Conectando con eQSL ..."));
  EXPECT_EQ(lines.value(2), QString(26, QLatin1Char('-')));
  // The first 75 characters of the record.
  EXPECT_EQ(lines.value(3).toStdString(),
            "<STATION_CALLSIGN:6>LU1ABC<CALL:4>EA1X<BAND:3>20m<MODE:2>CW<QSO_DATE:8>2024 ...");
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 1")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Desconectado de eQSL.")));
  // This counter is a number, whereas ldaLoaded is kept as text.
  EXPECT_EQ(Counts().eqslLoaded, 1);
}

TEST_F(UploadTest, EmptyResultSaysSoAfterTheQuestion) {
  auto& form = fill(0);
  form.Command6->setEnabled(true);
  // The handler is called directly with no rows. It asks the QSLMSG question first and only then
  // finds that there is nothing to send, hence the order of the two messages.
  form.Command6_Click();
  EXPECT_EQ(dialogs.messageTexts(), (QStringList{QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"),
                                                 QStringLiteral("No hay QSOs para exportar!")}));
  EXPECT_TRUE(browsers.urls.isEmpty());
}

TEST_F(UploadTest, SearchDuringARunLeavesTheUploadButtonsDisabledUntilItsEnd) {
  // Must match the log name the two contacts are stored under, or the search below would not find
  // them.
  se::MainLink().currentLogName = [] { return QStringLiteral("Log inicial"); };
  for (const char* call : {"LU1AA", "LU2BB"})
    store::AddQsoToMainLog(QStringLiteral("Log inicial"),
                           store::QsoRecord{.station = call, .band = "40m", .mode = "CW", .date = "05/03/2024",
                                            .time = "09:30", .myCall = "LU1ABC"});
  auto& form = fill(2);
  // Replies come from the event loop, so the run is still waiting while "Buscar" runs.
  browsers.respond = [](const QString&) { return std::optional<QString>(QStringLiteral("OK!")); };
  dialogs.queueMsgAnswer(platform::vbNo);
  form.Command6->click();
  // No reply can have been handled yet, because the event loop has not turned since the click.
  // This guarantees that the search really happens in the middle of a run.
  ASSERT_TRUE(UploadRunning());
  form.Command3_Click();
  EXPECT_EQ(form.Label6->text(), QStringLiteral("2"));
  // The search enables its own button for the two results found, but it must leave both upload
  // buttons alone, or a second run could be started over the first.
  EXPECT_TRUE(form.Command1->isEnabled());
  EXPECT_FALSE(form.Command6->isEnabled());
  EXPECT_FALSE(form.Command8->isEnabled());
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  // The search refilled the window, yet the run still sends its two rows and then gives both
  // buttons back.
  EXPECT_EQ(browsers.urls.size(), 2);
  EXPECT_TRUE(form.Command6->isEnabled());
  EXPECT_TRUE(form.Command8->isEnabled());
}

namespace {
// The same uploads through the real browser, against a server on this machine.
class UploadOverNetworkTest : public UploadTest {
 protected:
  // The base setup comes first because it installs made-up service addresses, and the LdA one is
  // then replaced by the local server. Clearing the factory takes the scripted browsers out of
  // use, so browsers.urls records nothing here and tests look at server.requests.
  void SetUp() override {
    UploadTest::SetUp();
    platform::SetWebBrowserFactory(nullptr);
    Services().lda = server.base();
  }
  // Points both services at one server, so the same test body can run for either. The version is
  // needed for the ADIF header of an eQSL upload. The server must outlive the run.
  void useServer(const onlinetest::LoopbackServer& s) {
    Services().lda = Services().eqsl = s.base();
    se::MainLink().programVersion = [] { return QStringLiteral("2.1.28"); };
  }
  // Runs an upload of the rows to its end.
  void upload(bool eqsl) {
    dialogs.queueMsgAnswer(platform::vbNo);
    (eqsl ? platform::SingleForm<se::Form6>().Command8 : platform::SingleForm<se::Form6>().Command6)->click();
    ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  }
  // Finds the first console line with exactly this text and returns the colour of its first piece.
  // A missing line gives an invalid colour, which equals neither kRed nor kDarkGreen, so the check
  // fails instead of passing by chance.
  QColor lineColour(const QString& line) {
    const QTextDocument* doc = ConsoleOf(platform::SingleForm<se::Form6>()).RichTextBox1->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
      if (b.text() == line) return b.begin().fragment().charFormat().foreground().color();
    return {};
  }
  onlinetest::LoopbackServer server;
};
}  // namespace

TEST_F(UploadOverNetworkTest, RefusalSentWithAnErrorStatusIsTheRedReplyAndStopsTheRun) {
  // The literal is split after \xb1 because the "a" that follows is also a hex digit and would be
  // read as part of the escape.
  server.page(QStringLiteral("/php/tolvaran2Dorudiz.php"), "<html><body>Error de Contrase\xc3\xb1""a!</body></html>",
              "text/html; charset=utf-8", "401 Unauthorized");
  auto& form = fill(3);
  dialogs.queueMsgAnswer(platform::vbNo);
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  EXPECT_EQ(server.requests.size(), 1);  // the rest is not sent with a refused account
  const QStringList lines = consoleLines();
  EXPECT_EQ(lines.mid(0, 3), (QStringList{"", "Conectando con LdA ...", QString::fromUtf8("Error de Contraseña!")}));
  EXPECT_EQ(lineColour(QString::fromUtf8("Error de Contraseña!")), kRed);
  EXPECT_FALSE(lines.contains(QStringLiteral("QSO 1: sin respuesta del servidor")));
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 0")));
  // The refusal counts as an answer in spite of its 401 status, so the bar moves to 1, while the
  // loaded count stays 0.
  EXPECT_EQ(ConsoleOf(form).ProgressBar1->value(), 1);
}

TEST_F(UploadOverNetworkTest, ErrorPagesAreServerErrorsEvenWhenTheyNameTheServiceSilenceIsNoReply) {
  // A maintenance page that names the service is still no answer of it: red, and counted.
  server.page(QStringLiteral("/php/tolvaran2Dorudiz.php?user=yo%40x.ar&pass=cl%26ve&micall=LU1ABC&sucall=LU1XX"),
              "<html><body><h1>LdA en mantenimiento</h1></body></html>", "text/html", "503 Service Unavailable");
  server.page(QStringLiteral("/php/tolvaran2Dorudiz.php?user=yo%40x.ar&pass=cl%26ve&micall=LU1ABC&sucall=LU2XX"),
              "<html><body>Internal failure</body></html>", "text/html", "500 Internal Server Error");
  // The paths given to the server stop at the sucall value, which is the first part of the query
  // that differs between rows, so each row gets its own treatment.
  server.silent(QStringLiteral("/php/tolvaran2Dorudiz.php?user=yo%40x.ar&pass=cl%26ve&micall=LU1ABC&sucall=LU3XX"));
  // Long enough for the answered pages on a loaded machine; only the silent one waits it out.
  UploadReplyTimeoutMs = 3000;
  auto& form = fill(3);
  dialogs.queueMsgAnswer(platform::vbNo);
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }));
  EXPECT_EQ(server.requests.size(), 3);
  const QStringList lines = consoleLines();
  const QString maintenance = QString::fromUtf8("QSO 1: LdA respondió con un error (estado 503)");
  const QString serverError = QString::fromUtf8("QSO 2: LdA respondió con un error (estado 500)");
  // Skips the empty line and the "Conectando" line. The replies follow in row order, and neither
  // an error page nor silence ends the run as a refused password does.
  EXPECT_EQ(lines.mid(2, 3), (QStringList{maintenance, serverError, "QSO 3: sin respuesta del servidor"}));
  EXPECT_EQ(lineColour(maintenance), kRed);
  EXPECT_EQ(lineColour(serverError), kRed);
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 0")));
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs con error del servidor: 2")));
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs sin respuesta: 1")));
  // The two error pages are answers and move the bar; the silent row does not. The tally still
  // covers all three: 0 loaded, 2 server errors, 1 without reply.
  EXPECT_EQ(ConsoleOf(form).ProgressBar1->value(), 2);

  // Nothing listening at all: a network failure, the only other "sin respuesta". The port stays
  // bound without a listener, so no other program running beside the tests can take it meanwhile.
  QTcpSocket closed;
  ASSERT_TRUE(closed.bind(QHostAddress::LocalHost, 0));
  Services().lda = QStringLiteral("http://127.0.0.1:%1").arg(closed.localPort());
  // Raised well above the time a failed connection should take, so that the row ends through the
  // network failure and not through the reply timeout.
  UploadReplyTimeoutMs = 20000;
  fill(1);
  dialogs.queueMsgAnswer(platform::vbNo);
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }, 20000));
  EXPECT_TRUE(consoleLines().contains(QStringLiteral("QSO 1: sin respuesta del servidor")));
}

namespace {
// What each service answers for a QSO it loaded and for one it already had.
std::pair<QByteArray, QByteArray> ServiceAnswers(bool eqsl) {
  // Both eQSL answers contain "out of 1 records added", so those words cannot tell them apart; the
  // leading 1 or 0 and the word Duplicate do.
  if (eqsl) return {"Result: 1 out of 1 records added", "Result: 0 out of 1 records added; Warning: Duplicate"};
  return {"OK!", "QSO duplicado!"};
}
}  // namespace

TEST_F(UploadOverNetworkTest, TransferBrokenAfterTheStatusLineIsNoReplyForEitherService) {
  using Delivery = onlinetest::LoopbackServer::Delivery;
  for (const bool eqsl : {false, true}) {
    SCOPED_TRACE(eqsl ? "eQSL" : "LdA");
    // A new server for each service, so pages and requests of the first pass cannot affect the
    // second.
    onlinetest::LoopbackServer s;
    useServer(s);
    const auto [loaded, duplicate] = ServiceAnswers(eqsl);
    s.pageFor(QStringLiteral("LU1XX"), loaded, "text/plain", "200 OK");
    // Rows 2 and 3 both announce 200 OK but do not deliver the whole body: one stops partway, the
    // other after the headers. A good status alone must not count as a reply. Row 4 then shows
    // that the run goes on normally afterwards.
    s.pageFor(QStringLiteral("LU2XX"), duplicate, "text/plain", "200 OK", Delivery::CutShort);
    s.pageFor(QStringLiteral("LU3XX"), loaded, "text/plain", "200 OK", Delivery::HeadersOnly);
    s.pageFor(QStringLiteral("LU4XX"), duplicate, "text/plain", "200 OK");
    fill(4);
    upload(eqsl);
    const QStringList lines = consoleLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("QSO 2: sin respuesta del servidor")));
    EXPECT_TRUE(lines.contains(QStringLiteral("QSO 3: sin respuesta del servidor")));
    EXPECT_FALSE(lines.contains(QString::fromLatin1(duplicate.left(duplicate.size() / 2))));  // the half that came
    EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("QSOs Duplicados: 1")));
    // One loaded, one duplicate and two without reply make the four rows sent. Only the two
    // complete answers move the bar.
    EXPECT_TRUE(lines.contains(QStringLiteral("QSOs sin respuesta: 2")));
    EXPECT_EQ(ConsoleOf(platform::SingleForm<se::Form6>()).ProgressBar1->value(), 2);
  }
}

TEST_F(UploadOverNetworkTest, ServerErrorPagesAreRedAndCountedAsNotLoadedSoTheTallyAddsUp) {
  for (const bool eqsl : {false, true}) {
    SCOPED_TRACE(eqsl ? "eQSL" : "LdA");
    onlinetest::LoopbackServer s;
    useServer(s);
    const auto [loaded, duplicate] = ServiceAnswers(eqsl);
    s.pageFor(QStringLiteral("LU1XX"), loaded, "text/plain", "200 OK");
    // The error statuses take the rows from 2 on. The list must hold three of them, because row 5
    // is given its own page below and the tally expects exactly three errors.
    int row = 2;
    for (const QByteArray& status : onlinetest::kServerErrorStatuses)
      s.pageFor(QStringLiteral("LU%1XX").arg(row++), onlinetest::ServerErrorPage(status), "text/html", status);
    // The service's own answer sent under an error status is still its answer.
    s.pageFor(QStringLiteral("LU5XX"), duplicate, "text/plain", "409 Conflict");
    fill(5);
    upload(eqsl);
    const QStringList lines = consoleLines();
    const QString service = eqsl ? QStringLiteral("eQSL") : QStringLiteral("LdA");
    row = 2;
    for (const QByteArray& status : onlinetest::kServerErrorStatuses) {
      // Rebuilds the expected line from the status: "503 Service Unavailable", for example, is cut
      // to its first three characters, giving "(estado 503)".
      const QString line = QStringLiteral("QSO %1: ").arg(row++) + service +
                           QString::fromUtf8(" respondió con un error (estado %1)").arg(QString::fromLatin1(status.left(3)));
      EXPECT_TRUE(lines.contains(line)) << line.toStdString();
      EXPECT_EQ(lineColour(line), kRed) << line.toStdString();
    }
    // The console reports an error page by its status only; no text from the page body may reach a
    // line.
    for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("encountered"))) << line.toStdString();
    EXPECT_EQ(lineColour(QString::fromLatin1(loaded)), kDarkGreen);
    EXPECT_TRUE(lines.contains(QString::fromLatin1(duplicate)));
    // 1 + 1 + 3 = the five QSOs sent.
    EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("QSOs Duplicados: 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("QSOs con error del servidor: 3")));
    EXPECT_EQ(lineColour(QStringLiteral("QSOs con error del servidor: 3")), kRed);
    // A count of zero unanswered rows gets no line at all, unlike the loaded and duplicate counts,
    // which are written even when they are 0.
    EXPECT_FALSE(lines.contains(QStringLiteral("QSOs sin respuesta: 0")));
    EXPECT_EQ(ConsoleOf(platform::SingleForm<se::Form6>()).ProgressBar1->value(), 5);
    EXPECT_EQ(s.requests.size(), 5);
  }
}

// A reply of any length through the real network stack: its console line is cut, and it still
// counts by its words; the account test's label is cut the same way.
TEST_F(UploadOverNetworkTest, ALongReplyGivesABoundedLineAndStillCounts) {
  // The two replies differ in filler and ending: one is all ampersands, the other plain letters
  // closed by a line break. Both begin with "OK!", so both must count as loaded however much of
  // the line is cut.
  const QByteArray longReply = "OK! " + QByteArray(640000, '&');
  for (int i = 1; i <= 2; ++i)
    server.pageFor(QStringLiteral("LU%1XX").arg(i), i == 1 ? longReply : QByteArray("OK! ") + QByteArray(640000, 'x') + "\r\n",
                   "text/plain", "200 OK");
  auto& form = fill(2);
  dialogs.queueMsgAnswer(platform::vbNo);
  form.Command6->click();
  ASSERT_TRUE(WaitFor([] { return !UploadRunning(); }, 20000));
  const QStringList lines = consoleLines();
  for (const QString& line : lines) EXPECT_LE(line.size(), kShownReplyChars);
  EXPECT_TRUE(lines.contains(QStringLiteral("QSOs   Cargados: 2")));

  server.page(QStringLiteral("/php/tolvaran_c2.php"), longReply, "text/plain", "200 OK");
  auto& settings = platform::SingleForm<dialogs::Form2>();
  settings.user_lda->setText(QStringLiteral("yo@x.ar"));
  settings.pass_lda->setText(QStringLiteral("pw"));
  TestLdaAccount(settings);
  // The account test returns before the reply is in; the button being enabled is taken as the sign
  // that it has finished, and only then is the label read.
  ASSERT_TRUE(WaitFor([&] { return settings.Command4->isEnabled(); }, 20000));
  EXPECT_TRUE(settings.Label3->text().startsWith(QStringLiteral("OK! &&&")));
  EXPECT_LE(settings.Label3->text().size(), kShownReplyChars);
}
