// The contest window's file commands and the two windows, with scripted dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "common/closed_list_sweep.h"
#include "contest_exchange/contest_commands.h"
#include "contest_exchange/contest_analysis_window.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "contest_fixture.h"
#include "platform/form_registry.h"
#include "platform/screen_fit.h"
#include "platform/text_file.h"

using namespace contest_exchange;
using cxtest::qso;

namespace {

// Each test starts with one contest of two contacts, a fixed clock and scripted dialogs in place
// of real ones. The contact of 1405 is stored before that of 1300 on purpose: the Cabrillo export
// must sort by time, while the ADIF file starts with the one stored first.
class Commands : public cxtest::DbTest {
 protected:
  void SetUp() override {
    // The ADIF header carries the time of writing, so it can be compared only with a fixed clock:
    // this value gives "20240316 090507".
    SetUtcNowSource([] { return QDateTime(QDate(2024, 3, 16), QTime(9, 5, 7), Qt::UTC); });
    cxtest::addHeader("Aniversario");
    cxtest::addQso("Aniversario", qso("SSB", "40m", "LU2DEF", "20240315", "1405", "001", "017"));
    cxtest::addQso("Aniversario", qso("CW", "2m", "LU3GHI", "20240315", "1300", "002", "018"));
  }
  void TearDown() override {
    // The forms are single instances that outlive a test, so they are reset to keep texts and
    // choices from reaching the next one. This happens before the base class takes down what it
    // set up.
    platform::ResetAllForms();
    SetUtcNowSource(nullptr);
    cxtest::DbTest::TearDown();
  }
  // Reads without text translation, so line ends and the encoding are compared as stored. A file
  // that cannot be opened reads as empty.
  QByteArray bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Runs `action` on the header dialog once it is shown by the export.
  void exportWith(std::function<void(Form9&)> action) {
    // Must be queued before the export starts: ExportCabrillo returns only when its dialog is
    // closed, and the timer fires inside the dialog's event loop. The action is copied into the
    // lambda.
    QTimer::singleShot(0, [action] {
      Form9& f = platform::SingleForm<Form9>();
      action(f);
      // A dialog left open by the action is closed here; otherwise the export would not return and
      // the test would hang.
      if (f.isVisible()) f.reject();
    });
    ExportCabrillo("Aniversario", "LU1ABC");
  }
  // Answers are used up in the order they were queued, and a file dialog with no file queued
  // counts as cancelled. The titles and messages shown are recorded for the checks.
  testenv::ScriptedDialogs dialogs;
};

// In time order, the reverse of the order in SetUp. The blanks at the end belong to the line and
// are part of the byte comparison.
const char kQso1[] = "QSO:   144 CW 2024-03-15 1300 LU1ABC        599 002    LU3GHI        599 018   ";
const char kQso2[] = "QSO:  7000 PH 2024-03-15 1405 LU1ABC         59 001    LU2DEF         59 017   ";

// The header dialog's category lists change only by a choice in the open list ("MULTI-OP" opens
// the operators' box).
TEST_F(Commands, KeysAndWheelOverAClosedHeaderListChangeNothing) {
  Form9& f = platform::SingleForm<Form9>();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // The function passed in reports whether the operators' box is enabled, so the sweep also
  // notices a side effect of a choice, not only a changed list.
  const testenv::ClosedListSweep sweep = testenv::SweepClosedLists(&f, [&f] { return QString::number(f.Text9->isEnabled()); });
  // The dialog has five category lists. Without this count a sweep that found no list would pass.
  EXPECT_EQ(sweep.swept.size(), 5) << sweep.swept.join(' ').toStdString();
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
}

}  // namespace

TEST_F(Commands, CabrilloDialogIsFilledAndWritesOneHeaderAfterACancelledSave) {
  const QString target = folder.file("aniv.log");
  exportWith([&](Form9& f) {
    EXPECT_EQ(f.windowTitle(), "Encabezado de Aniversario con 2 QSO(s)");
    EXPECT_EQ(f.Text1->text(), "LU1ABC");
    EXPECT_EQ(f.Text3->text(), "Aniversario");
    EXPECT_EQ(f.Combo1->currentText(), "SINGLE-OP");
    EXPECT_EQ(f.Combo2->currentText(), "LOW");
    EXPECT_EQ(f.Combo3->currentText(), "ALL");
    // The proposed mode is a fixed default and not read from the log, which also holds a CW
    // contact.
    EXPECT_EQ(f.Combo4->currentText(), "SSB");
    EXPECT_EQ(f.Combo5->currentText(), "CLASSIC");
    EXPECT_FALSE(f.Text9->isEnabled());
    EXPECT_EQ(f.Text2->text(), "");  // no datos.cbr yet

    // Without a name: refused, but the details are remembered already.
    f.Command1_Click();
    EXPECT_EQ(dialogs.messageTexts().value(0), "Falta su Nombre!");
    EXPECT_TRUE(QFile::exists(folder.file("datos.cbr")));

    f.Text2->setText("Juan Pérez");
    f.Text7->setText("juan@example.com");
    f.Combo1->setCurrentIndex(1);
    // The test calls the click handler itself after setting the index, because the handler is what
    // enables the operators' box.
    f.Combo1_Click();
    EXPECT_TRUE(f.Text9->isEnabled());
    f.Text9->setText("LU1ABC LU5XYZ");
    // The name is there now, so the click gets as far as the save dialog. Nothing is queued, so
    // that is cancelled, and the form stays open with its values for another try.
    f.Command1_Click();  // save dialog cancelled
    EXPECT_TRUE(f.isVisible());
    dialogs.queueFile(target);
    f.Command1_Click();
    EXPECT_FALSE(f.isVisible());
  });
  // One cancelled and one accepted dialog. The click without a name was refused before any file
  // was asked for.
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, "Exportar a Cabrillo ...");
  // The accented letter is the single byte E9, not the two bytes of UTF-8. The escape ends there
  // because the "r" after it is no hexadecimal digit; a letter from a to f would be read as part
  // of it.
  const QByteArray expected =
      "START-OF-LOG: 3.0\r\nCALLSIGN: LU1ABC\r\nCONTEST: Aniversario\r\nCATEGORY-OPERATOR: MULTI-OP\r\n"
      "CATEGORY-POWER: LOW\r\nCATEGORY-BAND: ALL\r\nCATEGORY-MODE: SSB\r\nCATEGORY-OVERLAY: CLASSIC\r\n"
      "OPERATORS: LU1ABC LU5XYZ\r\nNAME: Juan P\xE9rez\r\nADDRESS: \r\nADDRESS: \r\nADDRESS: \r\n"
      "EMAIL: juan@example.com\r\nCREATED-BY: TOLVARAN DORUDIZ 2.1.28\r\n" +
      QByteArray(kQso1) + "\r\n" + QByteArray(kQso2) + "\r\nEND-OF-LOG:\r\n";
  EXPECT_EQ(bytes(target), expected);
  EXPECT_EQ(dialogs.messageTexts().last(), target + "\r\nGuardado!\r\n\r\nDesea verlo?");
  // Five lines are remembered: name, three address lines and e-mail. Callsign, categories and
  // operators are not among them, so the next showing starts with SINGLE-OP again.
  EXPECT_EQ(platform::ReadTextLines(folder.file("datos.cbr")),
            QStringList({"Juan Pérez", "", "", "", "juan@example.com"}));

  // The next showing takes the remembered details and the defaults again.
  exportWith([&](Form9& f) {
    EXPECT_EQ(f.Text2->text(), "Juan Pérez");
    EXPECT_EQ(f.Combo1->currentText(), "SINGLE-OP");
    EXPECT_FALSE(f.Text9->isEnabled());
  });
}

TEST_F(Commands, CabrilloOverwriteNoAsksAgainAndAFailedWriteIsReported) {
  const QString existing = folder.file("old.log");
  platform::WriteTextLines(existing, {"keep"});
  // Only two of the five lines are present, so a short file must load as well. The name it
  // supplies lets the click pass the name check.
  platform::WriteTextLines(folder.file("datos.cbr"), {"Ana", "Calle 1"});
  exportWith([&](Form9& f) {
    EXPECT_EQ(f.Text2->text(), "Ana");
    EXPECT_EQ(f.Text4->text(), "Calle 1");
    // One click uses up all three answers: the existing file, No to overwriting it, then a second
    // path in a folder that does not exist. The failed write leaves the form open.
    dialogs.queueFile(existing);
    dialogs.queueMsgAnswer(platform::vbNo);
    dialogs.queueFile(folder.file("missing-dir/new.log"));
    f.Command1_Click();
    EXPECT_TRUE(f.isVisible());
  });
  EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(bytes(existing), "keep\r\n");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[0].text.endsWith("ya existe!\r\n\r\nsobregraba?"));
  EXPECT_TRUE(dialogs.messages[1].text.contains("No se pudo guardar"));
  // The style may carry button flags too, so only the bits of the critical icon are compared.
  EXPECT_EQ(dialogs.messages[1].style & platform::vbCritical, platform::vbCritical);
}

// Called without the timer, since both refusals return before the header dialog opens. With a
// dialog on screen nothing would close it.
TEST_F(Commands, CabrilloRefusals) {
  ExportCabrillo("Aniversario", "LU9ZZZ");
  ExportCabrillo("Nada", "LU1ABC");
  EXPECT_EQ(dialogs.messageTexts(), QStringList({"Error!\r\nEn el log distinta Señal Distintiva",
                                                 "No hay ningún QSO para exportar a Cabrillo!"}));
}

TEST_F(Commands, ContestAdifFileAndRefusals) {
  const QString target = folder.file("aniv.adi");
  dialogs.queueFile(target);
  ExportContestAdif("Aniversario", "LU1ABC");
  const QByteArray file = bytes(target);
  // The number in each tag is the length of its value: "Rev Ureve Dorudiz" has 17 characters, and
  // the timestamp 15 with its blank.
  EXPECT_TRUE(file.startsWith("<PROGRAMID:17>Rev Ureve Dorudiz\r\n<PROGRAMVERSION:6>2.1.28\r\n<ADIF_VER:4>3.04\r\n"
                              "<CREATED_TIMESTAMP:15>20240316 090507\r\n<EOH>\r\n<STATION_CALLSIGN:6>LU1ABC<CALL:6>LU2DEF"));
  EXPECT_TRUE(file.endsWith("<CALL:6>LU3GHI<QSO_DATE:8>20240315<TIME_ON:4>1300<MODE:2>CW<FREQ:7>144.000"
                            "<RST_SENT:3>599<STX:3>002<RST_RCVD:3>599<SRX:3>018<CONTEST_ID:11>Aniversario<EOR>\r\n"));
  EXPECT_EQ(dialogs.messageTexts().last(), target + "\r\nGuardado!\r\n\r\nDesea verlo?");

  // Another own call: nothing is written, the old file stays.
  dialogs.messages.clear();
  dialogs.queueFile(target);
  // The file from the first export exists by now, so the overwrite question comes first and is
  // answered Yes. The own call must still be checked before the file is opened for writing, or the
  // old content would be lost.
  dialogs.queueMsgAnswer(platform::vbYes);  // overwrite
  ExportContestAdif("Aniversario", "LU9ZZZ");
  EXPECT_EQ(bytes(target), file);
  EXPECT_EQ(dialogs.messageTexts().last(), "Error!\r\nEn el log distinta Señal Distintiva");

  dialogs.messages.clear();
  // Neither a contest with only its header row nor an unknown one may ask for a file name, so the
  // number of file dialogs must not grow.
  const size_t shown = dialogs.fileDialogs.size();
  cxtest::addHeader("Vacío");
  ExportContestAdif("Vacío", "LU1ABC");
  ExportContestAdif("Sin filas", "LU1ABC");
  EXPECT_EQ(dialogs.messageTexts(), QStringList({"No hay ningún QSO para exportar a ADIF!",
                                                 "No hay ningún QSO para exportar a ADIF!"}));
  EXPECT_EQ(dialogs.fileDialogs.size(), shown);
}

TEST_F(Commands, ImportLeavesTheFileUntouchedAndReportsRepeats) {
  const QString path = folder.file("ft8.log");
  // Written with bare line feeds, so an import that rewrote the file with other line ends would
  // show in the byte comparison.
  const QByteArray lf =
      "START-OF-LOG: 3.0\nQSO: 7074 FT8 2024-03-15 1405 LU1ABC -10 GF05 LU2DEF -12 FF57\n"
      "QSO: 14074 FT8 2024-03-15 1406 LU1ABC -10 GF05 EA1AA -12 IN52\nEND-OF-LOG:\n";
  {
    // The inner block closes the file, and so writes it out, before the import opens it.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(lf);
  }
  dialogs.queueFile(path);
  // Both are new, although LU2DEF on 40m is already stored: that contact is SSB and this one
  // becomes DG, and the mode is part of what makes a repeat.
  EXPECT_EQ(ImportCabrilloFt8("Aniversario", "LU1ABC", "Incremental"), 2);
  EXPECT_EQ(bytes(path), lf);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.fileDialogs.at(0).title, "Incluir Cabrillo ...");
  EXPECT_EQ(contest::ContestQsoCount("Aniversario"), 4);

  dialogs.queueFile(path);
  // The return value is the number of contacts added, so a complete repeat gives 0, and the
  // message tells it apart from an empty file.
  EXPECT_EQ(ImportCabrilloFt8("Aniversario", "LU1ABC", "Incremental"), 0);
  EXPECT_EQ(dialogs.messageTexts(), QStringList({"No se agregaron 2 QSOs por estar repetidos en " + path}));
  EXPECT_EQ(dialogs.messages[0].title, "Tolvaran te informa");
}

TEST_F(Commands, ImportRefusalsStoreNothing) {
  struct Case {
    const char* text;
    QString message;
  } cases[] = {
      {"QSO: 7074 DG 2024-03-15 1405 LU1ABC 599 1 EA1AA 599 2\r\nQSO: 7074 DG 2024-03-15 1406 LU7XX 599 1 EA2AA 599 2\r\n",
       "LU7XX no es la SD LU1ABC"},
      {"QSO: 7074 DG 2024-03-15 1405 LU1ABC 599 1 EA1AA 599 2\r\nQSO: 7074 DG 2024-03-15 1406 LU1ABC\r\n",
       "Al archivo %1\r\nle faltan demasiadas columnas!\r\nlínea 2: QSO: 7074 DG 2024-03-15 1406 LU1ABC"},
      {"START-OF-LOG: 3.0\r\nEND-OF-LOG:\r\n", "No se encontaron QSOs en el archivo %1\r\npara incluir!"},
  };
  const QString path = folder.file("in.log");
  for (const Case& c : cases) {
    dialogs.messages.clear();
    // Each case replaces the file of the one before. The close below is needed so that the import
    // reads the complete text.
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(c.text);
    f.close();
    dialogs.queueFile(path);
    EXPECT_EQ(ImportCabrilloFt8("Aniversario", "LU1ABC", "Incremental"), 0);
    // The path is filled in only where the message has a place for it, as the first one names no
    // file.
    EXPECT_EQ(dialogs.messageTexts(), QStringList({c.message.contains("%1") ? c.message.arg(path) : c.message}));
    // Still the two contacts from SetUp. In the first two cases a good line precedes the bad one,
    // and it must not be stored either.
    EXPECT_EQ(contest::ContestQsoCount("Aniversario"), 2);
  }
}

TEST_F(Commands, AnalysisWindowShrinksToASmallScreenAndKeepsItsListsUsable) {
  Form13& f = platform::SingleForm<Form13>();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // The size it takes on a 1024x600 screen: the lists still show a few lines, inside the window.
  f.resize(platform::SizeWithinScreen(f.size(), QRect(0, 0, 1024, 600)));
  // A window cannot be resized below its minimum size, so this also shows that the minimum leaves
  // room for the frame on a screen 600 high.
  EXPECT_LE(f.height() + platform::kWindowFrameRoom, 600);
  // Lets the layout place the lists for the new size before they are measured.
  QCoreApplication::processEvents();
  for (QListWidget* l : {f.List1, f.List3, f.List5}) EXPECT_GE(l->height(), 50);
  // The list's position is mapped to the form's coordinates first, since its own are relative to
  // its parent.
  EXPECT_TRUE(f.rect().contains(QRect(f.List1->mapTo(&f, QPoint(0, 0)), f.List1->size())));
  f.hide();
}

TEST_F(Commands, AnalysisWindowListsContestsWithQsosAndAnalysesOnDoubleClick) {
  cxtest::addHeader("Vacío");
  cxtest::addQso("Aniversario", qso("CW", "40m", "LU3GHI", "20240315", "1330", "003", "019"));
  // The date has seven digits, so this contact counts in the list of contests but has no usable
  // time.
  cxtest::addQso("Aniversario", qso("CW", "40m", "LU4JKL", "2024031", "1330", "004", "018"));
  Form13& f = platform::SingleForm<Form13>();
  f.Form_Activate();
  // Activated twice because the list is filled on each activation; if it were not emptied first,
  // the contest would appear twice. The contest without contacts is not listed at all.
  f.Form_Activate();
  ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
  QTreeWidgetItem* item = f.ListView1->topLevelItem(0);
  EXPECT_EQ(item->text(1), "Aniversario");
  EXPECT_EQ(item->text(2), "Incremental");
  EXPECT_EQ(item->text(3), "4");
  EXPECT_FALSE(f.Option1->isChecked());
  EXPECT_FALSE(f.Option2->isChecked());

  f.ListView1_DblClick();  // nothing selected: nothing happens
  EXPECT_EQ(f.Label13->text(), "");
  f.ListView1->setCurrentItem(item);
  f.ListView1_DblClick();
  EXPECT_EQ(f.Label13->text(), "LU1ABC");
  EXPECT_EQ(f.Label3->text(), "3");
  // The valid contacts are at 1300, 1330 and 1405. The 30 minutes equal the first gap; the 35
  // minutes of the second are not in it.
  EXPECT_EQ(f.Label4->text(), "30 min.");
  // Three valid contacts in half an hour give 6 an hour. With the undated one it would be 8.
  EXPECT_EQ(f.Label5->text(), "6 QSOs/h.");
  EXPECT_EQ(f.Label11->text(), "1");
  EXPECT_EQ(f.Label6->text(), "2");
  EXPECT_EQ(f.List1->count(), 2);
  EXPECT_EQ(f.Label10->text(), "1");
  EXPECT_EQ(f.Label9->text(), "");
  EXPECT_EQ(f.Label14->text(), "");
  EXPECT_EQ(f.Label19->text(), "1 QSO(s) con fecha u hora no válida, fuera de Tiempo y Rate");
  // The list must take another double click once the analysis is done.
  EXPECT_TRUE(f.ListView1->isEnabled());
}
