// Files of the kinds other programs write, through the real import window: "Abrir", then "Cargar".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "adif_import/db_helpers.h"
#include "adif_import/import_window.h"
#include "adif_import/qt_print.h"
#include "adif_import/sweep_files.h"
#include "common/test_env.h"
#include "main_window/state.h"
#include "platform/form_registry.h"
#include "store/main_log_ops.h"

using namespace adif_import;
using namespace importtest;
using platform::vbNo;
using platform::vbYes;

namespace {

// The list's lines from top to bottom, so a comparison also checks the order in which the window
// reported things.
QStringList items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Estacion|Hora|MyCall|Obs of every QSO of the log book, in id order.
QStringList logBook() {
  // Read from the database and not from the window, so it shows what was really written. A
  // replaced QSO keeps its id and with it its place in this list; appended ones come last.
  QStringList out;
  store::Statement st = store::Db().prepare("SELECT Estacion, Hora, MyCall, Obs FROM Tabla1 ORDER BY id");
  while (st.step()) out << QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join(u'|');
  return out;
}

// Drives the import window as an operator would, with scripted answers in place of dialogs.
// GoogleTest builds a new fixture for each test, but the form, the main state and the database are
// reached through global accessors, so the constructor and destructor have to reset them.
class ImportFiles : public ::testing::Test {
 protected:
  ImportFiles() {
    main_window::ResetMainState();
    // Set after the reset, which would wipe it, and before the form is prepared. QSOs are loaded
    // into the log book of this name, and the tests count them by it.
    main_window::MainState().CurrentLogName = log;
    form().PrepareForShow();
  }
  ~ImportFiles() override {
    platform::ResetAllForms();
    main_window::ResetMainState();
    // The destructor's body runs before the members are destroyed, so the database is closed while
    // its folder still exists.
    store::CloseDb();
  }
  Form12& form() { return platform::SingleForm<Form12>(); }
  // Writes the bytes as they are: without the Text flag no line end is translated, which matters
  // to cases that depend on CR LF and on declared lengths. WriteOnly empties an existing file, so
  // a test can use one name for all its cases. The file is closed when `f` goes out of scope,
  // before the caller opens the path.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.file(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  // Clicks "Abrir", which reads the file and stages its QSOs in Tabla3 before it returns. The file
  // name must be queued before the click, and so must the answers to any question the opening
  // asks, which the caller queues first.
  void open(const QString& path) {
    dialogs.queueFile(path);
    form().Command1_Click();
  }
  // Clicks "Cargar", which moves the staged QSOs into Tabla1. Pass vbYes or vbNo when duplicates
  // will raise the question; the default of -1 queues nothing, for loads that should ask nothing.
  // The form is shown first so that a test can check that it is still visible afterwards.
  void cargar(int answer = -1) {
    if (answer >= 0) dialogs.queueMsgAnswer(answer);
    form().show();
    form().Command3_Click();
  }

  // Declared first and so destroyed last, after the scripted dialogs.
  testenv::TempProgramFolder dir;
  testenv::ScriptedDialogs dialogs;
  QString log = "Log de Prueba";
};

}  // namespace

TEST_F(ImportFiles, ShapesOtherProgramsWriteArriveAndAreNamed) {
  struct Case {
    const char* name;
    QByteArray text;
    QStringList logBook;  // Estacion|Hora|MyCall|Obs
    QStringList list;     // the window's list after "Cargar"
  };
  // The declared lengths are counted to the character. "hola <EOR>" is 4+1+5 = 10, so COMMENT:10
  // ends exactly at the line end and is kept whole. COMMENT:14 also takes CR LF and the first two
  // characters of the next tag, so it is cut back to "hola". "line\r\ntwo." is 10 characters but
  // declares 9, the count it had with a bare LF. Changing a text means counting its length again.
  const Case cases[] = {
      // A length that happens to fit over <EOR> is read as declared; the two QSOs are read apart.
      {"a length that swallows <EOR> and ends on a line end",
       "<STATION_CALLSIGN:5>LU9ZZ <CALL:4>EA1A <QSO_DATE:8>20240105 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB "
       "<COMMENT:10>hola <EOR>\r\n"
       "<STATION_CALLSIGN:5>LU9ZZ <CALL:4>EA1B <QSO_DATE:8>20240105 <TIME_ON:4>1205 <BAND:3>20m <MODE:3>SSB <EOR>\r\n",
       {"EA1A|12:00|LU9ZZ|hola <EOR>", "EA1B|12:05|LU9ZZ|"},
       {"> 2 QSO(s) con errores ADIF corregidos", "   línea 1, EA1A: sin <EOR> entre dos QSOs",
        "   línea 2, EA1B: sin <EOR> entre dos QSOs", "> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      {"a length that runs into the next record",
       "<STATION_CALLSIGN:5>LU9ZZ <CALL:4>EA1A <QSO_DATE:8>20240105 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB "
       "<COMMENT:14>hola <EOR>\r\n"
       "<STATION_CALLSIGN:5>LU9ZZ <CALL:4>EA1B <QSO_DATE:8>20240105 <TIME_ON:4>1205 <BAND:3>20m <MODE:3>SSB <EOR>\r\n",
       {"EA1A|12:00|LU9ZZ|hola", "EA1B|12:05|LU9ZZ|"},
       {"> 2 QSO(s) con errores ADIF corregidos", "   línea 1, EA1A: largo de COMMENT corregido",
        "   línea 2, EA1B: leído de un valor de largo incorrecto", "> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      {"blanks inside the tags",
       "<STATION_CALLSIGN :5>LU9ZZ<CALL :6>EA1ABC<QSO_DATE :8>20240105<TIME_ON :4>1200<MODE :3>SSB<EOR>",
       {"EA1ABC|12:00|LU9ZZ|"},
       {"> 1 error(es) Banda/Frec.", "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"a last record without <EOR>",
       "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB<EOR>\r\n"
       "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1205<BAND:3>20m<MODE:3>SSB\r\n",
       {"EA1A|12:00|LU9ZZ|", "EA1B|12:05|LU9ZZ|"},
       {"> 1 QSO(s) con errores ADIF corregidos", "   línea 2, EA1B: sin <EOR> al final",
        "> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      {"a malformed specifier inside a QSO",
       "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1A<APP_WAAT:fake><QSO_DATE:8>20240105<TIME_ON:4>1200<BAND:3>20m"
       "<MODE:3>SSB<EOR>",
       {"EA1A|12:00|LU9ZZ|"},
       {"> 1 QSO(s) con errores ADIF corregidos", "   línea 1, EA1A: se omitió <APP_WAAT:fake>",
        "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"two QSOs without <EOR> between them",
       "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB\r\n"
       "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1205<BAND:3>20m<MODE:3>SSB<EOR>\r\n",
       {"EA1A|12:00|LU9ZZ|", "EA1B|12:05|LU9ZZ|"},
       {"> 2 QSO(s) con errores ADIF corregidos", "   línea 1, EA1A: sin <EOR> entre dos QSOs",
        "   línea 2, EA1B: sin <EOR> entre dos QSOs", "> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      {"a length that falls short (a LF file turned CR LF)",
       "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB"
       "<COMMENT:9>line\r\ntwo.<EOR>\r\n",
       {"EA1A|12:00|LU9ZZ|line\r\ntwo."},
       {"> 1 QSO(s) con errores ADIF corregidos", "   línea 1, EA1A: largo de COMMENT corregido",
        "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
  };
  for (const auto& c : cases) {
    // The cases reuse the same calls, date and times. A QSO left from the case before would be
    // less than 10 minutes from the new one and count as its duplicate, which changes the totals
    // and raises a question.
    store::Db().exec("DELETE FROM Tabla1");
    dialogs.messages.clear();
    open(write("shape.adi", c.text));
    cargar();
    // Repairs are reported in the list alone: neither the opening nor the load may stop the
    // operator with a message.
    EXPECT_TRUE(dialogs.messages.empty()) << c.name;
    EXPECT_EQ(logBook(), c.logBook) << c.name;
    EXPECT_EQ(items(form().List2), c.list) << c.name;
    EXPECT_TRUE(form().isVisible()) << c.name;
  }
}

TEST_F(ImportFiles, SweepFilesThroughTheWindow) {
  // A few shapes of the generated sweep, end to end: the three QSOs land in the log book.
  int opened = 0;
  for (Layout layout : kLayouts)
    for (Encoding enc : kEncodings)
      for (int offset : {-3, 5, 17, 40}) {
        // The place changes with every file and the last argument of MakeSweepFile with every
        // third one, so nine files in a row go through all nine combinations. File 4, counting
        // from 0, gets place 1 and argument 1.
        const Place place = kPlaces[opened % 3];
        const SweepFile file = MakeSweepFile(layout, enc, place, offset, (opened / 3) % 3);
        // Counted before the skip below, so that a skipped file doesn't shift the combinations of
        // those after it.
        ++opened;
        if (WrongLengthFits(file)) continue;  // read as declared: the length sweep counts these
        store::Db().exec("DELETE FROM Tabla1");
        open(write("sweep.adi", file.bytes));
        // Checked before the load: the reader itself must have found three QSOs, whatever "Cargar"
        // then does with them.
        EXPECT_EQ(form().Label6->text(), "3") << file.describe.toStdString();
        cargar();
        QStringList calls;
        for (const QString& row : logBook()) calls << row.section(u'|', 0, 0);
        EXPECT_EQ(calls, (QStringList{"EA1A", "EA1B", "EA1C"})) << file.describe.toStdString();
        // The calls can be right while a remark has swallowed the end of its record. The rows
        // include Obs, so a marker left in the text is caught here.
        for (const QString& row : logBook())
          EXPECT_FALSE(row.contains("<EOR>", Qt::CaseInsensitive)) << file.describe.toStdString();
      }
  // The messages are not cleared between files, so this one check covers the whole sweep.
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ImportFiles, AQsoWithoutAModeIsNamedAndNotStored) {
  // EA1A with a mode, then EA1B with the case's MODE; the log book shows what the window counts.
  const QByteArray first =
      "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\r\n";
  const QByteArray second = "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1205<BAND:3>20m";
  const QString refused = "   línea 2, EA1B: no se carga, falta MODE";
  struct Case {
    const char* name;
    QByteArray mode;      // the MODE field of EA1B, and what follows it
    QString newQsos;      // "QSOs Nuevos:" after "Abrir"
    QStringList logBook;  // Estacion|Modo after "Cargar"
    QStringList list;     // the window's list after "Cargar"
  };
  // A missing, an empty and a blank MODE are refused alike, but an unknown mode such as JT65 is
  // stored as written. With PROP_MODE SAT and no MODE the QSO is stored as FM, so the missing mode
  // is judged only after that default.
  const Case cases[] = {
      {"MODE missing", "", "1", {"EA1A|CW"}, {"> 1 error(es) ADIF.", refused, "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"MODE empty", "<MODE:0>", "1", {"EA1A|CW"},
       {"> 1 error(es) ADIF.", refused, "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"MODE of blanks", "<MODE:4>    ", "1", {"EA1A|CW"},
       {"> 1 error(es) ADIF.", refused, "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"lower-case tag, empty, with a remark after it", "<mode:0><COMMENT:4>hola", "1", {"EA1A|CW"},
       {"> 1 error(es) ADIF.", refused, "> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"MODE present", "<MODE:3>SSB", "2", {"EA1A|CW", "EA1B|SSB"}, {"> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      {"a mode the program does not know", "<MODE:4>JT65", "2", {"EA1A|CW", "EA1B|JT65"},
       {"> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      {"a satellite QSO without a mode", "<PROP_MODE:3>SAT", "2", {"EA1A|CW", "EA1B|FM"},
       {"> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
  };
  for (const auto& c : cases) {
    store::Db().exec("DELETE FROM Tabla1");
    dialogs.messages.clear();
    open(write("modes.adi", first + second + c.mode + "<EOR>\r\n"));
    // Label6 counts the QSOs read, refused ones included, so it stays at 2 when Label9, the new
    // QSOs, falls to 1. Label10 counts the duplicates.
    EXPECT_EQ(form().Label6->text(), "2") << c.name;
    EXPECT_EQ(form().Label9->text(), c.newQsos) << c.name;
    EXPECT_EQ(form().Label10->text(), "0") << c.name;
    cargar();
    EXPECT_TRUE(dialogs.messages.empty()) << c.name;
    QStringList stored;
    store::Statement st = store::Db().prepare("SELECT Estacion, Modo FROM Tabla1 ORDER BY id");
    while (st.step()) stored << st.text(0) + u'|' + st.text(1);
    EXPECT_EQ(stored, c.logBook) << c.name;
    // Every QSO stored is one the log book lists.
    EXPECT_EQ(store::CountLogQsos(log), c.logBook.size()) << c.name;
    EXPECT_EQ(items(form().List2), c.list) << c.name;
  }

  // A staged row that lost its mode before "Cargar" is not written either, and is named.
  store::Db().exec("DELETE FROM Tabla1");
  open(write("modes.adi", first + second + "<MODE:3>SSB<EOR>\r\n"));
  // Emptied between the two clicks, after the reader has already accepted the QSO. Only a check
  // made by the load itself can still keep this row out.
  store::Db().exec("UPDATE Tabla3 SET Modo='' WHERE Estacion='EA1B'");
  cargar();
  EXPECT_EQ(store::CountLogQsos(log), 1);
  // Counts the table directly, since a row written without its mode could be missing from the log
  // book's own count and go unnoticed.
  EXPECT_EQ(count("Tabla1"), 1);
  // The load works from staged rows, so it names the QSO by call, date and time and not by its
  // line in the file.
  EXPECT_EQ(items(form().List2), (QStringList{"> Cargados: 1 QSOs nuevos, 0 reemplazados, 1 sin MODE sin cargar",
                                              "   EA1B 05/01/2024 12:05: no se carga, falta MODE"}));
}

TEST_F(ImportFiles, OwnCallIsAskedForTheQsosWithoutIt) {
  // One QSO with its own call, one without the field and one with the field at length 0. The last
  // two both count as lacking it, hence "2 de sus 3" in the question.
  const QString path =
      write("mixed.adi",
            "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB<EOR>\r\n"
            "<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1205<BAND:3>20m<MODE:3>SSB<EOR>\r\n"
            "<STATION_CALLSIGN:0><CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1210<BAND:3>20m<MODE:3>SSB<EOR>\r\n");
  const QString question =
      "El Archivo mixed.adi no tiene el campo <STATION_CALLSIGN: en 2 de sus 3 QSOs\r\nContinua con la carga?";
  struct Case {
    const char* name;
    int answer;
    QString typed;
    QStringList messages;
    QStringList staged;  // Estacion|MyCall
  };
  // The typed " lu1xyz " is trimmed and put in upper case, and it fills only the two QSOs without
  // a call; EA1A keeps LU9ZZ. Answering No, or typing nothing, stages none of the file, not even
  // the QSO that had its call.
  const Case cases[] = {
      {"typed call", vbYes, " lu1xyz ", {question}, {"EA1A|LU9ZZ", "EA1B|LU1XYZ", "EA1C|LU1XYZ"}},
      {"answer No", vbNo, "", {question}, {}},
      {"no call typed", vbYes, "", {question, "sin Señal Distintiva se anula la carga de mixed.adi !"}, {}},
  };
  for (const auto& c : cases) {
    // Without this, the rows staged by the first case could be taken for those of the cases that
    // must stage nothing.
    store::Db().exec("DELETE FROM Tabla3");
    dialogs.messages.clear();
    dialogs.queueMsgAnswer(c.answer);
    // Queued only after a Yes, because a No ends the import before the call is asked for. An
    // unused entry would stay in the queue for a later question.
    if (c.answer == vbYes) dialogs.queueInput(c.typed);
    open(path);
    EXPECT_EQ(dialogs.messageTexts(), c.messages) << c.name;
    QStringList staged;
    store::Statement st = store::Db().prepare("SELECT Estacion, MyCall FROM Tabla3 ORDER BY id");
    while (st.step()) staged << st.text(0) + u'|' + st.text(1);
    EXPECT_EQ(staged, c.staged) << c.name;
    EXPECT_EQ(form().Command3->isEnabled(), !c.staged.isEmpty()) << c.name;
  }
}

TEST_F(ImportFiles, EscStopsTheReading) {
  QByteArray text = "<PROGRAMID:4>Test<EOH>\n";
  // Each record is 131 bytes, about 393,000 in all, far beyond the 64 K characters needed for the
  // first visit of the event loop. A much shorter file would be read to its end before Esc is
  // noticed.
  for (int i = 0; i < 3000; ++i)
    text += "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>" +
            QString::asprintf("%02d%02d", i / 60 % 24, i % 60).toLatin1() +
            "<BAND:3>20m<MODE:2>CW<COMMENT:20>a remark of 20 chars<EOR>\n";
  const QString path = write("big.adi", text);
  // Each reading of the clock is 60 ms of work; Esc is pressed before the first visit of the
  // event loop, which comes once 64 K characters have been read.
  int readings = 0;
  // Stands in for the window's clock, so the test doesn't depend on the speed of the machine. The
  // key press is posted, not sent: it waits in the queue until the reading lets the event loop
  // run. Qt owns a posted event and deletes it.
  form().WorkClock = [&]() -> qint64 {
    if (++readings == 1)
      QCoreApplication::postEvent(&form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    return readings * 60;
  };
  struct Case {
    const char* name;
    int answer;
    QString qsos;
    int64_t staged;
  };
  const Case cases[] = {{"stopped", vbYes, "", 0}, {"goes on", vbNo, "3000", 3000}};
  for (const auto& c : cases) {
    // Starts the clock again, and also makes the next reading the first one, which is what posts
    // Esc for this case.
    readings = 0;
    dialogs.messages.clear();
    dialogs.queueMsgAnswer(c.answer);
    open(path);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"}) << c.name;
    // A stopped reading leaves the count blank and stages nothing, while answering No goes on to
    // the end and loses no QSO.
    EXPECT_EQ(form().Label6->text(), c.qsos) << c.name;
    EXPECT_EQ(count("Tabla3"), c.staged) << c.name;
    EXPECT_EQ(form().Command3->isEnabled(), c.staged > 0) << c.name;
    // After either answer the window must be ready for another file; the second case relies on it
    // when it opens the same file again.
    EXPECT_TRUE(form().Command1->isEnabled()) << c.name;
    EXPECT_FALSE(form().ImportBusy) << c.name;
  }
}

TEST_F(ImportFiles, ReplaceEachStoredQsoOnceByItsNearestFileQso) {
  // K1AB 20m CW on 01/01/2024: stored QSOs S1, S2 and the QSOs of the file F1, F2, F3.
  struct Case {
    const char* name;
    QStringList stored;       // times
    QStringList file;         // times
    QString newQsos, dupes;   // the window's counts
    QStringList yes, no;      // Hora|Obs of every row of the log book after "Cargar"
  };
  // In the case of three, F1 is 2 minutes from 12:00 and F3 is 1 from 12:10, so they take both
  // stored QSOs. F2, at 4 and 6 minutes, is left over as new. With Sí the replaced rows keep their
  // ids, so the new 12:04 is listed after 12:09. With No the stored QSOs stay as they were, but F2
  // is still added.
  const Case cases[] = {
      {"one stored", {"12:00"}, {"12:03"}, "0", "1", {"12:03|F1"}, {"12:00|stored"}},
      {"two stored 7 minutes apart, the later one imported",
       {"12:00", "12:07"}, {"12:07"}, "0", "1", {"12:00|stored", "12:07|F1"}, {"12:00|stored", "12:07|stored"}},
      {"two stored, both imported again",
       {"12:00", "12:07"}, {"12:00", "12:07"}, "0", "2", {"12:00|F1", "12:07|F2"}, {"12:00|stored", "12:07|stored"}},
      {"three file QSOs around two stored ones",
       {"12:00", "12:10"}, {"11:58", "12:04", "12:09"}, "1", "2",
       {"11:58|F1", "12:09|F3", "12:04|F2"}, {"12:00|stored", "12:10|stored", "12:04|F2"}},
      {"partner taken by a nearer one: the next nearest",
       {"12:00", "12:08"}, {"12:05", "12:09"}, "0", "2", {"12:05|F1", "12:09|F2"}, {"12:00|stored", "12:08|stored"}},
      {"two stored equally near: the lowest id",
       {"12:00", "12:10"}, {"12:05"}, "0", "1", {"12:05|F1", "12:10|stored"}, {"12:00|stored", "12:10|stored"}},
      {"two file QSOs equally near: the first",
       {"12:00"}, {"11:55", "12:05"}, "1", "1", {"11:55|F1", "12:05|F2"}, {"12:00|stored", "12:05|F2"}},
      {"10 minutes apart is new", {"12:00"}, {"12:10"}, "1", "0", {"12:00|stored", "12:10|F1"},
       {"12:00|stored", "12:10|F1"}},
  };
  for (const auto& c : cases) {
    for (int answer : {vbYes, vbNo}) {
      const std::string what = std::string(c.name) + (answer == vbYes ? ", Sí" : ", No");
      store::Db().exec("DELETE FROM Tabla1");
      // addQso writes "stored" into Obs and the file's QSOs bring F1, F2 and so on, so Obs tells
      // afterwards which side each row came from.
      for (const QString& t : c.stored) addQso(log, "K1AB", "01/01/2024", t, "20m", "CW");
      QByteArray text;
      for (int i = 0; i < c.file.size(); ++i) {
        const QByteArray hhmm = c.file[i].toLatin1().replace(":", "");
        // COMMENT declares 2 characters, room for F and one digit, so a case can have at most nine
        // QSOs in its file.
        text += "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>" + hhmm +
                "<BAND:3>20m<MODE:2>CW<COMMENT:2>F" + QByteArray::number(i + 1) + "<EOR>\r\n";
      }
      dialogs.messages.clear();
      open(write("cluster.adi", text));
      EXPECT_EQ(form().Label9->text(), c.newQsos) << what;
      EXPECT_EQ(form().Label10->text(), c.dupes) << what;
      // The question comes only when there are duplicates. With none, no answer is queued, and
      // both turns must leave the same log book.
      cargar(c.dupes == "0" ? -1 : answer);
      if (c.dupes != "0") {
        ASSERT_EQ(dialogs.messages.size(), 1u) << what;
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("de %1 QSOs hay %2 DUPlLICADOS")
                                                            .arg(c.file.size())
                                                            .arg(c.dupes)))
            << what;
      } else {
        EXPECT_TRUE(dialogs.messages.empty()) << what;
        dialogs.msgAnswers.clear();
      }
      QStringList book;
      for (const QString& row : logBook()) book << row.section(u'|', 1, 1) + u'|' + row.section(u'|', 3, 3);
      // The id order is part of the check: it shows that a QSO was replaced in its own row and not
      // deleted and added again.
      EXPECT_EQ(book, answer == vbYes ? c.yes : c.no) << what;
    }
  }
}

TEST_F(ImportFiles, RealFilesOfOtherProgramsThroughTheWindow) {
  // Files as other programs and services wrote them (tests/fixtures/adif_import/other_programs):
  // "Abrir", the own call typed where the file lacks it, "Cargar"; the log book and the list.
  struct Case {
    const char* file;
    QStringList messages;  // asked while opening (answered Yes, "LU9ZZ" typed)
    QStringList logBook;   // Estacion|Hora|MyCall|Obs
    QStringList list;      // the window's list after "Cargar"
  };
  // Builds the question about the missing own call: the file's name, then how many QSOs lack the
  // field, then how many there are.
  const auto asked = [](const char* file, int without, int qsos) {
    return QStringLiteral("El Archivo %1 no tiene el campo <STATION_CALLSIGN: en %2 de sus %3 QSOs\r\n"
                          "Continua con la carga?")
        .arg(QLatin1StringView(file))
        .arg(without)
        .arg(qsos);
  };
  // In testprog_latin1.adi the three QSOs without CALL are refused, yet they count among the five
  // of the question. The typed LU9ZZ appears in neither loaded row, since both brought XX1XXX with
  // them. In the fle file a wrong length is corrected in each of the four QSOs, and each is named
  // with its line.
  const Case cases[] = {
      {"lotw_report_my_state.adi", {}, {"NR0Q|11:17|KI2D|"}, {"> Cargados: 1 QSOs nuevos, 0 reemplazados"}},
      {"qrz_logbook.adi",
       {},
       {"KK9A|00:34|K0SWE|", "K9IJ|03:38|K0SWE|", "WD9DUI|02:05|K0SWE|"},
       {"> Cargados: 3 QSOs nuevos, 0 reemplazados"}},
      {"fle_station_length_over.adi",
       {},
       {"2E0TUE|06:56|M0NOM/P|", "OE/IN3ADF/P|06:59|M0NOM/P|", "G4OBK|07:02|M0NOM/P|Phil",
        "G0RQL|07:04|M0NOM/P|Don, Devon"},
       {"> 4 QSO(s) con errores ADIF corregidos", "   línea 5, 2E0TUE: largo de STATION_CALLSIGN corregido",
        "   línea 6, OE/IN3ADF/P: largo de STATION_CALLSIGN corregido",
        "   línea 7, G4OBK: largo de STATION_CALLSIGN corregido",
        "   línea 8, G0RQL: largo de STATION_CALLSIGN corregido", "> Cargados: 4 QSOs nuevos, 0 reemplazados"}},
      {"testprog_latin1.adi",
       {asked("testprog_latin1.adi", 1, 5)},
       {"dl4bdf|11:45|XX1XXX|", "DL5HJK|11:46|XX1XXX|"},
       {"<STATION_CALLSIGN:LU9ZZ", "> 3 error(es) ADIF.", "   línea 16, sin CALL: no se carga, falta CALL",
        "   línea 21, sin CALL: no se carga, falta CALL", "   línea 26, sin CALL: no se carga, falta CALL",
        "> Cargados: 2 QSOs nuevos, 0 reemplazados"}},
      // A report with nothing new: told, and nothing to load.
      {"lotw_report_empty.adi", {"El Archivo lotw_report_empty.adi no tiene QSOss!"}, {}, {}},
  };
  for (const auto& c : cases) {
    // Adds the file's name to every failure in this turn, so the checks below don't repeat it.
    SCOPED_TRACE(c.file);
    store::Db().exec("DELETE FROM Tabla1");
    dialogs.messages.clear();
    // A message together with expected QSOs means a question to answer. The empty report only
    // tells something, so nothing is queued for it.
    if (!c.messages.isEmpty() && !c.logBook.isEmpty()) {
      dialogs.queueMsgAnswer(vbYes);
      dialogs.queueInput("LU9ZZ");
    }
    open(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/other_programs/") + QLatin1StringView(c.file));
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    // "Cargar" is there to click once something is staged, as the operator finds it.
    const bool canLoad = form().Command3->isEnabled();
    // The button must agree with the case: enabled when QSOs are expected in the log book, and
    // disabled for the report without any, where the click is left out.
    EXPECT_EQ(canLoad, !c.logBook.isEmpty());
    if (canLoad) cargar();
    EXPECT_EQ(logBook(), c.logBook);
    EXPECT_EQ(items(form().List2), c.list);
  }
}
