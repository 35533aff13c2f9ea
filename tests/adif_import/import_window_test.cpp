#include <gtest/gtest.h>

#include <QTest>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "adif_import/db_helpers.h"
#include "common/enter_sweep.h"
#include "adif_import/import_window.h"
#include "adif_import/sota_pota_help_window.h"
#include "adif_import/main_link.h"
#include "adif_import/qt_print.h"
#include "common/test_env.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "platform/form_registry.h"
#include "store/callsign_rules.h"

using namespace adif_import;
using namespace importtest;
using platform::vbNo;
using platform::vbYes;

namespace {

QString fixturePath(const char* name) {
  return QStringLiteral(TEST_FIXTURES_DIR "/adif_import/") + QLatin1StringView(name);
}

QStringList items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class ImportWindow : public ::testing::Test {
 protected:
  ImportWindow() {
    main_window::ResetMainState();
    main_window::MainState().CurrentLogName = log;
    form().PrepareForShow();
  }
  ~ImportWindow() override {
    platform::ResetAllForms();
    main_window::ResetMainState();
    store::CloseDb();
  }
  Form12& form() { return platform::SingleForm<Form12>(); }
  void open(const QString& path) {
    dialogs.queueFile(path);
    form().Command1_Click();
  }
  void pressEsc() {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form(), &esc);
  }
  // Esc as the next event: the running step sees it at its first yield.
  void postEsc() {
    QCoreApplication::postEvent(&form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  }

  testenv::TempProgramFolder dir;
  testenv::ScriptedDialogs dialogs;
  QString log = "Log de Prueba";
};

// A file of `n` QSOs with K1AB, one a minute from 00:00 on 01/01/2024 onwards.
QString writeBigFile(const QString& dir, int n) {
  QByteArray text = "<PROGRAMID:4>Test<EOH>\n";
  for (int i = 0; i < n; ++i) {
    const int day = 1 + i / 1440, minute = i % 1440;
    text += QStringLiteral("<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<QSO_DATE:8>202401%1<TIME_ON:4>%2%3"
                           "<BAND:3>20m<MODE:2>CW<EOR>\n")
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(minute / 60, 2, 10, QLatin1Char('0'))
                .arg(minute % 60, 2, 10, QLatin1Char('0'))
                .toLatin1();
  }
  const QString path = dir + "/big.adi";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}

// About 3 MB in which a look-ahead of the reader reaches far from every candidate: after one QSO,
// names with a blank inside whose lengths (50,000 to 65,000) each end on a letter, none fitting;
// or QSOs whose every remark length ends inside one long text after the last record, of words or
// of one word (every length cuts it, and the value is mended to its end).
enum class FarLook { SpacedNames, RemarksIntoOneText, RemarksIntoOneWord };
QString writeFarLookFile(const QString& dir, FarLook shape) {
  constexpr qsizetype kSize = 3 << 20;
  const QByteArray qso = "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1200";
  QByteArray text = shape == FarLook::SpacedNames ? qso + "<EOR>\r\n" : QByteArray();
  std::vector<qsizetype> lengths;  // where each length of nine digits ends
  const qsizetype recordsEnd = shape == FarLook::SpacedNames ? kSize - 200 : kSize * 2 / 3;
  while (text.size() < recordsEnd) {
    text += shape == FarLook::SpacedNames ? "<see page:000000000" : qso + "<COMMENT:000000000";
    lengths.push_back(text.size());
    text += shape == FarLook::SpacedNames ? "> " : ">tnx<EOR>\r\n";
  }
  const qsizetype longText = text.size();
  while (text.size() < kSize) text += shape == FarLook::RemarksIntoOneWord ? "loremipsumdolorsitamet" : "lorem ipsum dolor sit amet ";
  for (size_t i = 0; i < lengths.size(); ++i) {
    const qsizetype start = lengths[i] + 1;
    qsizetype end = shape == FarLook::SpacedNames ? start + 50000 + qsizetype(i * 7919 % 15000)
                                                  : longText + qsizetype(i * 7919 % (kSize - longText - 1));
    end = std::min(end, text.size() - 1);
    while (!QChar::isLetterOrNumber(text[end])) --end;
    std::memcpy(text.data() + lengths[i] - 9, QByteArray::number(end - start).rightJustified(9, '0').constData(), 9);
  }
  const QString path = dir + QStringLiteral("/far%1.adi").arg(int(shape));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}

}  // namespace

TEST_F(ImportWindow, OpenShowsTheFileAndStagesItsQsos) {
  addQso(log, "CE3ABC", "07/01/2024", "23:52", "40M", "LSB");  // 7 minutes before: duplicate
  open(fixturePath("header_free_text.adi"));
  Form12& f = form();
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, "Abrir Archivo de ADIF ...");
  EXPECT_EQ(f.windowTitle(), "Importar ADIF ...");
  EXPECT_EQ(f.Label2->text(), "header_free_text.adi");
  EXPECT_EQ(f.Label4->text(), "Foo Log");
  EXPECT_EQ(f.Label5->text(), "7");
  EXPECT_EQ(f.Label6->text(), "2");
  EXPECT_EQ(f.Label7->text(), "LU9ZZ lu9zz ");
  EXPECT_EQ(f.Label9->text(), "1");
  EXPECT_EQ(f.Label10->text(), "1");
  EXPECT_TRUE(items(f.List2).isEmpty());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(f.Command1->isEnabled());
  EXPECT_TRUE(f.Command3->isEnabled());
  EXPECT_FALSE(f.ImportBusy);
  EXPECT_TRUE(f.Label8->isHidden());
  EXPECT_EQ(count("Tabla3"), 2);
  // Nothing is written beside the file or in the program folder.
  EXPECT_EQ(QDir(QStringLiteral(TEST_FIXTURES_DIR "/adif_import")).entryList(QDir::Files).size(), 11);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"base0.mdb"});
}

TEST_F(ImportWindow, ErrorLinesAfterTheRun) {
  dialogs.queueMsgAnswer(vbYes);
  dialogs.queueInput("lu9zz");
  open(fixturePath("bad_length.adi"));
  EXPECT_EQ(items(form().List2),
            (QStringList{"<STATION_CALLSIGN:LU9ZZ", "> 3 error(es) Banda/Frec.", "> 3 error(es) ADIF.",
                         "   línea 2, sin CALL: no se carga, falta CALL; se omitió <CALL:x>",
                         "   línea 3, sin CALL: no se carga, falta CALL; se omitió <CALL:-3>",
                         "   línea 5, K5AB: no se carga, falta QSO_DATE; largo de COMMENT corregido"}));
  // Every QSO of the file, so that the staged and the refused add up to it.
  EXPECT_EQ(form().Label6->text(), "5");
  EXPECT_EQ(form().Label9->text(), "2");
}

TEST_F(ImportWindow, FileWithoutStationCallsign) {
  struct Case {
    const char* name;
    int answer;
    QString typed;
    QStringList messages;
    qsizetype staged;
  };
  const QString question =
      "El Archivo eqsl.adi no tiene el campo <STATION_CALLSIGN:\r\nContinua con la carga?";
  const Case cases[] = {
      {"typed call", vbYes, "  lu9zz ", {question}, 2},
      {"answer No", vbNo, "", {question}, 0},
      {"no call typed", vbYes, "  ", {question, "sin Señal Distintiva se anula la carga de eqsl.adi !"}, 0},
  };
  for (const auto& c : cases) {
    store::Db().exec("DELETE FROM Tabla3");
    dialogs.messages.clear();
    dialogs.inputs.clear();
    dialogs.queueMsgAnswer(c.answer);
    if (c.answer == vbYes) dialogs.queueInput(c.typed);
    open(fixturePath("eqsl.adi"));
    EXPECT_EQ(dialogs.messageTexts(), c.messages) << c.name;
    EXPECT_EQ(count("Tabla3"), c.staged) << c.name;
    EXPECT_EQ(form().Command3->isEnabled(), c.staged > 0) << c.name;
    EXPECT_TRUE(form().Command1->isEnabled()) << c.name;
    EXPECT_FALSE(form().ImportBusy) << c.name;
    EXPECT_TRUE(form().Label8->isHidden()) << c.name;
    if (c.answer == vbYes) {
      ASSERT_EQ(dialogs.inputs.size(), 1u) << c.name;
      EXPECT_EQ(dialogs.inputs[0].prompt, "Ingrese su Señal Distintiva");
      EXPECT_EQ(dialogs.inputs[0].title, "SD");
    }
  }
  EXPECT_EQ(form().Label4->text(), "Export from eQSL.cc");
  // The typed call is staged for every record.
  open(fixturePath("eqsl.adi"));
  EXPECT_EQ(rows("Tabla3", "[MyCall]<>'LU9ZZ'").size(), 0);
}

TEST_F(ImportWindow, FileWithoutQsosAndUnreadableFile) {
  const QString empty = dir.file("empty.adi");
  QFile f(empty);
  f.open(QIODevice::WriteOnly);
  f.write("Header only\r\n<PROGRAMID:3>Foo<EOH>\r\n");
  f.close();
  open(empty);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"El Archivo empty.adi no tiene QSOss!"});
  EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);
  open(dir.file("missing.adi"));
  EXPECT_EQ(dialogs.messages.size(), 2u);
  for (Form12* w : {&form()}) {
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_FALSE(w->ImportBusy);
    EXPECT_TRUE(w->Label8->isHidden());
  }
}

TEST_F(ImportWindow, CancelledDialogKeepsTheStagedRows) {
  open(fixturePath("no_header.adi"));
  ASSERT_EQ(count("Tabla3"), 2);
  form().Command1_Click();  // no file queued: the dialog is cancelled
  EXPECT_EQ(count("Tabla3"), 2);
  EXPECT_TRUE(form().Command3->isEnabled());
  EXPECT_FALSE(form().ImportBusy);
  EXPECT_EQ(form().Label2->text(), "no_header.adi");
}

TEST_F(ImportWindow, CargarAppendsNewAndReplacesDuplicatesOnYes) {
  const int64_t stored = addQso(log, "LU1AA", "05/01/2024", "12:21", "20m", "SSB");  // 9 minutes before
  const int64_t other = addQso(log, "EA1B", "06/01/2024", "08:05", "40m", "CW");     // 10 minutes before
  open(fixturePath("no_header.adi"));
  EXPECT_EQ(form().Label9->text(), "1");
  EXPECT_EQ(form().Label10->text(), "1");
  form().show();
  dialogs.queueMsgAnswer(vbYes);
  form().Command3_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "de 2 QSOs hay 1 DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
            "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos");
  EXPECT_EQ(dialogs.messages[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  EXPECT_TRUE(form().ReplaceDuplicates);
  // The window stays with its summary; another file may be opened, this one is not loaded twice.
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(items(form().List2), QStringList{"> Cargados: 1 QSOs nuevos, 1 reemplazados"});
  EXPECT_TRUE(form().Command1->isEnabled());
  EXPECT_FALSE(form().Command3->isEnabled());
  EXPECT_TRUE(form().Label8->isHidden());
  EXPECT_FALSE(form().ImportBusy);
  EXPECT_EQ(rows("Tabla1", "id=" + QString::number(stored)),
            QStringList{"SSB|20m|LU9ZZ|LU1AA|05/01/2024|12:30|59|59|||" + log + "|14.200|||0||" +
                        store::GetProvinceFromCall("LU1AA") + "|||||"});
  EXPECT_EQ(rows("Tabla1", "id>" + QString::number(other)),
            QStringList{"CW|40m|LU9ZZ|EA1B|06/01/2024|08:15|579|599|||" + log + "|7.010|||0|||||||"});
  EXPECT_EQ(count("Tabla1"), 3);
  EXPECT_EQ(main_window::MainState().LastStoredId, other + 1);
}

TEST_F(ImportWindow, CargarSkipsDuplicatesOnNo) {
  addQso(log, "LU1AA", "05/01/2024", "12:21", "20m", "SSB");
  open(fixturePath("no_header.adi"));
  dialogs.queueMsgAnswer(vbNo);
  form().Command3_Click();
  EXPECT_FALSE(form().ReplaceDuplicates);
  EXPECT_EQ(items(form().List2), QStringList{"> Cargados: 1 QSOs nuevos, 0 reemplazados, 1 duplicados sin cargar"});
  EXPECT_EQ(count("Tabla1"), 2);
  EXPECT_EQ(main_window::MainState().LastStoredId, 2);
  EXPECT_EQ(rows("Tabla1", "[Estacion]='LU1AA'"),
            QStringList{"SSB|20m|LU9ZZ|LU1AA|05/01/2024|12:21|||stored||" + log + "|||||||||||"});
}

// Esc while nothing runs asks nothing, then or in the middle of the next step.
TEST_F(ImportWindow, EscWhileIdleArmsNoQuestionForTheNextStep) {
  pressEsc();
  dialogs.queueMsgAnswer(vbYes);  // the own call question
  dialogs.queueInput("LU9ZZ");
  open(fixturePath("bare_lf.adi"));
  ASSERT_EQ(count("Tabla3"), 3);
  EXPECT_FALSE(form().ImportCancelRequested);
  dialogs.messages.clear();
  pressEsc();
  EXPECT_FALSE(form().ImportCancelRequested);
  form().Command3_Click();
  EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join("|").toStdString();
  EXPECT_EQ(count("Tabla1"), 3);
  EXPECT_FALSE(form().ImportCancelRequested);
}

TEST_F(ImportWindow, EscDuringTheParseAnsweredNoGoesOn) {
  postEsc();
  dialogs.queueMsgAnswer(vbNo);
  open(fixturePath("no_header.adi"));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
  EXPECT_EQ(count("Tabla3"), 2);
  postEsc();
  dialogs.queueMsgAnswer(vbYes);
  form().show();
  open(fixturePath("no_header.adi"));
  EXPECT_EQ(count("Tabla3"), 0);
  EXPECT_FALSE(form().isVisible());
  EXPECT_TRUE(items(form().List2).isEmpty());
  EXPECT_FALSE(form().ImportBusy);
}

TEST_F(ImportWindow, ClosingDuringAParseStopsItFirst) {
  const QString big = writeBigFile(dir.path(), 3000);
  form().show();
  // No time passes for the loops: the file is read without a visit of the event loop, and the
  // parse visits it after its first 256 records, however slow the machine.
  form().WorkClock = [] { return qint64(0); };
  // Fires inside the parse loop (the second visit of the event loop).
  QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { form().close(); }); });
  dialogs.queueMsgAnswer(vbYes);
  open(big);
  form().WorkClock = {};
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
  const int64_t staged = count("Tabla3");
  EXPECT_GT(staged, 0);
  EXPECT_LT(staged, 3000);
  EXPECT_FALSE(form().isVisible());
  EXPECT_FALSE(form().ImportBusy);
  EXPECT_TRUE(form().Command1->isEnabled());
}

TEST_F(ImportWindow, ClosingDuringCargarStopsItFirst) {
  const QString big = writeBigFile(dir.path(), 3000);
  open(big);
  ASSERT_EQ(count("Tabla3"), 3000);
  form().show();
  QTimer::singleShot(0, [&] { form().close(); });
  dialogs.queueMsgAnswer(vbYes);
  form().Command3_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
  const int64_t written = count("Tabla1");
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 3000);
  EXPECT_FALSE(form().isVisible());
  EXPECT_FALSE(form().ImportBusy);
}

TEST_F(ImportWindow, CargarFailureIsReportedAndWritesNothing) {
  dialogs.queueMsgAnswer(vbYes);
  dialogs.queueInput("LU9ZZ");
  open(fixturePath("bare_lf.adi"));
  store::Db().exec(
      "CREATE TRIGGER full BEFORE INSERT ON Tabla1 WHEN (SELECT COUNT(*) FROM Tabla1) >= 2 "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  dialogs.messages.clear();
  form().show();
  form().Command3_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The trigger's own words, inside the Spanish text that names the file.
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("Error de la base de datos al cargar los QSOs:\r\n" +
                                                  QString::fromUtf8("Un dato no cumple una regla de la base de datos ") +
                                                  store::DatabasePath() + ": disk full"));
  EXPECT_TRUE(dialogs.messages[0].text.contains("Se habían escrito 2 QSOs; la carga se deshizo"));
  EXPECT_EQ(count("Tabla1"), 0);
  EXPECT_TRUE(form().isVisible());
  EXPECT_TRUE(form().Command1->isEnabled());
  EXPECT_TRUE(form().Command3->isEnabled());
  EXPECT_FALSE(form().ImportBusy);
}

TEST_F(ImportWindow, SotaAndPotaExcludeEachOther) {
  Form12& f = form();
  f.Check2->click();
  f.Check1->click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"No puede ser SOTA y POTA simultaneamente!"});
  EXPECT_EQ(dialogs.messages[0].style, platform::vbInformation);
  EXPECT_TRUE(f.Check1->isChecked());
  EXPECT_FALSE(f.Check2->isChecked());
  f.Check1->click();
  f.Check2->click();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  // Closing with the close box clears them; hiding keeps them.
  f.show();
  f.hide();
  EXPECT_TRUE(f.Check2->isChecked());
  f.show();
  f.close();
  EXPECT_FALSE(f.Check2->isChecked());
}

TEST_F(ImportWindow, ClosingAfterAnIdleEscAsksNothing) {
  Form12& f = form();
  f.show();
  pressEsc();
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST(ImportHelp, NineLinesAndEscHides) {
  Form21& help = platform::SingleForm<Form21>();
  help.show();
  EXPECT_EQ(help.windowTitle(), "Importar SOTA/POTA de Tolvaran Mobile");
  EXPECT_EQ(help.Label1->text(),
            "Usa los campos ADIF\r\n\r\nSOTA:\r\n[COMMENT:] para [MY_SOTA_REF]\r\n    [NAME:] para [SOTA_REF]\r\n\r\n"
            "POTA:\r\n[COMMENT:] para [MY_SIG_INFO]\r\n    [NAME:] para [SIG_INFO]");
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&help, &esc);
  EXPECT_FALSE(help.isVisible());
  platform::ResetAllForms();
}

TEST_F(ImportWindow, MissingStagingTableIsReportedAndTheWindowRecovers) {
  store::Db().exec("DROP TABLE Tabla3");
  dialogs.queueMsgAnswer(vbYes);
  dialogs.queueInput("LU9ZZ");
  open(fixturePath("bare_lf.adi"));
  // The error is shown, the schema upgrade runs, the second attempt fails the same way.
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_TRUE(dialogs.messages[1].text.contains("Tabla3"));
  EXPECT_EQ(dialogs.messages[2].text, dialogs.messages[1].text);
  EXPECT_TRUE(form().Command1->isEnabled());
  EXPECT_FALSE(form().Command3->isEnabled());
  EXPECT_FALSE(form().ImportBusy);
  EXPECT_TRUE(form().Label8->isHidden());
}

TEST_F(ImportWindow, CargarRefreshesTheOpenMainWindow) {
  store::Settings s;
  s.estacion = "LU9ZZ";
  s.logenUso = log;
  ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile("config.ini"), s));
  main_window::Form1& main = platform::SingleForm<main_window::Form1>();
  main.Timer2->stop();
  main_window::MainState().CurrentLogName = log;
  dialogs.messages.clear();
  open(fixturePath("no_header.adi"));
  form().Command3_Click();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(main.Label6->text(), "Log: " + log + ", con 2 QSOs");
  EXPECT_EQ(main.Label4->text(), QString::number(main_window::MainState().LastStoredId));
  EXPECT_EQ(main.ListView2->topLevelItemCount(), 2);
}

TEST_F(ImportWindow, TwoQsosAroundOneStoredQsoAreCountedAsOneDuplicateAndOneNew) {
  const int64_t stored = addQso(log, "K1AB", "01/01/2024", "12:00", "20m", "CW");
  const QString path = dir.file("two.adi");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1156<BAND:3>20m<MODE:2>CW<EOR>\n"
          "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1202<BAND:3>20m<MODE:2>CW<EOR>\n");
  f.close();
  open(path);
  EXPECT_EQ(form().Label9->text(), "1");
  EXPECT_EQ(form().Label10->text(), "1");
  dialogs.queueMsgAnswer(vbYes);
  form().Command3_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("de 2 QSOs hay 1 DUPlLICADOS"));
  EXPECT_EQ(rows("Tabla1", "id=" + QString::number(stored) + " AND Hora='12:02'").size(), 1);
  EXPECT_EQ(rows("Tabla1", "Estacion='K1AB' AND Hora='11:56'").size(), 1);
  EXPECT_EQ(count("Tabla1"), 2);
}

// Esc reaches a parse or a load once 50 ms of work have passed, however few records that was.
TEST_F(ImportWindow, EscIsSeenAfterFiftyMillisecondsOfWork) {
  const QString big = writeBigFile(dir.path(), 20);
  // Each reading of the clock is 60 ms of work; Esc is pressed at the third.
  int readings = 0;
  auto clock = [&]() -> qint64 {
    if (++readings == 3)
      QCoreApplication::postEvent(&form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    return readings * 60;
  };

  form().WorkClock = clock;
  dialogs.queueMsgAnswer(vbYes);
  open(big);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
  EXPECT_GT(count("Tabla3"), 0);
  EXPECT_LT(count("Tabla3"), 20);

  form().WorkClock = {};
  dialogs.messages.clear();
  open(big);
  ASSERT_EQ(count("Tabla3"), 20);
  readings = 0;
  form().WorkClock = clock;
  dialogs.queueMsgAnswer(vbYes);
  form().Command3_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
  EXPECT_GT(count("Tabla1"), 0);
  EXPECT_LT(count("Tabla1"), 20);
}

// Esc pressed as "Abrir" starts stops the reading of files whose look-aheads reach far: the reading
// asks its stop check within milliseconds of work, where before it walked on for seconds (the
// 3 MB of spaced names) or tens of seconds (the remarks) with no check (bench_adif_reader).
TEST_F(ImportWindow, EscStopsTheReadingOfFilesWhoseLookAheadsReachFar) {
  for (const FarLook shape : {FarLook::SpacedNames, FarLook::RemarksIntoOneText, FarLook::RemarksIntoOneWord}) {
    SCOPED_TRACE(int(shape));
    const QString path = writeFarLookFile(dir.path(), shape);
    qint64 now = 0;
    form().WorkClock = [&] { return now += 60; };  // every stop check is due
    postEsc();
    dialogs.queueMsgAnswer(vbYes);
    QElapsedTimer clock;
    clock.start();
    open(path);
    const qint64 ms = clock.elapsed();
    form().WorkClock = {};
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
    EXPECT_EQ(count("Tabla3"), 0);
    EXPECT_FALSE(form().ImportBusy);
    EXPECT_TRUE(form().Command1->isEnabled());
    EXPECT_TRUE(form().Label8->isHidden());
    // A bound no loaded machine comes near: the whole "Abrir" takes well under a second.
    EXPECT_LT(ms, 5000);
    dialogs.messages.clear();
  }
}

// "Abrir" asks every record without a QSO's field whether a value quotes QSOs; a remark holding the
// 3 MB of names with a blank inside is not looked past name by name (before, each was: seconds
// after the reading, with no Esc).
TEST_F(ImportWindow, ARemarkQuotingSpacedNamesIsNotLookedPast) {
  QFile spaced(writeFarLookFile(dir.path(), FarLook::SpacedNames));
  ASSERT_TRUE(spaced.open(QIODevice::ReadOnly));
  const QByteArray all = spaced.readAll();
  const QByteArray names = all.mid(all.indexOf("<EOR>\r\n") + 7);
  const QString path = dir.path() + "/quoting.adi";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<COMMENT:" + QByteArray::number(names.size()) + '>' + names + "<EOR>\r\n");
  f.close();
  QElapsedTimer clock;
  clock.start();
  open(path);
  EXPECT_LT(clock.elapsed(), 5000);  // well under a second
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"El Archivo quoting.adi no tiene QSOss!"});
  EXPECT_FALSE(form().ImportBusy);
}

// Keyboard only: Enter presses the focused button; in a box it presses none.
TEST_F(ImportWindow, EnterPressesTheFocusedButton) {
  form().show();
  form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  const testenv::EnterSweep sweep = testenv::SweepEnterKeys(&form());
  EXPECT_FALSE(sweep.pressed.isEmpty());
  EXPECT_TRUE(sweep.notPressed.isEmpty()) << sweep.notPressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.pressedFromBoxes.isEmpty()) << sweep.pressedFromBoxes.join(", ").toStdString();
}
