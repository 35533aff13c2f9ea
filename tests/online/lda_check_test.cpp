// "Subir y Chequear Confirmaciones": the choice of QSOs, the requests, the replies' meaning and
// the LdA state written. The menu entry is hidden and disabled, so the handler is called directly.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QUrl>

#include "contest_exchange/contest_analysis_window.h"
#include "dialogs/settings_dialog.h"
#include "online/lda_check.h"
#include "online/lda_check_run.h"
#include "online/lookups.h"
#include "online/main_form_fixture.h"
#include "store/database.h"

namespace {
using main_window::Form1;
using namespace online;

// The same name goes into the inserted rows and into the expected messages. A row stored under
// another log name has to stay out of the run, which one test below relies on.
const QString kLog = QStringLiteral("Mi log");

// The fields stand in the order the tests fill them by position, so a test gives only the leading
// ones. With just a call, the row is a QSO from an Argentine province with LdA state "1", which a
// run still sends because "1" is uploaded but not confirmed.
struct Qso {
  QString call;
  QString argento = QStringLiteral("Buenos Aires");
  QString lda = QStringLiteral("1");
  QString date = QStringLiteral("05/03/2024");
  QString time = QStringLiteral("14:05:33");
  QString banda = QStringLiteral("40m");
  QString sat;
  QString myCall = QStringLiteral("LU1ABC");
  QString log = kLog;
};

// Writes one row through the shared database and returns its id, so that a test can read the state
// of exactly that row later. Mode, both reports and frequency are fixed: CW, 599 and 7.074.
int64_t Insert(const Qso& q) {
  store::Statement st = store::Db().prepare(QStringLiteral(
      "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log],[Frecuencia],"
      "[LdA],[Argento],[Nombre_Sat]) VALUES ('CW',?,?,?,?,?,'599','599',?,'7.074',?,?,?)"));
  // The values follow the order of the question marks in the statement, not the order of the
  // fields in Qso: the log name comes before the LdA state and the province. Swapping two of them
  // would still insert a row, with values in the wrong columns.
  st.bindAll({q.banda, q.myCall, q.call, q.date, q.time, q.log, q.lda, q.argento, q.sat});
  st.run();
  return store::Db().lastInsertId();
}

// A missing row gives "?", which no test expects, so a lost row cannot pass for one with an empty
// state.
QString LdaOf(int64_t id) {
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT [LdA] FROM Tabla1 WHERE [id]=?"));
  st.bind(1, id);
  return st.step() ? st.text(0) : QStringLiteral("?");
}

// The reply LdA gives for a QSO, from the request's sucall.
QString Sucall(const QString& url) {
  // With no "?" in the address indexOf gives -1, so the text is taken from position 0 and the
  // whole address is searched.
  const QString query = url.mid(url.indexOf(QLatin1Char('?')) + 1);
  // The split at "&" comes before decoding. An "&" inside a value is still "%26" at this point and
  // cannot cut the value in two.
  for (const QString& pair : query.split(QLatin1Char('&')))
    if (pair.startsWith(QStringLiteral("sucall="))) return QUrl::fromPercentEncoding(pair.mid(7).toUtf8());
  return {};
}

class LdaCheckTest : public onlinetest::MainFormTest {
 protected:
  // The account is filled in after the timer handler has loaded the settings, so that loading
  // cannot replace it. The password holds "%" and "&", the two signs that would damage the address
  // if sent as they are; it has to arrive as "p%25%26".
  void SetUp() override {
    MainFormTest::SetUp();
    Form1& f = form();
    f.Timer2_Timer();  // settings loaded, "Mi log" in use
    auto& settings = platform::SingleForm<dialogs::Form2>();
    settings.user_lda->setText(QStringLiteral("yo@x.ar"));
    settings.pass_lda->setText(QStringLiteral("p%&"));
  }
  void TearDown() override {
    // The timeout is a global that one test lowers to 100 ms. Without this line the short value
    // would carry over to later tests in the same process.
    LdaCheckReplyTimeoutMs = 15000;
    MainFormTest::TearDown();
  }
  contest_exchange::Form13& analysis() { return platform::SingleForm<contest_exchange::Form13>(); }
  // Copies the texts of the analysis window's list, top to bottom: the progress lines of a run
  // followed by its totals.
  QStringList lines() {
    QStringList out;
    for (int i = 0; i < analysis().List1->count(); ++i) out << analysis().List1->item(i)->text();
    return out;
  }
  // Starts a run through the click handler and then waits, because the replies are handled after
  // the handler has returned. The answer to the question must be queued before this call. The
  // ASSERT leaves only this helper, so after a timeout the calling test still goes on to its own
  // checks.
  void runToEnd() {
    form().suych_Click();
    ASSERT_TRUE(onlinetest::WaitFor([] { return !LdaCheckRunning(); }, 300000));  // a thousand replies
  }
};

TEST(LdaCheckValues, BandTimeDateAndMode) {
  struct BandCase { const char* in; const char* out; };
  // A band name passes through unchanged, while a frequency is turned into its band: "7.074.0"
  // gives "40m". A frequency outside the known bands, such as "5.357.0", comes back as it was, and
  // so does an empty value.
  const BandCase bands[] = {{"40m", "40m"},       {"7.074.0", "40m"},   {"144.300.0", "2m"}, {"14.074.0", "20m"},
                            {"1.840.0", "160m"},  {"52.525.0", "6m"},   {"28.400.5", "10m"},
                            {"432.100.0", "70cm"},  // no pattern: the whole megahertz
                            {"5.357.0", "5.357.0"}, {"", ""}};
  for (const BandCase& c : bands) EXPECT_EQ(LdaCheckBand(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  struct TimeCase { const char* in; const char* out; };
  // Seconds are dropped and the hour is padded, so the result has four digits: "9:05" becomes
  // "0905". An empty time stays empty instead of turning into zeros.
  const TimeCase times[] = {{"14:05:33", "1405"}, {"9:05", "0905"}, {"23:59", "2359"}, {"", ""}};
  for (const TimeCase& c : times) EXPECT_EQ(LdaCheckTime(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

  // The satellite name is not blank, so it decides the mode: "FM" is replaced by "Sat". The dashes
  // of the date become slashes and the time loses its colon.
  LdaCheckRow row{7, "LU1ABC", "LU2XX", "FM", "2m", "05-03-2024", "09:30", "59", "", " AO-91 ", "Salta"};
  LdaCheckEntry e = MakeLdaCheckEntry(row);
  EXPECT_EQ(e.mode, QStringLiteral("Sat"));
  EXPECT_EQ(e.date, QStringLiteral("05/03/2024"));
  EXPECT_EQ(e.time, QStringLiteral("0930"));
  // A satellite name of blanks counts as none, so the row's own mode "FM" comes back. The new date
  // also shows the padding: "5/3/2024" becomes "05/03/2024".
  row.nombreSat = QStringLiteral("  ");
  row.fecha = QStringLiteral("5/3/2024");
  e = MakeLdaCheckEntry(row);
  EXPECT_EQ(e.mode, QStringLiteral("FM"));
  EXPECT_EQ(e.date, QStringLiteral("05/03/2024"));
  // Every value escaped: the password's "%" and "&", the user's "@", a blank in the call.
  e.station = QStringLiteral("LU2 XX");
  EXPECT_EQ(LdaCheckUrl(QStringLiteral("yo@x.ar"), QStringLiteral("p%&"), e),
            QStringLiteral("https://lda.tolvaran-dorudiz.net/php/tolvaran3.php?user=yo%40x.ar&pass=p%25%26"
                           "&micall=LU1ABC&sucall=LU2%20XX&banda=2m&modo=FM&fecha=05%2F03%2F2024&hora=0930&rst=59"));
}

TEST(LdaCheckValues, SelectionCountsAndMessages) {
  // Builds a row in which only the values that decide the selection vary. Band, mode, date and
  // report stay valid, so they cannot be the reason a row is left out.
  auto row = [](const char* call, const char* lda, const char* argento, const char* myCall = "LU1ABC") {
    return LdaCheckRow{1, myCall, call, "CW", "40m", "05/03/2024", "10:00", "599", lda, "", argento};
  };
  const std::vector<LdaCheckRow> rows{
      row("", "", ""),                  // the log book's header row: not counted
      row("LU1AA", " 2 ", "Salta"),     // confirmed
      row("LU2BB/MM", "", "Salta"),     // mobile
      row("LU3CC/MA", "1", "Salta"),    // mobile
      row("LU4DD/mm", "1", "Salta"),    // lower case: sent
      row("EA1X", "", " "),             // no province
      row("LU5EE", "1", "Jujuy", "LU9Z"),  // stored before, not confirmed: sent again
  };
  // Each row with a call lands in exactly one group: 1 confirmed, 2 mobile, 1 foreign and 2 to
  // send make the 6 of withCall. The header row is the seventh and is in none of them. The " 2 "
  // of the confirmed row shows that blanks around the state are ignored.
  const LdaCheckSelection s = SelectLdaCheckEntries(rows);
  EXPECT_EQ(s.withCall, 6);
  EXPECT_EQ(s.confirmed, 1);
  EXPECT_EQ(s.mobile, 2);
  EXPECT_EQ(s.foreign, 1);
  // An ASSERT, because the next line reads the first entry and must not run on an empty list.
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0].station, QStringLiteral("LU4DD/mm"));
  // Each own call is listed once, although LU1ABC stands in six of the seven rows.
  EXPECT_EQ(s.ownCalls, (QStringList{"LU1ABC", "LU9Z"}));
  // An empty text means that there is something to send and the question can be asked.
  EXPECT_EQ(LdaCheckNothingToSend(s, kLog), QString());
  // The 5 in the first line is the 6 QSOs with a call less the confirmed one. The 2 in the last
  // line counts the entries to send. Two own calls bring the plural wording and the warning about
  // aliases, which the question for a single call leaves out.
  EXPECT_EQ(LdaCheckQuestion(s, kLog),
            QString::fromUtf8("log Mi log con 5 QSO(s)\r\n\r\nEstaciones NO Argentinas: 1\r\nEstaciones Móviles: 2\r\n\r\n"
                              "2 Calls: LU1ABC LU9Z \r\nAquellos Alias de los 2 que no estén registrados en LdA No serán "
                              "subidos.\r\n\r\nSube a LdA el log Mi log con 2 QSO(s)?"));

  struct Case { std::vector<LdaCheckRow> rows; const char* message; };
  // Three different reasons for an empty selection, each with its own message: only the header
  // row, only confirmed Argentine stations, and no station that counts as Argentine. In the last
  // case the mobile station has a province, yet it does not count either.
  const Case nothing[] = {
      {{row("", "", "")}, "No hay QSOs en el log Mi log"},
      {{row("LU1AA", "2", "Salta")}, "No hay estaciones argentinas que no se hayan subido a LdA en\r\nLog: Mi log"},
      {{row("EA1X", "", ""), row("LU2BB/MM", "", "Salta")}, "No hay estaciones argentinas en\r\nLog: Mi log"},
  };
  for (const Case& c : nothing)
    EXPECT_EQ(LdaCheckNothingToSend(SelectLdaCheckEntries(c.rows), kLog), QString::fromUtf8(c.message));

  // Over the limit: the question says so and offers the first 1000.
  const std::vector<LdaCheckRow> many(1001, row("LU1AA", "", "Salta"));
  // All 1001 rows qualify, one more than a run takes. toSend gives the capped number, and the
  // question shows both: 1001 in the log and 1000 to be sent.
  const LdaCheckSelection big = SelectLdaCheckEntries(many);
  EXPECT_EQ(big.toSend(), 1000);
  EXPECT_EQ(LdaCheckQuestion(big, kLog),
            QString::fromUtf8("log Mi log con 1001 QSO(s)\r\n\r\nEstaciones NO Argentinas: 0\r\nEstaciones Móviles: 0\r\n"
                              "\r\nCall: LU1ABC \r\nSe Tienen 1001 QSOs, se enviarán solo los 1000 primeros\r\n"
                              "Sube a LdA el log Mi log con 1000 QSO(s)?"));
}

TEST(LdaCheckValues, ReplyMeaning) {
  // status is the LdA state to write, with 0 for none. stored marks a QSO the service has just
  // saved, which separates it from one that was already there: both have status 1. refused is set
  // for trouble with the account itself, which matters because it ends a run.
  struct Case { const char* reply; bool error, refused; int status; bool stored; const char* line; };
  // The first four words of the reply fill the line as own call, station, band and mode, behind
  // the number passed in. When the reply has fewer than six blanks the whole text is searched, so
  // a bare "Guardado" still counts as saved while the four words in the line stay empty.
  const Case cases[] = {
      {"LU1ABC LU2XX 40m CW 05/03/2024 1405 duplicado!S", false, false, 2, false,
       "4 LU1ABC>LU2XX 40m/CW >Chequeado, Confirmado!"},
      {"LU1ABC LU2XX 40m CW 05/03/2024 1405 duplicado!Y", false, false, 2, false,
       "4 LU1ABC>LU2XX 40m/CW >Chequeado, Confirmado!"},
      {"LU1ABC LU2XX 40m CW 05/03/2024 1405 duplicado!N", false, false, 1, false,
       "4 LU1ABC>LU2XX 40m/CW >Chequeado, aún no Confirmado!"},
      {"LU1ABC LU2XX 40m CW 05/03/2024 1405 Guardado", false, false, 1, true, "4 LU1ABC>LU2XX 40m/CW >Subido!"},
      // A later word replaces an earlier one: one state, written once.
      {"a b c d e f duplicado!S Guardado", false, false, 1, true, "4 a>b c/d >Subido!"},
      // Only the rest after the sixth blank counts.
      {"duplicado!S b c d e f nada", false, false, 0, false, "4 duplicado!S>b c/d >"},
      {"Guardado", false, false, 1, true, "4 > / >Subido!"},
      {"", false, false, 0, false, "4 > / >"},
      {"LU2XX no es de Argentina", true, false, 0, false, "4 LU2XX No lo considera LdA"},
      {"Error de Contraseña!", true, true, 0, false, "4 Error de Contraseña!"},
      {"El usuario NO existe en LdA!", true, true, 0, false, "4 El usuario NO existe en LdA!"},
      {"Falta dato en LdA", true, false, 0, false, "4 Falta dato en LdA"},
  };
  for (const Case& c : cases) {
    // The number 4 is the position in the run that opens each line. The HTTP status is left at its
    // default here; replies under an error status are covered in the run over the network below.
    const LdaCheckVerdict v = ReadLdaCheckReply(QString::fromUtf8(c.reply), 4, QStringLiteral("LU2XX"));
    EXPECT_EQ(v.error, c.error) << c.reply;
    EXPECT_EQ(v.accountRefused, c.refused) << c.reply;
    EXPECT_EQ(v.status, c.status) << c.reply;
    EXPECT_EQ(v.stored, c.stored) << c.reply;
    EXPECT_EQ(v.line, QString::fromUtf8(c.line)) << c.reply;
  }
  // The arguments are, in order, the checked, the uploaded and the failed QSOs. A total of zero
  // gets no line, so a run without any result adds nothing to the list.
  EXPECT_EQ(LdaCheckReport(2, 1, 3), (QStringList{QString::fromUtf8("2 QSOs Chequeados por confirmación"),
                                                  "1 QSOs subidos", "3 QSOs con error"}));
  EXPECT_TRUE(LdaCheckReport(0, 0, 0).isEmpty());
}

TEST_F(LdaCheckTest, EntriesUnreachableFromTheMenuAndCtrlQStaysTheQrzLookup) {
  Form1& f = form();
  EXPECT_FALSE(f.lda2->isVisible());
  EXPECT_EQ(f.lda2->text(), QStringLiteral("Log de Argentina"));
  EXPECT_EQ(f.lda2->menu(), nullptr);
  // Both are checked because they do different jobs: hidden keeps the entry out of sight, disabled
  // keeps it from being triggered.
  EXPECT_FALSE(f.lados->menuAction()->isVisible());
  EXPECT_FALSE(f.lados->menuAction()->isEnabled());
  EXPECT_EQ(f.lados->title(), QStringLiteral("Log de Argentina"));
  EXPECT_EQ(f.suych->text(), QStringLiteral("Subir y Chequear Confirmaciones"));
  // The action keeps its Ctrl+Q although the callsign box uses the same keys. That works while the
  // action is disabled, since Qt gives no shortcut to a disabled action. Enabling it would make
  // the two compete for the keys.
  EXPECT_EQ(f.suych->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_FALSE(f.suych->isEnabled());
  EXPECT_EQ(f.ssub->text(), QString::fromUtf8("Sólo Subir"));
  EXPECT_EQ(f.ssub->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
  EXPECT_FALSE(f.ssub->isEnabled());
  // The positions are compared with each other and not with fixed numbers, so entries added
  // elsewhere in the menu do not break the test.
  const QList<QAction*> archivo = f.archivo->actions();
  EXPECT_EQ(archivo.indexOf(f.lda2), archivo.indexOf(f.eadif) + 1);
  EXPECT_EQ(archivo.indexOf(f.lados->menuAction()), archivo.indexOf(f.lda2) + 1);

  Insert({QStringLiteral("LU2XX")});
  // The handler would show a message at once, either the question or the reason for not asking it.
  // An empty message list therefore proves that it did not run.
  f.suych->trigger();  // disabled: nothing happens
  EXPECT_TRUE(dialogs.messages.empty());

  // Ctrl+Q in the callsign box runs the QRZ lookup (it asks for its account), not the upload.
  f.show();
  // Shortcuts work only in the active window, so the test waits for the activation before it
  // types.
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Corresponsal->setFocus();
  QTest::keyClicks(f.Corresponsal, QStringLiteral("LU2XYZ"));
  QTest::keyClick(f.Corresponsal, Qt::Key_Q, Qt::ControlModifier);
  // The typed call has reached the lookup. The message that follows is the lookup's own: the LdA
  // account is filled in by SetUp, and the upload words its complaints differently.
  EXPECT_EQ(LookupCall(), QStringLiteral("LU2XYZ"));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("Sin configurar Usuario o Contraseña!")});
  EXPECT_FALSE(LdaCheckRunning());
  EXPECT_FALSE(analysis().isVisible());
  EXPECT_TRUE(browsers.urls.isEmpty());
}

TEST_F(LdaCheckTest, RunSendsEachChosenQsoAndWritesWhatItsReplySays) {
  // Seven rows, of which four are to be sent. The confirmed one, the foreign one and the one in
  // another log must stay out, each for a different reason.
  const int64_t confirmed = Insert({QStringLiteral("LU1AA"), QStringLiteral("Salta"), QStringLiteral("2")});
  const int64_t stored = Insert({QStringLiteral("LU2BB"), QStringLiteral("Salta"), QString(), QStringLiteral("06/03/2024")});
  const int64_t known = Insert({QStringLiteral("LU3CC"), QStringLiteral("Salta"), QString(), QStringLiteral("04/03/2024")});
  const int64_t foreign = Insert({QStringLiteral("EA1X"), QString()});
  // This row takes every conversion at once: a one-digit hour, a frequency in place of the band
  // and a satellite name. It also has the oldest date, although its day of the month is the
  // highest.
  const int64_t sat = Insert({QStringLiteral("LU4DD"), QStringLiteral("Salta"), QString(), QStringLiteral("10/12/2023"),
                              QStringLiteral("9:05"), QStringLiteral("144.300.0"), QStringLiteral("AO-91")});
  const int64_t other = Insert({QStringLiteral("LU5EE"), QStringLiteral("Salta"), QString(), QStringLiteral("07/03/2024")});
  Insert({QStringLiteral("LU6FF"), QStringLiteral("Salta"), QString(), QStringLiteral("01/01/2024"), QStringLiteral("10:00"),
          QStringLiteral("40m"), QString(), QStringLiteral("LU1ABC"), QStringLiteral("Otro log")});
  // The reply depends on the station in the request and not on a counter, so a wrong order of
  // requests shows up in the address checks instead of mixing up the replies. The "x y" fill the
  // places of date and time, which puts the state word after the sixth blank. LU2BB answers with
  // an HTML page, which has to be read as its visible text.
  browsers.respond = [](const QString& url) -> std::optional<QString> {
    const QString call = Sucall(url);
    if (call == QStringLiteral("LU2BB")) return QStringLiteral("<html><body>LU1ABC LU2BB 40m CW x y Guardado</body></html>");
    if (call == QStringLiteral("LU3CC")) return QStringLiteral("LU1ABC LU3CC 40m CW x y duplicado!N");
    if (call == QStringLiteral("LU4DD")) return QStringLiteral("LU1ABC LU4DD 2m Sat x y duplicado!S");
    return QStringLiteral("LU5EE no es de Argentina");
  };
  // Queued before the run starts, because the question is asked inside the click handler.
  dialogs.queueMsgAnswer(platform::vbYes);
  runToEnd();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            QString::fromUtf8("log Mi log con 5 QSO(s)\r\n\r\nEstaciones NO Argentinas: 1\r\nEstaciones Móviles: 0\r\n\r\n"
                              "Call: LU1ABC \r\nSube a LdA el log Mi log con 4 QSO(s)?"));
  // Oldest first, by date rather than by day of month.
  ASSERT_EQ(browsers.urls.size(), 4);
  // The values converted for the satellite row: "144.300.0" gives 2m, "9:05" gives 0905, and AO-91
  // turns the mode CW into Sat.
  EXPECT_EQ(browsers.urls[0], QStringLiteral("https://lda.test/php/tolvaran3.php?user=yo%40x.ar&pass=p%25%26&micall=LU1ABC"
                                             "&sucall=LU4DD&banda=2m&modo=Sat&fecha=10%2F12%2F2023&hora=0905&rst=599"));
  EXPECT_EQ(Sucall(browsers.urls[1]), QStringLiteral("LU3CC"));
  EXPECT_EQ(Sucall(browsers.urls[2]), QStringLiteral("LU2BB"));
  EXPECT_EQ(Sucall(browsers.urls[3]), QStringLiteral("LU5EE"));
  // The number in front is the position in the run, not the row's id. Of the two QSOs the service
  // already had, only LU3CC enters the first total: it was checked and is still unconfirmed. The
  // confirmed LU4DD has its line but is in no total.
  EXPECT_EQ(lines(), (QStringList{"1 LU1ABC>LU4DD 2m/Sat >Chequeado, Confirmado!",
                                  QString::fromUtf8("2 LU1ABC>LU3CC 40m/CW >Chequeado, aún no Confirmado!"),
                                  "3 LU1ABC>LU2BB 40m/CW >Subido!", "4 LU5EE No lo considera LdA",
                                  QString::fromUtf8("1 QSOs Chequeados por confirmación"), "1 QSOs subidos",
                                  "1 QSOs con error"}));
  EXPECT_EQ(LdaOf(sat), QStringLiteral("2"));
  EXPECT_EQ(LdaOf(known), QStringLiteral("1"));
  EXPECT_EQ(LdaOf(stored), QStringLiteral("1"));
  // An error reply leaves the state as it was, here empty, so the QSO is chosen again in the next
  // run. The confirmed and the foreign row keep their old values because they were not sent.
  EXPECT_EQ(LdaOf(other), QString());
  EXPECT_EQ(LdaOf(confirmed), QStringLiteral("2"));
  EXPECT_EQ(LdaOf(foreign), QStringLiteral("1"));
  EXPECT_TRUE(analysis().isVisible());
  EXPECT_FALSE(form().Timer10->isActive());
  // Six of the seven inserted rows belong to "Mi log"; the seventh is in the other log.
  EXPECT_EQ(form().ListView2->topLevelItemCount(), 6);  // the main list shows the log book again
}

TEST_F(LdaCheckTest, NoReplyEndsTheRunAndCreditsNothingToAnotherQso) {
  std::vector<int64_t> ids;
  for (int i = 1; i <= 4; ++i)
    ids.push_back(Insert({QStringLiteral("LU%1XX").arg(i), QStringLiteral("Salta"), QString(),
                          QStringLiteral("0%1/03/2024").arg(i)}));
  // Shortens the wait for the reply that does not come. TearDown puts the normal value back.
  LdaCheckReplyTimeoutMs = 100;
  browsers.respond = [](const QString& url) -> std::optional<QString> {
    // An empty optional stands for a request that stays without an answer, which is different from
    // an empty reply.
    if (Sucall(url) == QStringLiteral("LU3XX")) return std::nullopt;  // never answered
    return QStringLiteral("a b c d e f Guardado");
  };
  dialogs.queueMsgAnswer(platform::vbYes);
  // The list is emptied first, so that a reload at the end of the run would be seen as new items.
  form().ListView2->clear();
  runToEnd();
  // The run stops at the third QSO, so the fourth is not requested. What the first two replies
  // wrote stays in the database.
  EXPECT_EQ(browsers.urls.size(), 3);
  // Message 0 is the question and 1 is the complaint about the connection. value() gives an empty
  // text when there is no second message, so the check fails without reading past the end.
  EXPECT_EQ(dialogs.messageTexts().value(1), QString::fromUtf8("No parace haber conexión con internet!"));
  EXPECT_EQ(LdaOf(ids[0]), QStringLiteral("1"));
  EXPECT_EQ(LdaOf(ids[1]), QStringLiteral("1"));
  EXPECT_EQ(LdaOf(ids[2]), QString());
  EXPECT_EQ(LdaOf(ids[3]), QString());
  // The two lines belong to the answered QSOs. A run that ends this way adds no totals and hides
  // the analysis window.
  EXPECT_EQ(lines().size(), 2);
  EXPECT_FALSE(analysis().isVisible());
  EXPECT_FALSE(form().Timer10->isActive());
  EXPECT_EQ(form().ListView2->topLevelItemCount(), 0);  // not reloaded
}

TEST_F(LdaCheckTest, RefusedAccountStopsTheRunAndAFailedWriteIsSaidNotCounted) {
  // This row has the default date, 05/03/2024, one day before the next row. It is therefore sent
  // first in both runs, and the trigger below hits the first QSO of the second run.
  const int64_t a = Insert({QStringLiteral("LU1XX")});
  const int64_t b = Insert({QStringLiteral("LU2XX"), QStringLiteral("Salta"), QString(), QStringLiteral("06/03/2024")});
  browsers.respond = [](const QString&) { return std::optional<QString>(QString::fromUtf8("Error de Contraseña!")); };
  dialogs.queueMsgAnswer(platform::vbYes);
  runToEnd();
  // A refused account would fail for every other QSO as well, so the second one is not sent.
  // Unlike a missing reply, this end still shows the total of errors.
  EXPECT_EQ(browsers.urls.size(), 1);
  EXPECT_EQ(lines(), (QStringList{QString::fromUtf8("1 Error de Contraseña!"), "1 QSOs con error"}));
  EXPECT_EQ(LdaOf(a), QStringLiteral("1"));

  // The database refuses the write: the operator is told, the QSO is not counted as done, the
  // run goes on with the next one.
  store::Db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF [LdA] ON Tabla1 WHEN NEW.[id]=%1 "
                                  "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;").arg(a));
  // The records of the first run are dropped so that the counts below belong to the second. Both
  // rows are still eligible, because the refusal wrote no state.
  browsers.urls.clear();
  dialogs.messages.clear();
  browsers.respond = [](const QString&) { return std::optional<QString>(QStringLiteral("a b c d e f duplicado!S")); };
  dialogs.queueMsgAnswer(platform::vbYes);
  runToEnd();
  EXPECT_EQ(browsers.urls.size(), 2);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("disco lleno")));
  // The list holds only the lines of this run, so a run starts with an empty list. The failed
  // write adds a remark to its line and counts as an error, while the confirmed second QSO enters
  // no total.
  EXPECT_EQ(lines(), (QStringList{"1 a>b c/d >Chequeado, Confirmado! (no se pudo guardar el estado)",
                                  "2 a>b c/d >Chequeado, Confirmado!", "1 QSOs con error"}));
  EXPECT_EQ(LdaOf(a), QStringLiteral("1"));
  EXPECT_EQ(LdaOf(b), QStringLiteral("2"));
}

TEST_F(LdaCheckTest, NothingSentWithoutAccountWithoutQsosOrOnNo) {
  auto& settings = platform::SingleForm<dialogs::Form2>();
  settings.user_lda->clear();
  // Called directly and not through runToEnd, since the handler returns without starting a run.
  // The user is checked first, then the password, then the choice of QSOs.
  form().suych_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Falta configurar el usuario de LdA!"});
  EXPECT_TRUE(settings.isVisible());
  EXPECT_FALSE(settings.isModal());
  // Hidden so that the next step begins with the window closed, as the first one did.
  settings.hide();
  settings.user_lda->setText(QStringLiteral("yo@x.ar"));
  settings.pass_lda->clear();
  dialogs.messages.clear();
  form().suych_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("Falta configurar la contraseña de LdA!")});
  settings.hide();
  settings.pass_lda->setText(QStringLiteral("pw"));

  // Only the log book's header row.
  Insert({QString()});
  // The row has a province and the state "1", so it would be sent if it had a call. The empty call
  // alone keeps it out.
  dialogs.messages.clear();
  form().suych_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"No hay QSOs en el log Mi log"});
  EXPECT_FALSE(analysis().isVisible());

  // No to the question.
  const int64_t id = Insert({QStringLiteral("LU2XX")});
  dialogs.messages.clear();
  dialogs.queueMsgAnswer(platform::vbNo);
  form().suych_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The second button is the default, so pressing Enter on the question answers No and sends
  // nothing.
  EXPECT_EQ(dialogs.messages[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  EXPECT_FALSE(analysis().isVisible());
  EXPECT_TRUE(browsers.urls.isEmpty());
  EXPECT_EQ(LdaOf(id), QStringLiteral("1"));
  EXPECT_FALSE(LdaCheckRunning());
}

TEST_F(LdaCheckTest, AtMostAThousandQsosPerRun) {
  {
    // One transaction for all the rows saves a commit for each insert. The block closes it before
    // the run begins writing its own states.
    store::Transaction t(store::Db());
    for (int i = 0; i < 1001; ++i) Insert({QStringLiteral("LU%1X").arg(i)});
    t.commit();
  }
  browsers.respond = [](const QString&) { return std::optional<QString>(QStringLiteral("a b c d e f Guardado")); };
  dialogs.queueMsgAnswer(platform::vbYes);
  runToEnd();
  EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8("Se Tienen 1001 QSOs, se enviarán solo los 1000 primeros")));
  // The last of the 1001 QSOs is not requested, and the total below counts the 1000 that were.
  EXPECT_EQ(browsers.urls.size(), 1000);
  EXPECT_EQ(lines().last(), QStringLiteral("1000 QSOs subidos"));
}

TEST_F(LdaCheckTest, OverTheNetworkAServerErrorPageIsAnErrorOfItsQsoAndWritesNothing) {
  onlinetest::LoopbackServer server;
  // Takes away the fake browser of the fixture, so that the requests really go to the loopback
  // server whose address is set next.
  platform::SetWebBrowserFactory(nullptr);
  Services().lda = server.base();
  std::vector<int64_t> ids;
  for (int i = 1; i <= 5; ++i)
    ids.push_back(Insert({QStringLiteral("LU%1XX").arg(i), QStringLiteral("Salta"), QString(), QStringLiteral("0%1/03/2024").arg(i)}));
  server.pageFor(QStringLiteral("sucall=LU1XX"), "LU1ABC LU1XX 40m CW x y Guardado", "text/plain", "200 OK");
  // Starts at 2 because LU1XX has its page already. The three error statuses then fall on LU2XX,
  // LU3XX and LU4XX, which leaves LU5XX for the last page.
  int i = 2;
  for (const QByteArray& status : onlinetest::kServerErrorStatuses)
    server.pageFor(QStringLiteral("sucall=LU%1XX").arg(i++), onlinetest::ServerErrorPage(status), "text/html", status);
  // The service's answer sent under an error status is still read.
  server.pageFor(QStringLiteral("sucall=LU5XX"), "LU1ABC LU5XX 40m CW x y duplicado!S", "text/plain", "500 Internal Server Error");
  dialogs.queueMsgAnswer(platform::vbYes);
  runToEnd();
  // A server error does not end the run: the two QSOs at either end are answered normally and all
  // five are requested.
  EXPECT_EQ(server.requests.size(), 5);
  EXPECT_EQ(lines(), (QStringList{"1 LU1ABC>LU1XX 40m/CW >Subido!", QString::fromUtf8("2 LdA respondió con un error (estado 500)"),
                                  QString::fromUtf8("3 LdA respondió con un error (estado 502)"),
                                  QString::fromUtf8("4 LdA respondió con un error (estado 503)"),
                                  "5 LU1ABC>LU5XX 40m/CW >Chequeado, Confirmado!", "1 QSOs subidos", "3 QSOs con error"}));
  EXPECT_EQ(LdaOf(ids[0]), QStringLiteral("1"));
  // The three QSOs that got an error page keep their empty state and can be sent again later.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(LdaOf(ids[k]), QString()) << k;
  EXPECT_EQ(LdaOf(ids[4]), QStringLiteral("2"));
  EXPECT_EQ(dialogs.messages.size(), 1u);  // the question only
}

TEST_F(LdaCheckTest, OverTheNetworkATransferBrokenAfterTheStatusLineIsNoReply) {
  using Delivery = onlinetest::LoopbackServer::Delivery;
  platform::SetWebBrowserFactory(nullptr);
  for (const Delivery delivery : onlinetest::LoopbackServer::kBrokenDeliveries) {
    SCOPED_TRACE(onlinetest::LoopbackServer::Name(delivery));
    // Removes the QSOs of the round before, whose states and dates would otherwise join this run.
    // A header row with an empty call would survive the condition.
    store::Db().exec(QStringLiteral("DELETE FROM Tabla1 WHERE [Estacion]<>''"));
    onlinetest::LoopbackServer server;
    // Each round has its own server, and with it a new address and an empty list of requests.
    Services().lda = server.base();
    std::vector<int64_t> ids;
    for (int i = 1; i <= 3; ++i)
      ids.push_back(Insert({QStringLiteral("LU%1XX").arg(i), QStringLiteral("Salta"), QString(), QStringLiteral("0%1/03/2024").arg(i)}));
    server.pageFor(QStringLiteral("sucall=LU1XX"), "LU1ABC LU1XX 40m CW x y Guardado", "text/plain", "200 OK");
    // The text would confirm the QSO if it were used. Only the way it is delivered changes from
    // round to round, so an empty state afterwards shows that a partial reply is not trusted even
    // when the status line said 200.
    server.pageFor(QStringLiteral("sucall=LU2XX"), "LU1ABC LU2XX 40m CW x y duplicado!S", "text/plain", "200 OK", delivery);
    server.pageFor(QStringLiteral("sucall=LU3XX"), "LU1ABC LU3XX 40m CW x y Guardado", "text/plain", "200 OK");
    dialogs.messages.clear();
    dialogs.queueMsgAnswer(platform::vbYes);
    runToEnd();
    // The run ends at the broken reply as it does at a missing one: LU3XX is not requested, the
    // operator is told, and no totals are added.
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(dialogs.messageTexts().value(1), QString::fromUtf8("No parace haber conexión con internet!"));
    EXPECT_EQ(LdaOf(ids[0]), QStringLiteral("1"));
    EXPECT_EQ(LdaOf(ids[1]), QString());
    EXPECT_EQ(LdaOf(ids[2]), QString());
    EXPECT_EQ(lines(), QStringList{"1 LU1ABC>LU1XX 40m/CW >Subido!"});
    EXPECT_FALSE(analysis().isVisible());
  }
}

}  // namespace
