#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "common/enter_sweep.h"
#include "common/damaged_database.h"
#include "common/file_faults.h"
#include "dialogs/qso_editor_window.h"
#include "dialogs/qso_editor.h"
#include "dialogs/settings_dialog.h"
#include "online/search_upload.h"
#include "platform/form_registry.h"
#include "search_export/search_window.h"
#include "platform/text_file.h"
#include "search_export/window_fixture.h"
#include "store/database.h"

using namespace search_export;
using setest::MakeQso;

namespace {

class Form6Test : public ::testing::Test, public setest::WindowFixture {
 protected:
  void AddSample() {
    add({{"Nombre Log", "Log inicial"}});
    ids << add(MakeQso("LU1AA", "31/12/2024", "23:59:00", {{"Obs", QString::fromUtf8("Feliz año")}}));
    ids << add(MakeQso("EA1DD", "02/01/2025", "00:10", {{"Modo", "CW"}, {"Banda", "20m"}, {"SOTA", "EA/CT-001"}}));
    ids << add(MakeQso("LU2BB", "15/06/2024", "12:00", {{"Nombre_Sat", "SO-50"}, {"Banda", "2m"}, {"LdA", "2"}}));
  }
  Form6& Open() {
    OpenSearchWindow();
    return platform::SingleForm<Form6>();
  }
  static QStringList Column(const Form6& f, int col) {
    QStringList out;
    for (const auto& r : f.ResultRows()) out << r.cellText(col);
    return out;
  }
  QList<int64_t> ids;
};

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(Form6Test, EmptyLogBookDoesNotOpen) {
  add({{"Nombre Log", "Log inicial"}});
  add(MakeQso("LU1AA", "01/01/2025", "10:00", {{"Modo", ""}}));
  OpenSearchWindow();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"No hay QSOs para exportar!"});
  EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);
  EXPECT_TRUE(logListVisible);
  EXPECT_EQ(progress.value(progress.size() - 1), QString());  // the progress text does not stay
  EXPECT_FALSE(platform::SingleForm<Form6>().isVisible());
}

TEST_F(Form6Test, OpeningListsTheLogBookNewestFirst) {
  AddSample();
  logName = "Log, con 3 amigos";  // a name with ", con" opens like any other
  store::Db().exec("UPDATE Tabla1 SET [Nombre Log]='Log, con 3 amigos'");
  Form6& f = Open();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle(), QString("Exportar ..."));
  EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(logListVisible);
  EXPECT_EQ(Column(f, kColEstacion), (QStringList{"EA1DD", "LU1AA", "LU2BB"}));
  EXPECT_EQ(Column(f, kColIndice), (QStringList{"nombre1", "nombre1", "nombre1"}));
  EXPECT_EQ(Column(f, kColSota), (QStringList{"EA/CT-001", "", ""}));
  EXPECT_EQ(f.Label6->text(), QString("3"));
  EXPECT_TRUE(f.Command1->isEnabled() && f.Command6->isEnabled() && f.Command8->isEnabled());
  EXPECT_FALSE(f.Command4->isEnabled());
  EXPECT_TRUE(f.ListView2->isColumnHidden(kColIndice) && f.ListView2->isColumnHidden(kColId));
  EXPECT_EQ(f.ListView2->model()->headerData(kColHora, Qt::Horizontal).toString(), QString("Hora UTC"));

  // Closing reloads the main list from its first page and discards the window.
  f.close();
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(logListVisible);
}

TEST_F(Form6Test, OpeningHoldsMoreRowsThanA16BitCounter) {
  addAll(33000, [](int i) {
    return MakeQso(QStringLiteral("LU%1AA").arg(i), QStringLiteral("%1/01/2024").arg(1 + i % 28, 2, 10, QChar('0')), "10:00");
  });
  Form6& f = Open();
  EXPECT_EQ(f.ResultCount(), 33000);
  EXPECT_EQ(f.Label6->text(), QString("33000"));
  EXPECT_EQ(f.ListView2->model()->rowCount(), 33000);
}

TEST_F(Form6Test, FilterFieldRules) {
  AddSample();
  Form6& f = Open();
  // Band completion when the box is left.
  struct Band { const char* typed; const char* left; };
  for (const Band& b : {Band{"40", "40M"}, Band{" 2m ", "2M"}, Band{"70cm", "70CM"}, Band{"", ""}}) {
    f.Text7->setText(b.typed);
    f.Text7_LostFocus();
    EXPECT_EQ(f.Text7->text(), QString(b.left)) << b.typed;
  }
  // Date boxes: a text that is no date is refused with the text kept; blank is not tested.
  f.Text1->setText("32/13/2024");
  f.Text1_LostFocus();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Error en el formato de fecha!"});
  EXPECT_EQ(dialogs.messages[0].style, platform::vbCritical);
  EXPECT_EQ(f.Text1->text(), QString("32/13/2024"));
  f.Text2->setText("  ");
  f.Text2_LostFocus();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  f.Text1->clear();
  f.Text2->clear();

  // "Solo Argentinos" wakes the options and the flag; the selection stays.
  f.Check2->setChecked(true);
  EXPECT_TRUE(f.Option3->isEnabled() && f.Option4->isEnabled() && f.Image1->isVisibleTo(&f));
  f.Option3->setChecked(true);
  f.Check2->setChecked(false);
  EXPECT_FALSE(f.Option3->isEnabled() || f.Image1->isVisibleTo(&f));
  EXPECT_TRUE(f.Option3->isChecked());
  EXPECT_FALSE(f.Command4->isEnabled());

  // Satellite: the icon blinks while ticked, shows steadily after.
  f.Check1->setChecked(true);
  EXPECT_TRUE(f.Timer1->isActive());
  f.Check1->setChecked(false);
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_TRUE(f.Image2->isVisibleTo(&f));

  // A reference tick enables "Borrar Filtros" and unticking it does not disable it again.
  f.S2S->setChecked(true);
  EXPECT_TRUE(f.Command4->isEnabled());
  QTest::keyClicks(f.Text5, "x");
  f.Text5->clear();
  EXPECT_TRUE(f.Command4->isEnabled());
  f.S2S->setChecked(false);
  EXPECT_TRUE(f.Command4->isEnabled());
  f.Text6->setText("a");
  f.Text6->clear();
  EXPECT_FALSE(f.Command4->isEnabled());

  // Keystroke filters: callsign patterns in capitals with "*", dates with digits and "/".
  f.Text5->setFocus();
  QTest::keyClicks(f.Text5, "lu-");
  QKeyEvent enye(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ñ"));
  QApplication::sendEvent(f.Text5, &enye);
  QTest::keyClicks(f.Text5, " *?/1");
  EXPECT_EQ(f.Text5->text(), QString("LU*?/1"));
  QTest::keyClicks(f.Text1, "3a1.12/2024");
  EXPECT_EQ(f.Text1->text(), QString("3112/2024"));
}

TEST_F(Form6Test, SearchByEnterAndClearFilters) {
  AddSample();
  Form6& f = Open();
  f.Text5->setFocus();
  QTest::keyClicks(f.Text5, "lu*");
  QTest::keyClick(f.Text5, Qt::Key_Return);
  EXPECT_EQ(Column(f, kColEstacion), (QStringList{"LU2BB", "LU1AA"}));  // oldest first
  EXPECT_EQ(f.Label6->text(), QString("2"));
  EXPECT_TRUE(f.ListView2->isVisibleTo(&f));
  EXPECT_FALSE(f.Label13->isVisibleTo(&f));

  // Remarks match anywhere, accented letters ignoring case.
  f.Text5->clear();
  f.Text8->setText(QString::fromUtf8("AÑO"));
  f.Command3_Click();
  EXPECT_EQ(Column(f, kColEstacion), QStringList{"LU1AA"});

  // A search with no result disables the export and the uploads.
  f.Text8->setText("nada de esto");
  f.Command3_Click();
  EXPECT_EQ(f.Label6->text(), QString("0"));
  EXPECT_FALSE(f.Command1->isEnabled() || f.Command6->isEnabled() || f.Command8->isEnabled());

  f.Command4_Click();
  EXPECT_EQ(f.Text8->text(), QString());
  EXPECT_EQ(Column(f, kColEstacion), (QStringList{"LU2BB", "LU1AA", "EA1DD"}));
  EXPECT_TRUE(f.Command1->isEnabled());
}

TEST_F(Form6Test, BadDateEndsTheSearchAndASecondSearchIsIgnored) {
  AddSample();
  Form6& f = Open();
  f.Text1->setText("1?/01/2025");
  int nested = 0;
  platform::SetMsgBoxResponder([&](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    ++nested;
    f.Command3_Click();  // Enter pressed again while the warning is up
    return int(platform::vbOK);
  });
  f.Command3_Click();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"1?/01/2025\r\nformato de fecha no válido!"});
  EXPECT_EQ(f.Label6->text(), QString("?"));
  EXPECT_FALSE(f.ListView2->isVisibleTo(&f));
  EXPECT_FALSE(f.Command1->isEnabled());
  EXPECT_EQ(f.ResultCount(), 0);
}

TEST_F(Form6Test, HeaderClicksAlternateTheOrder) {
  AddSample();
  Form6& f = Open();
  f.ListView2_ColumnClick(kColEstacion + 1);
  EXPECT_EQ(Column(f, kColEstacion), (QStringList{"LU2BB", "LU1AA", "EA1DD"}));  // first click: descending
  f.ListView2_ColumnClick(kColEstacion + 1);
  EXPECT_EQ(Column(f, kColEstacion), (QStringList{"EA1DD", "LU1AA", "LU2BB"}));
  f.ListView2_ColumnClick(kColId + 1);  // the ID header sorts by Banda, and keeps alternating
  EXPECT_EQ(Column(f, kColBanda), (QStringList{"40m", "2m", "20m"}));
  // The header of the list view drives the same handler.
  emit f.ListView2->header()->sectionClicked(kColBanda);
  EXPECT_EQ(Column(f, kColBanda), (QStringList{"20m", "2m", "40m"}));
}

TEST_F(Form6Test, SelectionFollowsItsQsoThroughASort) {
  AddSample();
  Form6& f = Open();
  const int64_t chosen = f.ResultRows()[0].id;  // EA1DD, first before the sort, last after it
  f.ListView2->setCurrentIndex(f.Model()->index(0, kColEstacion));
  for (int click = 0; click < 2; ++click) {
    f.ListView2_ColumnClick(kColEstacion + 1);
    const QModelIndex current = f.ListView2->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(f.ResultRows()[size_t(current.row())].id, chosen) << "click " << click;
    const QModelIndexList selected = f.ListView2->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), current.row());
  }
  EXPECT_EQ(f.ListView2->currentIndex().row(), 0);  // ascending again: EA1DD on top
  // The double click opens the QSO that stays highlighted.
  std::vector<int64_t> opened;
  MainLink().openInEditor = [&](const SearchResultRow& r) {
    opened.push_back(r.id);
    return true;
  };
  f.ListView2_ColumnClick(kColEstacion + 1);
  f.ListView2_DblClick();
  EXPECT_EQ(opened, std::vector<int64_t>{chosen});
}

TEST_F(Form6Test, ActionButtonsExistOnceAndTakeTheirTurnInTheTabChain) {
  AddSample();
  Form6& f = Open();
  for (const char* name : {"Command1", "Command6", "Command8"}) {
    const auto found = f.findChildren<QToolButton*>(QString::fromLatin1(name));
    ASSERT_EQ(found.size(), 1) << name;
    EXPECT_TRUE(found[0]->isVisibleTo(&f)) << name;
  }
  EXPECT_EQ(f.Command1->text(), QString("Exportar ADIF"));
  EXPECT_EQ(f.Command6->text(), QString("Subir a LdA"));
  EXPECT_EQ(f.Command8->text(), QString("Subir a eQSL"));
  // Tab from "Todos" goes through the three action buttons to "Buscar".
  QList<QWidget*> chain;
  for (QWidget* w = f.Option4->nextInFocusChain(); chain.size() < 4; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) chain << w;
  EXPECT_EQ(chain, (QList<QWidget*>{f.Command1, f.Command6, f.Command8, f.Command3}));
}

TEST_F(Form6Test, ExportWritesTheListAsShown) {
  AddSample();
  Form6& f = Open();
  f.Text7->setText("2M");
  f.Command4->setEnabled(true);
  f.Command4_Click();
  f.ListView2_ColumnClick(kColEstacion + 1);  // descending: LU2BB, LU1AA, EA1DD
  const QString path = folder.file("salida");  // used as typed, no extension added
  dialogs.queueMsgAnswer(platform::vbYes);     // COMMENT as QSLMSG
  dialogs.queueFile(path);
  dialogs.queueMsgAnswer(platform::vbYes);     // view it
  // The main list is whole under the "Guardado!" question, the window that hid it gone.
  bool listUnderSaved = false;
  dialogs.onMessage = [&](const platform::MsgBoxCall& c) {
    if (c.text.contains("Guardado!")) listUnderSaved = logListVisible;
  };
  f.Command1_Click();
  EXPECT_TRUE(listUnderSaved);

  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, QString("Desea usar el campo COMMENT como QSLMSG?"));
  EXPECT_EQ(dialogs.messages[0].style, platform::vbQuestion | platform::vbYesNo);
  EXPECT_EQ(dialogs.messages[1].text, path + "\r\nGuardado!\r\n\r\nDesea verlo?");
  EXPECT_EQ(dialogs.messages[1].style, platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2);
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, QString("Exportar a ADIF ..."));
  EXPECT_EQ(dialogs.fileDialogs[0].filter, QString("ADIF (*.adi)"));
  ASSERT_EQ(dialogs.shellCalls.size(), 1u);
  EXPECT_EQ(dialogs.shellCalls[0].args, QStringList{path});
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(logListVisible);
  EXPECT_EQ(reloads, 0);  // hidden, not closed

  const QByteArray expected =
      "<PROGRAMID:17>Rev Ureve Dorudiz\r\n<PROGRAMVERSION:6>2.1.28\r\n<ADIF_VER:4>3.04\r\n"
      "<CREATED_TIMESTAMP:15>20250102 030405\r\n<EOH>\r\n"
      "<STATION_CALLSIGN:5>Q1AAA<CALL:5>LU2BB<MODE:3>SSB<BAND:2>2m<FREQ:5>7.100<QSO_DATE:8>20240615"
      "<TIME_ON:4>1200<RST_SENT:2>59<RST_RCVD:2>57<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<BAND_RX:4>70cm<EOR>\r\n"
      "<STATION_CALLSIGN:5>Q1AAA<CALL:5>LU1AA<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20241231"
      "<TIME_ON:4>2359<RST_SENT:2>59<RST_RCVD:2>57<COMMENT:9>Feliz a\xF1o<QSLMSG:9>Feliz a\xF1o<EOR>\r\n"
      "<STATION_CALLSIGN:5>Q1AAA<CALL:5>EA1DD<MODE:2>CW<BAND:3>20m<FREQ:5>7.100<QSO_DATE:8>20250102"
      "<TIME_ON:4>0010<RST_SENT:2>59<RST_RCVD:2>57<SOTA_REF:9>EA/CT-001<EOR>\r\n"
      "<EOF>\r\n";
  EXPECT_EQ(ReadFile(path), expected);

  // The next opening reuses the hidden window with its filters, and the date boxes start empty.
  f.Text5->setText("EA*");
  f.Text1->setText("01/01/2024");
  Form6& again = Open();
  EXPECT_EQ(&again, &f);
  EXPECT_EQ(again.Text5->text(), QString("EA*"));
  EXPECT_EQ(again.Text1->text(), QString());
  EXPECT_EQ(again.ResultCount(), 3);
}

TEST_F(Form6Test, ExportQuestionsAndFailures) {
  AddSample();
  Form6& f = Open();
  const QString path = folder.file("log.adi");

  // Existing file: No keeps it and the window stays open; Yes replaces it.
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("viejo");
  }
  dialogs.queueMsgAnswer(platform::vbNo);
  dialogs.queueFile(path);
  f.Command1_Click();
  EXPECT_EQ(dialogs.messages.back().text, "El archivo \r\n" + path + "\r\nya existe!\r\n\r\nsobregraba?");
  EXPECT_EQ(dialogs.messages.back().style, platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2);
  EXPECT_EQ(ReadFile(path), QByteArray("viejo"));
  EXPECT_TRUE(f.isVisible());

  dialogs.messages.clear();
  dialogs.queueFile(path);
  dialogs.queueMsgAnswer(platform::vbNo);
  dialogs.queueMsgAnswer(platform::vbYes);
  f.Command1_Click();
  EXPECT_TRUE(ReadFile(path).startsWith("<PROGRAMID:17>"));
  EXPECT_FALSE(ReadFile(path).contains("QSLMSG"));
  EXPECT_EQ(dialogs.messages.size(), 3u);  // QSLMSG, overwrite, Guardado!
  EXPECT_TRUE(dialogs.shellCalls.empty());  // Guardado! answered with its default, No

  // A row whose date is no date is left out and named by date, time and callsign; every other
  // QSO is in the file.
  f.ShowModal();
  store::Db().exec("UPDATE Tabla1 SET Fecha='sin fecha' WHERE Estacion='LU1AA'");
  f.Command4_Click();
  const int rows = f.ResultCount();
  QString badTime;
  for (int i = 0; i < rows; ++i)
    if (f.ResultRows()[size_t(i)].cellText(kColEstacion) == "LU1AA") badTime = f.ResultRows()[size_t(i)].cellText(kColHora);
  dialogs.messages.clear();
  const QString badPath = folder.file("mala.adi");
  dialogs.queueFile(badPath);
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 3u);  // QSLMSG, the refused QSO, Guardado!
  EXPECT_EQ(dialogs.messages[1].text,
            badPath + QString::fromUtf8("\r\nSe exportaron %1 QSOs. Este QSO no se exportó porque no se podría importar:\r\n"
                                        "\r\n   LU1AA sin/fecha ").arg(rows - 1) + badTime +
                QString::fromUtf8(": no se exporta, fecha no válida"));
  EXPECT_EQ(dialogs.messages[1].style, platform::vbExclamation);
  EXPECT_EQ(ReadFile(badPath).count("<EOR>"), rows - 1);
  EXPECT_FALSE(ReadFile(badPath).contains("LU1AA"));
  EXPECT_TRUE(ReadFile(badPath).endsWith("<EOF>\r\n"));

  // No row with a date at all: no file, and the reason.
  f.ShowModal();
  store::Db().exec("UPDATE Tabla1 SET Fecha='nunca'");
  f.Command4_Click();
  dialogs.messages.clear();
  const QString nonePath = folder.file("ninguna.adi");
  dialogs.queueFile(nonePath);
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(nonePath + QString::fromUtf8("\r\nNo se guardó el archivo: ningún QSO se podría importar.\r\n\r\n   ")));
  EXPECT_TRUE(dialogs.messages[1].text.contains(QString::fromUtf8(" nunca ")));
  EXPECT_EQ(dialogs.messages[1].style, platform::vbCritical);
  EXPECT_FALSE(QFile::exists(nonePath));
  EXPECT_TRUE(f.isVisible());

  // A file that cannot be created is reported, never "Guardado!".
  store::Db().exec("UPDATE Tabla1 SET Fecha='01/01/2024'");
  f.Command4_Click();
  dialogs.messages.clear();
  dialogs.queueFile(folder.file("no/existe/x.adi"));
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(folder.file("no/existe/x.adi") + "\r\nNo se pudo guardar el archivo: "));
  EXPECT_TRUE(f.isVisible());

  // A disk that fills up: the earlier file stays as it was and the user is told why.
  const QString old = folder.file("viejo.adi");
  ASSERT_TRUE(platform::WriteFileAtomically(old, "viejo"));
  for (const auto step : {platform::FileStep::Write, platform::FileStep::Close}) {
    testenv::FailingWrites full(QStringLiteral("viejo.adi"), step, ENOSPC);
    dialogs.messages.clear();
    dialogs.queueFile(old);
    dialogs.queueMsgAnswer(platform::vbNo);   // COMMENT as QSLMSG
    dialogs.queueMsgAnswer(platform::vbYes);  // overwrite
    f.Command1_Click();
    EXPECT_EQ(dialogs.messages.back().text, old + "\r\nNo se pudo guardar el archivo: No queda espacio en el disco");
    EXPECT_EQ(*platform::ReadFileBytes(old), "viejo");
  }

  // An empty list: the question first, then the warning, and no dialog.
  f.Text5->setText("ZZ9ZZ");
  f.Command3_Click();
  dialogs.messages.clear();
  dialogs.fileDialogs.clear();
  f.Command1_Click();
  EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Desea usar el campo COMMENT como QSLMSG?", "No hay QSOs para exportar!"}));
  EXPECT_TRUE(dialogs.fileDialogs.empty());
}

TEST_F(Form6Test, RowRefreshAfterEditOrDelete) {
  addAll(12000, [](int i) { return MakeQso(QStringLiteral("LU%1AA").arg(i), "01/02/2024", "10:00"); });
  Form6& f = Open();
  // The opening lists newest first with equal dates in the database's order; take rows far down.
  const SearchResultRow deep = f.ResultRows()[11500];
  const SearchResultRow other = f.ResultRows()[11000];
  f.Text1->setText("01/01/2024");

  store::Db().exec(QStringLiteral("UPDATE Tabla1 SET Obs='nuevo', LdA='', Estacion='' WHERE id=%1").arg(deep.id));
  f.RefreshSearchRow(deep.id);
  EXPECT_EQ(f.ResultCount(), 12000);  // a QSO stored with an empty callsign stays
  EXPECT_EQ(f.ResultRows()[11500].cellText(kColObs), QString("nuevo"));
  EXPECT_EQ(f.ResultRows()[11500].cellText(kColEstacion), QString());
  EXPECT_EQ(f.ResultRows()[11500].cellText(kColIndice), QString("nombre1"));
  EXPECT_EQ(f.Text1->text(), QString());  // the date filters are emptied
  EXPECT_EQ(f.Label6->text(), QString("12000"));

  store::Db().exec(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(other.id));
  RefreshSearchRow(other.id);
  EXPECT_EQ(f.ResultCount(), 11999);
  EXPECT_EQ(f.Label6->text(), QString("11999"));
  EXPECT_EQ(f.Model()->findId(other.id), -1);
  EXPECT_TRUE(f.ListView2->isVisibleTo(&f));
  EXPECT_FALSE(f.Label13->isVisibleTo(&f));
}

TEST_F(Form6Test, DoubleClickOpensTheSelectedRow) {
  AddSample();
  Form6& f = Open();
  std::vector<int64_t> opened;
  MainLink().openInEditor = [&](const SearchResultRow& r) {
    opened.push_back(r.id);
    return true;
  };
  f.ListView2_DblClick();  // nothing selected: nothing opens
  EXPECT_TRUE(opened.empty());
  f.ListView2->setCurrentIndex(f.Model()->index(1, kColEstacion));
  f.ListView2_DblClick();
  EXPECT_EQ(opened, std::vector<int64_t>{f.ResultRows()[1].id});
  // Enter on the selected row does what the double-click does, and starts no search.
  f.ListView2->setCurrentIndex(f.Model()->index(2, kColEstacion));
  f.ListView2->setFocus();
  QTest::keyClick(f.ListView2, Qt::Key_Return);
  EXPECT_EQ(opened, (std::vector<int64_t>{f.ResultRows()[1].id, f.ResultRows()[2].id}));
  EXPECT_EQ(f.Label6->text(), QString("3"));
}

// Enter on a focused button presses it; in a filter box or a check box it still searches.
TEST_F(Form6Test, EnterPressesTheFocusedButtonAndEscCloses) {
  AddSample();
  Form6& f = Open();
  const testenv::EnterSweep sweep = testenv::SweepEnterKeys(&f);
  // Buscar, Exportar ADIF, Subir a LdA, Subir a eQSL ("Borrar Filtros" is off without filters).
  EXPECT_EQ(sweep.pressed.size(), 4) << sweep.pressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.notPressed.isEmpty()) << sweep.notPressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.pressedFromBoxes.isEmpty()) << sweep.pressedFromBoxes.join(", ").toStdString();
  QTRY_COMPARE(f.Label6->text(), QString("3"));  // the boxes' Enter searched

  // Esc from any control closes the window, which reloads the main list.
  f.Text5->setFocus();
  QTest::keyClick(f.Text5, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(logListVisible);
}

TEST_F(Form6Test, EditorOpenedFromTheListRefreshesItsRow) {
  AddSample();
  Form6& f = Open();
  const int at = 1;
  const int64_t id = f.ResultRows()[at].id;
  f.ListView2->setCurrentIndex(f.Model()->index(at, kColEstacion));

  // Save: the editor writes the QSO, then the search window re-reads its row in place.
  QTimer::singleShot(0, [] {
    auto& editor = platform::SingleForm<dialogs::Form5>();
    EXPECT_EQ(dialogs::EditorContract().EditCallerForm, QString("Form6"));
    editor.Text8->setText("corregido");
    editor.Command1_Click();
  });
  f.ListView2_DblClick();
  EXPECT_EQ(f.ResultRows()[at].id, id);
  EXPECT_EQ(f.ResultRows()[at].cellText(kColObs), QString("corregido"));
  EXPECT_EQ(f.ResultCount(), 3);

  // Delete, answered Yes: the row leaves the list.
  dialogs.queueMsgAnswer(platform::vbYes);
  QTimer::singleShot(0, [] { platform::SingleForm<dialogs::Form5>().Command2_Click(); });
  f.ListView2_DblClick();
  EXPECT_EQ(f.Model()->findId(id), -1);
  EXPECT_EQ(f.ResultCount(), 2);
  EXPECT_EQ(f.Label6->text(), QString("2"));
}

TEST_F(Form6Test, ClickingBuscarLeavesTheBandBoxFirst) {
  AddSample();
  Form6& f = Open();
  QApplication::setActiveWindow(&f);
  f.Text7->setFocus();
  QTest::keyClicks(f.Text7, "20");
  QTest::mouseClick(f.Command3, Qt::LeftButton);
  EXPECT_EQ(f.Text7->text(), QString("20M"));
  EXPECT_EQ(Column(f, kColEstacion), QStringList{"EA1DD"});
}

// A file damaged on the disk under the open window: a header click and the provinces grid of the
// results say that the log could not be read, as the window's other reads do, and leave the list,
// its order and the next click's direction as they were.
TEST_F(Form6Test, ADamagedFileLeavesTheListAsItWas) {
  AddSample();
  for (int i = 0; i < 300; ++i) add(MakeQso(QStringLiteral("EA%1ZZ").arg(i), "01/03/2024", "10:00"));
  Form6& f = Open();
  const auto order = [&f] {
    std::vector<int64_t> out;
    for (int i = 0; i < f.ResultCount(); ++i) out.push_back(f.Model()->idAt(i));
    return out;
  };
  store::CloseDb();
  const QString good = folder.file("sano.mdb");
  ASSERT_TRUE(QFile::copy(store::DatabasePath(), good));
  ASSERT_GT(testenv::DamageDatabasePages(store::DatabasePath()), 2);
  const QString told = QStringLiteral("No se pudo leer la base de datos:\r\nEl archivo ") + store::DatabasePath() +
                       QString::fromUtf8(" no es una base de datos o está dañado.");
  // The grid button runs "Borrar Filtros" first, whose search finds the ids in the dates' index,
  // which is whole (the list is then the search's), then reads every row for the grid.
  struct Action {
    const char* name;
    std::function<void()> act;
    bool keepsOrder;
  };
  const Action actions[] = {
      {"provinces grid", [&] { f.Command5->click(); }, false},
      {"header click", [&] { emit f.ListView2->header()->sectionClicked(kColObs); }, true},
      {"header click again", [&] { emit f.ListView2->header()->sectionClicked(kColRSe); }, true},
  };
  std::vector<int64_t> before;
  for (const auto& [name, act, keepsOrder] : actions) {
    before = order();
    dialogs.messages.clear();
    act();
    ASSERT_FALSE(dialogs.messages.empty()) << name;
    EXPECT_EQ(dialogs.messages.back().text, told) << name;
    EXPECT_EQ(dialogs.messages.back().style, platform::vbCritical) << name;
    if (keepsOrder) EXPECT_EQ(order(), before) << name;
    EXPECT_EQ(f.ResultCount(), int(before.size())) << name;
    EXPECT_TRUE(f.Command5->isEnabled()) << name;
    EXPECT_TRUE(f.ListView2->isVisible()) << name;
    EXPECT_EQ(f.Label6->text(), QString::number(before.size())) << name;
  }
  // An upload reads every row it sends before it sends any.
  auto& settings = platform::SingleForm<dialogs::Form2>();
  settings.Text8->setText(QStringLiteral("usuario"));
  settings.Text7->setText(QStringLiteral("clave"));
  dialogs.messages.clear();
  dialogs.queueMsgAnswer(platform::vbOK);   // more than 50 QSOs: go on
  dialogs.queueMsgAnswer(platform::vbNo);   // COMMENT as QSLMSG: no
  f.Command6->click();
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages.back().text, told);
  EXPECT_FALSE(online::UploadRunning());
  EXPECT_TRUE(f.Command6->isEnabled());
  // The file whole again: the same list, and the first click that works sorts descending.
  store::CloseDb();
  QFile::remove(store::DatabasePath());
  ASSERT_TRUE(QFile::copy(good, store::DatabasePath()));
  f.ListView2_ColumnClick(kColEstacion + 1);
  EXPECT_EQ(f.ResultCount(), int(before.size()));
  EXPECT_EQ(Column(f, kColEstacion).first(), QStringLiteral("LU2BB"));
}
