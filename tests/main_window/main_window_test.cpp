/*
 * Drives the real main window through its handlers, menu actions and key presses, and checks the
 * widgets, the shared main state, the files and the database. A typical test writes config.ini and
 * log rows, creates the window through form(), which runs the load step, and then calls
 * Timer2_Timer, which reads the settings and shows page one. Files meant for the load step must
 * therefore exist before the first form() call. Message boxes, browser calls and the end of the
 * program are caught by the fixture's dialogs and endCalls, so answers are queued before the
 * action that asks.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QImage>
#include <QLabel>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QTest>
#include <QTimeZone>

#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/state.h"
#include "main_window_fixture.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "platform/readable_rows.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/dxcc_table.h"
#include "store/stored_date.h"

namespace main_window {
namespace {

using store::ForgetQsoCounts;
using mwtest::InsertManyQsos;
using mwtest::InsertQso;
using mwtest::ProgramFileExists;
using mwtest::ReadProgramFile;
using mwtest::WriteProgramFile;

// Adds short ways to reach the window, its settings file, the list's text and the paging buttons.
// Each helper that needs the window goes through form(), so calling listColumn or buttons first
// would create it too.
class Form1Test : public mwtest::MainWindowTest {
 protected:
  // The first call in a test creates the window and runs its load step; later calls return the
  // same one.
  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    f.Timer2->stop();  // the tests run the deferred start themselves
    return f;
  }
  // The station is written in lower case and is expected back as LU1ABC, while the locator GF05tj
  // has to keep its mixed case. A failed ASSERT leaves only this helper: the calling test is
  // marked failed but runs on.
  void writeConfig(const QString& logName) {
    store::Settings s;
    s.estacion = QStringLiteral("lu1abc");
    s.operador = QStringLiteral("LW2DEF");
    s.gridLoca = QStringLiteral("GF05tj");
    s.logenUso = logName;
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
  }
  // Reads the rows now in the list, top to bottom, so at most one page of 20. Tests use column 1
  // for the row id, 2 for the station, 4 for the frequency and 8 for the date.
  QStringList listColumn(int col) {
    QStringList out;
    QTreeWidget* l = form().ListView2;
    for (int i = 0; i < l->topLevelItemCount(); ++i) out << l->topLevelItem(i)->text(col);
    return out;
  }
  // The order is: to page one, one page back, one page on, to the last page. On the first of
  // several pages this gives {false, false, true, true}.
  std::array<bool, 4> buttons() {
    Form1& f = form();
    return {f.anterior->isEnabled(), f.menos->isEnabled(), f.mas->isEnabled(), f.ultima->isEnabled()};
  }
};

// Only the load step runs here, so this pins down the window before any log is connected: the
// database file exists already, config.ini does not, and the page boxes read 0 of 0 instead of the
// 1 of 1 an empty log gives later.
TEST_F(Form1Test, LoadStepOnAFreshFolder) {
  Form1& f = form();
  EXPECT_EQ(ReadProgramFile(QStringLiteral("debug.txt")),
            (QStringList{QStringLiteral(" 1 "), QStringLiteral(" 2 "), QStringLiteral(" 3 "), QStringLiteral(" 4 ")}));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Tolvaran Dorudiz V2.1.28"));
  EXPECT_EQ(MainState().ProgramVersion, QStringLiteral("2.1.28"));
  EXPECT_FALSE(MainState().StartingUp);
  EXPECT_FALSE(MainState().FirstRunPending);
  EXPECT_FALSE(f.archivo->isEnabled());
  EXPECT_TRUE(f.ayuy->isEnabled());
  EXPECT_EQ(f.Text1->text(), QStringLiteral("650"));
  EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("SSB"));
  EXPECT_EQ(f.Combo1->count(), 8);
  EXPECT_EQ(f.mhz->currentText(), QStringLiteral("3"));
  EXPECT_EQ(f.mhz->count(), 35);
  EXPECT_EQ(f.mhz->itemText(34), QStringLiteral("439"));
  EXPECT_EQ(f.Label7->text(), QStringLiteral("80m"));
  EXPECT_EQ(f.Combo2->currentText(), QStringLiteral("80m"));
  EXPECT_EQ(f.Combo2->count(), 13);
  EXPECT_TRUE(f.Combo2->isHidden());
  EXPECT_EQ(f.Label11->text(), QStringLiteral("LU"));
  EXPECT_EQ(f.ListView2->columnCount(), 22);
  EXPECT_EQ(f.ListView2->headerItem()->text(2), QStringLiteral("Estación"));
  EXPECT_EQ(f.ListView2->headerItem()->text(21), QStringLiteral("MYSOTA"));
  // The division is between integers, so the expected width is 333 pixels.
  EXPECT_EQ(f.ListView2->columnWidth(12), 5000 / 15);
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log conn."));
  EXPECT_EQ(f.txt_pagina->text(), QStringLiteral("0"));
  EXPECT_EQ(f.txt_total->text(), QStringLiteral("0"));
  EXPECT_EQ(buttons(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_EQ(f.RSE->text(), QStringLiteral("59"));
  EXPECT_EQ(f.RSR->text(), QStringLiteral("59"));
  EXPECT_EQ(f.Text3->text(), QStringLiteral("1"));
  struct Limit {
    QLineEdit* box;
    int max;
  };
  // One loop covers all the boxes; the object name in the failure text tells which limit is off.
  for (const Limit& l : {Limit{f.Corresponsal, 15}, Limit{f.Fecha, 10}, Limit{f.Hora, 5}, Limit{f.RSE, 3},
                         Limit{f.RSR, 3}, Limit{f.Text1, 3}, Limit{f.Text2, 6}, Limit{f.Obs, 50},
                         Limit{f.SOTA, 10}, Limit{f.POTA_IN, 8}, Limit{f.MYSOTA, 10}, Limit{f.MY_POTA, 8},
                         Limit{f.Text3, 4}})
    EXPECT_EQ(l.box->maxLength(), l.max) << l.box->objectName().toStdString();
  // isHidden looks at the widget's own flag, so it tells hidden controls apart even though the
  // window has not been shown. isVisible would be false for all of them here.
  for (QWidget* hidden : std::initializer_list<QWidget*>{f.Command3, f.Command4, f.Command5, f.Command6, f.Command9,
                                                         f.Command10, f.Command11, f.Command12, f.Command16, f.Label4,
                                                         f.Text4, f.Image2, f.Frame6, f.Frame2, f.activador})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_TRUE(ProgramFileExists(QStringLiteral("base0.mdb")));
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("config.ini")));
}

// mem.ini says 7.100 on 40m, while the later cfg files say 14, 025 and CW, so 14.025 in CW has to
// win. The third line of mem.ini still counts and ticks Check1, and memqSat.cfg ticks Check2.
TEST_F(Form1Test, StateFilesAreRestoredLaterFilesWinning) {
  // The clock stands at 15:04 UTC with an offset of -3 * 3600 seconds, which makes the 12:04
  // expected in Hora below.
  platform::SetClockOverride(QDateTime(QDate(2024, 3, 9), QTime(15, 4), Qt::UTC), -3 * 3600);
  WriteProgramFile(QStringLiteral("mem.ini"),
                   {QStringLiteral("7.100"), QStringLiteral("40m"), QStringLiteral(" 1 "), QString()});
  WriteProgramFile(QStringLiteral("memMhz.cfg"), {QStringLiteral("14")});
  WriteProgramFile(QStringLiteral("memKhz.cfg"), {QStringLiteral("025")});
  WriteProgramFile(QStringLiteral("memModo.cfg"), {QStringLiteral("CW")});
  WriteProgramFile(QStringLiteral("memqSat.cfg"), {QStringLiteral(" 1 ")});
  Form1& f = form();
  // The clock is released once the window has taken its date and time; the checks below compare
  // text that is already in the boxes.
  platform::SetClockOverride(std::nullopt);
  EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("CW"));
  EXPECT_TRUE(f.Check1->isChecked());
  EXPECT_TRUE(f.Check2->isChecked());
  // Satellite mode without a satellite chosen: the locked boxes show no band at all.
  EXPECT_EQ(f.mhz->currentText(), QString());
  EXPECT_EQ(f.Text1->text(), QString());
  EXPECT_EQ(f.Label7->text(), QString());
  // Switched off, the entry shows what the state files held: 14.025 is on 20 m.
  f.Check2->setChecked(false);
  // setChecked changes the box without sending clicked, so the handler has to be called by hand
  // for the entry to come back.
  f.Check2_Click();
  EXPECT_EQ(f.mhz->currentText(), QStringLiteral("14"));
  EXPECT_EQ(f.Text1->text(), QStringLiteral("025"));
  EXPECT_EQ(f.Label7->text(), QStringLiteral("20m"));
  EXPECT_EQ(f.Fecha->text(), QStringLiteral("09/03/2024"));
  EXPECT_EQ(f.Hora->text(), QStringLiteral("12:04"));
}

// Without a dot nothing can be split off as MHz, so that choice stays at its default 3. Text1
// holds three characters and shows 710 out of 71005. The third line, 0, leaves Check1 clear.
TEST_F(Form1Test, FrequencyLineWithoutDot) {
  WriteProgramFile(QStringLiteral("mem.ini"), {QStringLiteral("71005"), QStringLiteral("40m"), QStringLiteral(" 0 ")});
  Form1& f = form();
  EXPECT_EQ(f.mhz->currentText(), QStringLiteral("3"));
  EXPECT_EQ(f.Text1->text(), QStringLiteral("710"));
  EXPECT_FALSE(f.Check1->isChecked());
}

// The date line and the blank line must not count as calls, which leaves exactly 1500. Calls are
// stored trimmed and in capitals, so " lu0abc " becomes LU0ABC, and the date between the # signs
// becomes midnight UTC of that day.
TEST_F(Form1Test, MasterListIsKeptInTheState) {
  QStringList lines = {QStringLiteral("#14/05/2024#")};
  for (int i = 0; i < 1500; ++i) lines << QStringLiteral(" lu%1abc ").arg(i);
  // Index 0 is the date line, so the blank lands in the middle of the calls, just before lu9abc;
  // reading must go on past it.
  lines.insert(10, QString());
  WriteProgramFile(QStringLiteral("master.txt"), lines);
  form();
  EXPECT_EQ(MainState().MasterCallCount, 1500);
  EXPECT_EQ(MainState().MasterCalls.size(), 1500);
  EXPECT_EQ(MainState().MasterCalls.first(), QStringLiteral("LU0ABC"));
  EXPECT_EQ(MainState().MasterFileDate, QDateTime(QDate(2024, 5, 14), QTime(0, 0), Qt::UTC));
}

// No satellite file is written beforehand, so the 16 lines read back come from the load step. With
// no remembered satellite nothing is selected, yet the uplink label already shows 70cm.
TEST_F(Form1Test, SatelliteDefaultsAndALongPrefixFile) {
  QStringList dxcc;
  // arg replaces both %1 markers with the same number, so i = 7 gives "Q7;x;Pais 7".
  for (int i = 0; i < 30000; ++i) dxcc << QStringLiteral("Q%1;x;Pais %1").arg(i);
  WriteProgramFile(QStringLiteral("dxcc.txt"), dxcc);
  Form1& f = form();
  const QStringList sats = ReadProgramFile(QStringLiteral("satelites.txt"));
  ASSERT_EQ(sats.size(), 16);
  EXPECT_EQ(sats.first(), QStringLiteral("AO-7;70cm;2m;SSB;100.4"));
  EXPECT_EQ(f.Combo3->count(), 16);
  EXPECT_EQ(f.Combo3->currentIndex(), -1);
  EXPECT_EQ(f.Subida->text(), QStringLiteral("Subida:70cm"));
  EXPECT_EQ(store::ProgramDxccTable().lines().size(), 30000);
}

// Counterpart of the previous test: with memsat.ini present before the window is created, the list
// no longer stands at index -1.
TEST_F(Form1Test, RememberedSatelliteIsChosen) {
  WriteProgramFile(QStringLiteral("memsat.ini"), {QStringLiteral("SO-50")});
  Form1& f = form();
  EXPECT_EQ(f.Combo3->currentText(), QStringLiteral("SO-50"));
}

// The log name carries an apostrophe, a comma and brackets, which would upset a query or a label
// that pasted it in carelessly. The database holds 46 rows, of which 45 belong to this log, and
// the page takes the first 20 of those.
TEST_F(Form1Test, DeferredStartLoadsSettingsAndPageOne) {
  const QString name = QStringLiteral("O'Brien, Field Day (2024)");
  writeConfig(name);
  for (int i = 0; i < 45; ++i)
    InsertQso({name, QStringLiteral("LU%1A").arg(i), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  // This name differs from the log in use only by what a sloppy match might drop, so its row must
  // be neither counted nor listed.
  InsertQso({QStringLiteral("OBrien"), QStringLiteral("OTHER"), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  Form1& f = form();
  f.Timer2_Timer();
  EXPECT_EQ(MainState().CurrentLogName, name);
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: O'Brien, Field Day (2024), con 45 QSOs"));
  EXPECT_EQ(MainState().LogQsoCount, 45);
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 20);
  EXPECT_FALSE(listColumn(2).contains(QStringLiteral("OTHER")));
  EXPECT_TRUE(f.archivo->isEnabled());
  EXPECT_EQ(f.Frame1->title(), name);
  EXPECT_EQ(f.Label2->text(), QStringLiteral("LU1ABC"));
  EXPECT_EQ(f.Label3->text(), QStringLiteral("LW2DEF"));
  EXPECT_EQ(f.Label8->text(), QStringLiteral("GF05tj"));
  EXPECT_FALSE(f.ListView2->isHidden());
  EXPECT_TRUE(f.Label9->isHidden());
  EXPECT_TRUE(f.ProgressBar1->isHidden());
}

// A log without rows still counts as page 1 of 1, so all four buttons are off. Asking for page 3
// is pulled back to page 1, and the first row stays 1 instead of becoming 41.
TEST_F(Form1Test, EmptyLogBook) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.Timer2_Timer();
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log A, con 0 QSOs"));
  EXPECT_EQ(f.txt_pagina->text(), QStringLiteral("1"));
  EXPECT_EQ(f.txt_total->text(), QStringLiteral("1"));
  EXPECT_EQ(buttons(), (std::array<bool, 4>{false, false, false, false}));
  f.Text3->setText(QStringLiteral("3"));
  f.Command8_Click();
  EXPECT_EQ(MainState().LogPageNumber, 1);
  EXPECT_EQ(MainState().LogPageFirstRow, 1);
}

TEST_F(Form1Test, DoubleClickOpensTheRowsQsoInTheEditor) {
  writeConfig(QStringLiteral("Log A"));
  InsertManyQsos(QStringLiteral("Log A"), 3);
  Form1& f = form();
  f.Timer2_Timer();
  QTreeWidgetItem* second = f.ListView2->topLevelItem(1);
  ASSERT_NE(second, nullptr);
  const QString id = second->text(1);
  QString caption;
  // The editor is modal, so the signal emitted below does not return until it closes. This zero
  // timer fires in the editor's own event loop, notes the title and closes it. If no editor
  // opened, caption would stay empty and the comparison would fail.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      caption = w->windowTitle();
      w->close();
    }
  });
  // Emitting the signal does not select the row as a real double-click would, so the current item
  // is set first.
  f.ListView2->setCurrentItem(second);
  emit f.ListView2->itemDoubleClicked(second, 2);
  EXPECT_EQ(caption, QStringLiteral("Edición de QSO #") + id);
}

// Forty-five rows make three pages starting at rows 1, 21 and 41, the last with 5 rows. The newest
// QSO comes first, so row r shows call number 45 - r: LU44X heads page 1 and LU24X heads page 2.
TEST_F(Form1Test, PagingThroughFortyFiveQsos) {
  writeConfig(QStringLiteral("Log A"));
  InsertManyQsos(QStringLiteral("Log A"), 45);
  Form1& f = form();
  f.Timer2_Timer();
  const State& s = MainState();
  EXPECT_EQ(buttons(), (std::array<bool, 4>{false, false, true, true}));
  EXPECT_EQ(listColumn(2).first(), QStringLiteral("LU44X"));
  f.mas_Click();
  EXPECT_EQ(s.LogPageNumber, 2);
  EXPECT_EQ(s.LogPageFirstRow, 21);
  EXPECT_EQ(buttons(), (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(listColumn(2).first(), QStringLiteral("LU24X"));
  EXPECT_EQ(f.txt_pagina->text(), QStringLiteral("2"));
  EXPECT_EQ(f.txt_total->text(), QStringLiteral("3"));
  f.mas_Click();
  EXPECT_EQ(s.LogPageFirstRow, 41);
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 5);
  EXPECT_EQ(buttons(), (std::array<bool, 4>{true, true, false, false}));
  // Two steps back from page 3 also prove that the buttons for going back switch off again on page
  // 1.
  f.menos_Click();
  f.menos_Click();
  EXPECT_EQ(s.LogPageNumber, 1);
  EXPECT_EQ(buttons(), (std::array<bool, 4>{false, false, true, true}));
  f.ultima_Click();
  EXPECT_EQ(s.LogPageNumber, 3);
  EXPECT_EQ(s.LogPageFirstRow, 41);
  EXPECT_EQ(listColumn(2), (QStringList{"LU4X", "LU3X", "LU2X", "LU1X", "LU0X"}));
  f.anterior_Click();
  EXPECT_EQ(s.LogPageFirstRow, 1);

  // "Ir": clamped to the last page; the page shown gives no reload.
  f.Text3->setText(QStringLiteral("99"));
  f.Command8_Click();
  EXPECT_EQ(f.Text3->text(), QStringLiteral("3"));
  EXPECT_EQ(s.LogPageNumber, 3);
  EXPECT_EQ(s.LogPageFirstRow, 41);
  // The question mark is ignored, so this means page 2, whose first row is (2 - 1) * 20 + 1 = 21.
  // An empty box counts as page 1 and is filled in with it.
  f.Text3->setText(QStringLiteral("2?"));
  f.Command8_Click();
  EXPECT_EQ(s.LogPageFirstRow, 21);
  f.Text3->setText(QString());
  f.Command8_Click();
  EXPECT_EQ(f.Text3->text(), QStringLiteral("1"));
  EXPECT_EQ(s.LogPageFirstRow, 1);
}

// Real key presses are needed because setText is not filtered the way typing is. The letter and
// the minus sign are dropped, which leaves three characters, within the box's limit of four.
TEST_F(Form1Test, PageBoxTakesDigitsAndQuestionMark) {
  Form1& f = form();
  f.Text3->clear();
  QTest::keyClicks(f.Text3, QStringLiteral("1a?-2"));
  EXPECT_EQ(f.Text3->text(), QStringLiteral("1?2"));
}

// The order applies to the rows of the page, not to the whole log. Page one holds LU25X to LU44X
// whichever way it is sorted; only the arrangement changes.
TEST_F(Form1Test, SortingByColumnKeepsAcrossPages) {
  writeConfig(QStringLiteral("Log A"));
  InsertManyQsos(QStringLiteral("Log A"), 45);
  Form1& f = form();
  f.Timer2_Timer();
  f.ListView2_ColumnClick(2);  // "Estación": first click reverses the order
  QStringList page = listColumn(2);
  QStringList sorted = page;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  EXPECT_EQ(page, sorted);
  f.ListView2_ColumnClick(2);
  // sorted still holds the calls from the first click, so this also proves that the second click
  // shows the same twenty rows reversed and does not fetch others.
  page = listColumn(2);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(page, sorted);
  // The new page is loaded newest first, so it comes out ascending only if the chosen column and
  // direction are applied again after loading.
  f.mas_Click();
  page = listColumn(2);
  sorted = page;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(page, sorted);
  EXPECT_EQ(page.size(), 20);
}

// A header click orders Fecha by the day (not by the day of the month first) and Frec by the
// number, both ways; the rows' frequencies are set apart from their dates so the two orders differ.
TEST_F(Form1Test, DatesAndFrequenciesSortByValue) {
  writeConfig(QStringLiteral("Log A"));
  // Compared as text, 31/12/2023 would come after every other date here although it is the
  // earliest day. The last entry has a blank in place of the leading zero and still has to be read
  // as 5 January.
  const QStringList dates = {"31/12/2023", "01/02/2024", "28/02/2024", "29/02/2024", "02/03/2024", "15/01/2025",
                             "05/12/2024", " 5/01/2024"};
  // As text 7.100 would sort after 144.300, and 10.136 before 3.650; as numbers both pairs turn
  // round.
  const QStringList freqs = {"14.074", "7.100", "144.300", "3.650", "28.500", "1.840", "50.125", "10.136"};
  for (int i = 0; i < dates.size(); ++i) {
    const int64_t id = mwtest::InsertQso({QStringLiteral("Log A"), QStringLiteral("LU%1AA").arg(i), dates[i], "12:00"});
    // InsertQso gives each row the same frequency, so the row is changed afterwards through the id
    // it returned.
    store::Statement st = store::Db().prepare("UPDATE Tabla1 SET Frecuencia=? WHERE id=?");
    st.bind(1, freqs[i]);
    st.bind(2, id);
    st.run();
  }
  Form1& f = form();
  f.Timer2_Timer();
  // The shown text is turned back into dates before the order is checked, because comparing the
  // strings would repeat the very mistake this test guards against.
  const auto days = [&] {
    QList<QDate> out;
    for (const QString& d : listColumn(8)) out << store::ReadStoredDate(d).value_or(QDate());
    return out;
  };
  const auto numbers = [&] {
    QList<double> out;
    for (const QString& v : listColumn(4)) out << v.toDouble();
    return out;
  };
  // As with the station column, the first click on a header sorts downwards and the next one
  // upwards.
  f.ListView2_ColumnClick(8);
  QList<QDate> d = days();
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end(), std::greater<>())) << listColumn(8).join(' ').toStdString();
  f.ListView2_ColumnClick(8);
  d = days();
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end())) << listColumn(8).join(' ').toStdString();
  f.ListView2_ColumnClick(4);
  QList<double> n = numbers();
  EXPECT_TRUE(std::is_sorted(n.begin(), n.end(), std::greater<>())) << listColumn(4).join(' ').toStdString();
  f.ListView2_ColumnClick(4);
  n = numbers();
  EXPECT_TRUE(std::is_sorted(n.begin(), n.end())) << listColumn(4).join(' ').toStdString();
  // is_sorted is true for an empty list as well; the count proves that all eight rows were
  // compared.
  EXPECT_EQ(n.size(), dates.size());
}

// More than 32,767 QSOs: every page, the last included, can be reached.
TEST_F(Form1Test, LargeLogPagesToItsLastPage) {
  // 40000 rows in pages of 20 make 2000 pages, the last starting at row 1999 * 20 + 1 = 39981.
  // Page 1700 starts at 1699 * 20 + 1 = 33981 and, newest first, shows call number 40000 - 33981 =
  // 6019. Both first rows lie beyond what a 16-bit signed number can hold.
  writeConfig(QStringLiteral("Log A"));
  InsertManyQsos(QStringLiteral("Log A"), 40000);
  Form1& f = form();
  f.Timer2_Timer();
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log A, con 40000 QSOs"));
  f.ultima_Click();
  EXPECT_EQ(MainState().LogPageNumber, 2000);
  EXPECT_EQ(MainState().LogPageFirstRow, 39981);
  EXPECT_EQ(f.txt_pagina->text(), QStringLiteral("2000"));
  EXPECT_EQ(listColumn(2).last(), QStringLiteral("LU0X"));
  f.Text3->setText(QStringLiteral("1700"));
  f.Command8_Click();
  EXPECT_EQ(MainState().LogPageFirstRow, 33981);
  EXPECT_EQ(listColumn(2).first(), QStringLiteral("LU6019X"));
}

TEST_F(Form1Test, LoadErrorIsReportedAndTheListShown) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  // The tables go only after the window exists, so the load step still runs normally and the
  // failure falls into the deferred start. The remembered counts are dropped too, so that the load
  // cannot answer from them.
  store::Db().exec(QStringLiteral("DROP TABLE Tabla1; DROP TABLE LogBookQsoCounts;"));
  ForgetQsoCounts();
  bool listShownUnderTheBox = false;
  // This responder takes the place of the default one, so it records the message itself. It looks
  // at the list while the box is still up, since the same state after the answer would not prove
  // the order.
  platform::SetMsgBoxResponder([&](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    listShownUnderTheBox = !f.ListView2->isHidden() && f.Label9->isHidden();
    return int(platform::vbOK);
  });
  f.Timer2_Timer();
  EXPECT_TRUE(listShownUnderTheBox);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("No se pudo leer el log \"Log A\"")));
  // The mask removes the button bits and leaves the icon: vbCritical is 16, or 0x10.
  EXPECT_EQ(dialogs.messages[0].style & 0xF0, int(platform::vbCritical));
  EXPECT_FALSE(f.ListView2->isHidden());
  EXPECT_TRUE(f.Label9->isHidden());
}

// An empty base0.mdb is a new database; a file that is no database is named once at start-up,
// left as it is, and the program ends instead of failing at every later step.
TEST_F(Form1Test, AnEmptyDatabaseFileIsNewAndAForeignOneEndsTheStart) {
  writeConfig(QStringLiteral("Log A"));
  // The database is closed before its file is overwritten, so that no open connection still works
  // on the former content. The next use opens the file afresh.
  const auto writeDatabaseFile = [](const QByteArray& bytes) {
    store::CloseDb();
    QFile db(store::DatabasePath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(bytes);
  };

  writeDatabaseFile({});
  {
    // The reference lives only in this block, because ResetAllForms below lets go of the window
    // and the second half builds a new one.
    Form1& f = form();
    f.Timer2_Timer();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("|").toStdString();
    EXPECT_EQ(endCalls, 0);
    EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log A, con 0 QSOs"));
    EXPECT_TRUE(store::Db().hasTable(QStringLiteral("Tabla1")));
  }
  // The first start left no messages and no end calls, so after this reset the counts of one below
  // belong to the second start alone.
  platform::ResetAllForms();
  ResetMainState();

  const QByteArray foreign(5000, 'x');
  writeDatabaseFile(foreign);
  Form1& f = form();
  // The call must stay without effect: a second message or a second end call would show that the
  // start went on with the unusable file.
  f.Timer2_Timer();  // the deferred start, had the program gone on
  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messageTexts().join("|").toStdString();
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No se pudo abrir la base de datos ") + store::DatabasePath() +
                                          QStringLiteral("\r\n\r\nEl archivo ") + store::DatabasePath() +
                                          QString::fromUtf8(" no es una base de datos o está "
                                                            "dañado.\r\n\r\nEl programa se cerrará sin modificar "
                                                            "el archivo."));
  EXPECT_EQ(dialogs.messages[0].style & 0xF0, int(platform::vbCritical));
  EXPECT_EQ(endCalls, 1);
  // Byte-for-byte equality proves that neither the failed opening nor the ending wrote to the
  // file.
  EXPECT_EQ(platform::ReadFileBytes(store::DatabasePath()), foreign);
}

// The message about a foreign database stays up as long as the operator leaves it: the deferred
// start falls due meanwhile and must not bring a second one (or anything else) under it.
TEST_F(Form1Test, AForeignDatabaseGivesOneMessageHoweverLongItIsUp) {
  writeConfig(QStringLiteral("Log A"));
  store::CloseDb();
  const QByteArray foreign(5000, 'x');
  {
    QFile db(store::DatabasePath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(foreign);
  }
  // The box appears while SingleForm is still creating the window, so the responder has no
  // reference to it. The children are collected from outside and the timers among them picked out
  // later.
  QList<QObject*> children;
  QList<QTimer*> timers;
  platform::SetMsgBoxResponder([&](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    if (dialogs.messages.size() == 1) {
      // The box stays up until the deferred start is no longer due.
      for (QObject* o : children)
        if (auto* t = qobject_cast<QTimer*>(o)) timers.append(t);
      QTimer* start = nullptr;
      for (QTimer* t : timers)
        if (t->objectName() == QLatin1String("Timer2")) start = t;
      EXPECT_TRUE(start);
      // The wait keeps processing events under the open box, so the deferred start has up to ten
      // seconds to fall due there. A handler that went on regardless would bring its second
      // message now.
      if (start) EXPECT_TRUE(QTest::qWaitFor([&] { return !start->isActive(); }, 10000));
      // No timer of the window may still be running under the box, or its handler could work on a
      // start that has already failed.
      for (QTimer* t : timers) EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    }
    return int(platform::vbOK);
  });
  // The window's timers as they run from its creation on, its load step included.
  struct Watch : QObject {
    // Points to the list in the test body, which must outlive the filter's use.
    QList<QObject*>* children;
    // Installed on the application, the filter sees events of all objects, so it picks out those
    // sent to a Form1. Returning false lets each event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override {
      // Children are not yet what they will be when added; sorted out once they are.
      if (e->type() == QEvent::ChildAdded && qobject_cast<Form1*>(o))
        children->append(static_cast<QChildEvent*>(e)->child());
      return false;
    }
  } watch;
  watch.children = &children;
  qApp->installEventFilter(&watch);
  platform::SingleForm<Form1>();
  qApp->removeEventFilter(&watch);
  // Several rounds give anything still queued after the box the chance to show itself before
  // messages and end calls are counted.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // The responder fills this list, so an empty one would mean that its timer checks never ran.
  ASSERT_FALSE(timers.isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messageTexts().join("|").toStdString();
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("No se pudo abrir la base de datos ")));
  EXPECT_EQ(endCalls, 1);
  EXPECT_EQ(platform::ReadFileBytes(store::DatabasePath()), foreign);
}

// The deferred start that falls due while a box is up waits until it is answered.
TEST_F(Form1Test, TheDeferredStartWaitsForAnOpenBox) {
  writeConfig(QStringLiteral("Log A"));
  InsertManyQsos(QStringLiteral("Log A"), 3);
  // form() is avoided on purpose here, because it would stop Timer2, and this test needs the timer
  // to fire by itself.
  Form1& f = platform::SingleForm<Form1>();
  // Starts as true so that the check below fails if the responder is never called.
  bool loadedUnderTheBox = true;
  platform::SetMsgBoxResponder([&](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    f.Timer2->start(0);
    // The handler has had its turn once the timer is either stopped or set to a longer interval
    // for another try; both ways of waiting are accepted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.Timer2->isActive() || f.Timer2->interval() > 0; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    loadedUnderTheBox = MainState().LogLoaded;
    return int(platform::vbOK);
  });
  platform::MsgBox(QStringLiteral("Aviso"));
  EXPECT_FALSE(loadedUnderTheBox);
  // Nothing calls the handler here: the postponed start has to come back by itself after the
  // answer.
  EXPECT_TRUE(QTest::qWaitFor([&] { return MainState().LogLoaded; }));
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log A, con 3 QSOs"));
}

// A page asked for while a load waits on its error message runs after it, never into it.
TEST_F(Form1Test, LoadRequestedDuringALoadRunsAfterIt) {
  writeConfig(QStringLiteral("Log A"));
  InsertManyQsos(QStringLiteral("Log A"), 45);
  Form1& f = form();
  // With the table under another name the first load must fail, which opens the message box in the
  // middle of a load.
  store::Db().exec(QStringLiteral("ALTER TABLE Tabla1 RENAME TO Apartada"));
  // While the failed load waits for its answer, the table is put back and page 2 is requested from
  // inside the responder. Running that request at once would mix two loads; held back, it finds a
  // readable table and leaves page 2 on show.
  platform::SetMsgBoxResponder([&](const platform::MsgBoxCall& c) {
    dialogs.messages.push_back(c);
    store::Db().exec(QStringLiteral("ALTER TABLE Apartada RENAME TO Tabla1"));
    MainState().LogPageNumber = 2;
    LoadLogPage(MainState().CurrentLogName, 21);
    return int(platform::vbOK);
  });
  f.Timer2_Timer();
  // A single message proves that the postponed load succeeded, and the first row 21 that it was
  // the last to write the state.
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(MainState().LogPageFirstRow, 21);
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 20);
  EXPECT_EQ(listColumn(2).first(), QStringLiteral("LU24X"));
  EXPECT_EQ(f.txt_pagina->text(), QStringLiteral("2"));
}

TEST_F(Form1Test, CloseAnsweredNoKeepsEverything) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.Timer2_Timer();
  // With the file gone, a save that should not happen would show by creating it again.
  QFile::remove(platform::ProgramFile(QStringLiteral("config.ini")));
  dialogs.queueMsgAnswer(platform::vbNo);
  f.close();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Sale de Rev Ureve Dorudiz?"));
  // The second button, No, is the default, so a hasty Enter does not leave the program.
  EXPECT_EQ(dialogs.messages[0].style,
            int(platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2));
  EXPECT_EQ(endCalls, 0);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("config.ini")));
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("memModo.cfg")));
}

TEST_F(Form1Test, CloseAnsweredYesSavesSettingsAndEntryFiles) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.Timer2_Timer();
  // Two settings are changed in the window only, so finding them in the file proves that closing
  // collects the present values and does not rewrite what was read.
  f.Check3->setChecked(true);
  f.MYSOTA->setText(QStringLiteral("LU/CB-001"));
  dialogs.queueMsgAnswer(platform::vbYes);
  f.close();
  EXPECT_EQ(endCalls, 1);
  const auto s = store::LoadConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), store::Settings{});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->noBorrar, 1);
  EXPECT_EQ(s->mySota, QStringLiteral("LU/CB-001"));
  EXPECT_EQ(s->estacion, QStringLiteral("LU1ABC"));
  EXPECT_EQ(s->logenUso, QStringLiteral("Log A"));
  for (const char* name : {"memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg"})
    EXPECT_TRUE(ProgramFileExists(QLatin1String(name))) << name;
  // mem.ini is still read at start, as other tests show, but leaving writes only the four cfg
  // files. The next line finds the untouched default of 3 MHz in one of them.
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("mem.ini")));
  EXPECT_EQ(ReadProgramFile(QStringLiteral("memMhz.cfg")), QStringList{QStringLiteral("3")});
}

// Settings that cannot be written never keep the program open: the close says why, once, and
// leaves without them on Yes; No keeps the window to put them right.
TEST_F(Form1Test, CloseOffersToLeaveWhenTheSettingsCannotBeWritten) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.Timer2_Timer();
  QFile::remove(platform::ProgramFile(QStringLiteral("config.ini")));
  ASSERT_TRUE(QDir().mkpath(platform::ProgramFile(QStringLiteral("config.ini"))));  // a real failing write
  // The answers are used in order: Yes to leaving, then No to leaving without the settings. The
  // window stays, and the entry files are not written either, since they follow only once leaving
  // is settled.
  dialogs.queueMsgAnswer(platform::vbYes);
  dialogs.queueMsgAnswer(platform::vbNo);
  f.close();
  EXPECT_EQ(endCalls, 0);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("No se pudo guardar la configuración en ")));
  EXPECT_TRUE(dialogs.messages[1].text.endsWith(QStringLiteral("\r\n\r\nSale sin guardar la configuración?")));
  EXPECT_EQ(dialogs.messages[1].style, platform::vbYesNo | platform::vbExclamation);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("memModo.cfg")));

  // The list is emptied so that the count of two below covers the second attempt alone, this time
  // with Yes to both questions.
  dialogs.messages.clear();
  dialogs.queueMsgAnswer(platform::vbYes);
  dialogs.queueMsgAnswer(platform::vbYes);
  f.close();
  EXPECT_EQ(endCalls, 1);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(ProgramFileExists(QStringLiteral("memModo.cfg")));
}

// A config.ini an editor saved in UTF-8, naming the log book "Log Ω": read, and written back on
// closing without a word.
TEST_F(Form1Test, AUtf8SettingsFileWithALogBookOutsideTheCodePageClosesQuietly) {
  writeConfig(QStringLiteral("Log A"));
  const QString path = platform::ProgramFile(QStringLiteral("config.ini"));
  QByteArray text = platform::ReadFileBytes(path).value();
  // The replaced text is the exact line the saved file holds. If it were not found, the label
  // check further down would fail for lack of the Ω.
  text.replace("LogenUso=Log A", QString::fromUtf8("LogenUso=Log Ω").toUtf8());
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The three leading bytes are the UTF-8 byte order mark that some editors put in front of the
    // text.
    file.write("\xEF\xBB\xBF" + text);
  }
  InsertQso({QString::fromUtf8("Log Ω"), QStringLiteral("LU2AA"), QStringLiteral("01/02/2024"), QStringLiteral("10:00")});
  Form1& f = form();
  f.Timer2_Timer();
  EXPECT_EQ(f.Label6->text(), QString::fromUtf8("Log: Log Ω, con 1 QSOs"));
  dialogs.queueMsgAnswer(platform::vbYes);
  f.close();
  // Comparing the whole list shows that the question about leaving was the only box, so no failed
  // save was reported. Reading the file again then proves that the Ω survived.
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Sale de Rev Ureve Dorudiz?")});
  EXPECT_EQ(endCalls, 1);
  const auto again = store::LoadConfigFile(path, store::Settings{});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->logenUso, QString::fromUtf8("Log Ω"));
}

// The menu command differs from closing the window: after Yes it writes the cfg files but leaves
// config.ini alone, and after No it writes nothing.
TEST_F(Form1Test, SalirSavesOnlyTheEntryFiles) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.Timer2_Timer();
  const auto before = platform::ReadFileBytes(platform::ProgramFile(QStringLiteral("config.ini")));
  // Closing would save this tick as noBorrar = 1, so it makes an unwanted save visible when the
  // file's bytes are compared.
  f.Check3->setChecked(true);
  dialogs.queueMsgAnswer(platform::vbNo);
  f.salir_Click();
  EXPECT_EQ(endCalls, 0);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("memModo.cfg")));
  dialogs.queueMsgAnswer(platform::vbYes);
  f.salir_Click();
  EXPECT_EQ(endCalls, 1);
  EXPECT_TRUE(ProgramFileExists(QStringLiteral("memqSat.cfg")));
  EXPECT_EQ(platform::ReadFileBytes(platform::ProgramFile(QStringLiteral("config.ini"))), before);
}

// Leaving before the deferred start read the settings must not write the empty design values.
TEST_F(Form1Test, ExitBeforeSettingsWereLoadedKeepsConfig) {
  writeConfig(QStringLiteral("Log A"));
  const auto before = platform::ReadFileBytes(platform::ProgramFile(QStringLiteral("config.ini")));
  Form1& f = form();
  // One answer is enough, since without loaded settings there is nothing to save that could raise
  // a second question. The entry files are still written, as their values come from the load step.
  dialogs.queueMsgAnswer(platform::vbYes);
  f.close();
  EXPECT_EQ(endCalls, 1);
  EXPECT_EQ(platform::ReadFileBytes(platform::ProgramFile(QStringLiteral("config.ini"))), before);
  EXPECT_TRUE(ProgramFileExists(QStringLiteral("memModo.cfg")));
}

TEST_F(Form1Test, FileMenuShortcutsWaitForTheDeferredStart) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.show();
  // Shortcuts reach only the active window, so the test waits for activation before sending keys.
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Corresponsal->setFocus();
  // Ctrl+S belongs to the exit command, whose menu is disabled until the deferred start has run.
  // The same key gives no question now and exactly one afterwards.
  QTest::keyClick(f.Corresponsal, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.messages.empty());
  f.Timer2_Timer();
  dialogs.queueMsgAnswer(platform::vbNo);
  QTest::keyClick(f.Corresponsal, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Sale de Rev Ureve Dorudiz?"));
}

TEST_F(Form1Test, ControlsKeepTheirProportionsWhenResized) {
  Form1& f = form();
  f.show();
  const QSize design = f.size();
  const QRect frame3 = f.Frame3->geometry();
  const int column = f.ListView2->columnWidth(12);
  f.resize(design * 2);
  QCoreApplication::processEvents();
  // Positions are rounded to whole pixels, hence the margin of two.
  EXPECT_NEAR(f.Frame3->width(), frame3.width() * 2, 2);
  EXPECT_NEAR(f.Frame3->height(), frame3.height() * 2, 2);
  EXPECT_NEAR(f.ListView2->columnWidth(12), column * 2, 2);
  f.resize(design);
  QCoreApplication::processEvents();
  // Going back must be exact: sizes have to be worked out from the design values, or rounding
  // would add up with each resize.
  EXPECT_EQ(f.Frame3->geometry(), frame3);
}

// A page of the log shows whole at the design size: 20 rows of accented capitals over descenders
// stand inside the list's visible area, with the columns' scroll bar below them.
TEST_F(Form1Test, APageOfTwentyRowsShowsWholeInTheList) {
  Form1& f = form();
  f.show();
  QCoreApplication::processEvents();
  // The test screen is smaller than the design screen: back to the design size.
  f.resize(qRound(f.width() / platform::LayoutWidthRatio), qRound(f.height() / platform::LayoutHeightRatio));
  QCoreApplication::processEvents();
  // The checks below hold for the design size only, so the test stops here if the resize did not
  // bring the ratio to 1. With a ratio of 0.75, for example, a width of 750 is first taken back to
  // 1000.
  ASSERT_DOUBLE_EQ(platform::LayoutHeightRatio, 1.0);
  f.ListView2->clear();
  for (int i = 0; i < 20; ++i) {
    auto* item = new QTreeWidgetItem(f.ListView2);
    for (int c = 0; c < f.ListView2->columnCount(); ++c) item->setText(c, QString::fromUtf8("ÁÉÍÓÚÑ gjpqy"));
  }
  QCoreApplication::processEvents();
  // The viewport leaves out the header and the scroll bars, so a row inside it is not covered by
  // either.
  const QRect visible = f.ListView2->viewport()->rect();
  for (int i = 0; i < 20; ++i) {
    const QRect row = f.ListView2->visualItemRect(f.ListView2->topLevelItem(i));
    EXPECT_TRUE(row.top() >= visible.top() && row.bottom() <= visible.bottom()) << "row " << i << " at " << row.top() << ".." << row.bottom() << " of "
                                       << visible.height();
    EXPECT_EQ(row.height(), platform::InkRowHeight(f.ListView2->font())) << i;
  }
}

// Pixels the label draws on white (its text only, no background).
int InkedPixels(QLabel* label) {
  // The image is exactly as large as the label, so text that would reach beyond its edges is lost
  // and lowers the count.
  QImage image(label->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  int inked = 0;
  // Any pixel that is not pure white counts, the softened edges of letters included, so even a
  // thin cut changes the result.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != QColor(Qt::white).rgb();
  return inked;
}

// Scaled down as far as small screens take it, no caption cuts its text and the logo is drawn whole.
TEST_F(Form1Test, ScaledDownCaptionsAndLogoStayWhole) {
  Form1& f = form();
  f.show();
  const QSize design = f.size();
  for (double scale : {1.0, 0.9, 0.78, 0.75, 0.7, 0.6}) {
    f.resize(design * scale);
    QCoreApplication::processEvents();
    for (QLabel* l : f.findChildren<QLabel*>()) {
      // Labels that are not on show, wrap their text, carry a picture or are empty have no single
      // line to measure.
      if (!l->isVisibleTo(&f) || l->wordWrap() || !l->pixmap().isNull() || l->text().isEmpty()) continue;
      // Style sheets, filled backgrounds and frames would put ink on the image that is not text,
      // so such labels are left out of the comparison.
      if (!l->styleSheet().isEmpty() || l->autoFillBackground() || l->frameShape() != QFrame::NoFrame) continue;
      EXPECT_GE(l->height(), platform::ReadableRowHeight(l->font())) << scale << " " << l->objectName().toStdString();
      // The label inks its text as much as the same label with room to spare above and below.
      QLabel roomy(l->text());
      // The copy shares font, alignment and width and has 40 pixels more height, so only a cut at
      // the top or bottom can make the two counts differ.
      roomy.setFont(l->font());
      roomy.setAlignment(l->alignment());
      roomy.resize(l->width(), l->height() + 40);
      EXPECT_EQ(InkedPixels(l), InkedPixels(&roomy))
          << scale << " " << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
    }
    // The picture has to be scaled anew at each size; one left at its former size would be cut or
    // leave a gap.
    EXPECT_EQ(f.Image1->pixmap().size(), f.Image1->size()) << scale;
  }
}

TEST_F(Form1Test, ProvincesOfAnEmptyLogBook) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  // The log in use is known only after the deferred start, so it runs before the command that
  // works on that log.
  f.Timer2_Timer();
  f.parg->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No hay QSOs para mostrar!"));
}

TEST_F(Form1Test, ContestAnalysisOpensModal) {
  writeConfig(QStringLiteral("Log A"));
  Form1& f = form();
  f.Timer2_Timer();
  QString opened;
  // Triggering the action blocks until the modal dialog ends, so this timer notes its name and
  // ends it from within. If nothing opened, the name would stay empty and the check would fail.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened = w->objectName();
      if (auto* d = qobject_cast<QDialog*>(w)) d->done(0);
    }
  });
  f.anacal->trigger();
  EXPECT_EQ(opened, QStringLiteral("Form13"));
}

TEST_F(Form1Test, HelpAndHomePagesOpenInTheBrowser) {
  // The deferred start is not needed here, as the help menu is enabled by the load step already.
  Form1& f = form();
  f.aywebo->trigger();
  ASSERT_EQ(dialogs.shellCalls.size(), 1u);
  EXPECT_TRUE(dialogs.shellCalls[0].args.value(0).endsWith(QStringLiteral("/ayuda")));
  QTest::mouseDClick(f.Image1, Qt::LeftButton);
  EXPECT_EQ(dialogs.shellCalls.size(), 2u);
  EXPECT_TRUE(dialogs.messages.empty());
  // No browser to start: said for each, with what could not be opened.
  platform::SetShellRecorder([](const platform::ShellCall&) { return false; });
  // The replacement recorder reports failure and keeps no record, so the messages are what shows
  // that both addresses were tried, in this order.
  f.aywebo->trigger();
  QTest::mouseDClick(f.Image1, Qt::LeftButton);
  const QStringList said = dialogs.messageTexts();
  ASSERT_EQ(said.size(), 2);
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("No se pudo abrir http")) && said[0].endsWith(QStringLiteral("/ayuda")))
      << said[0].toStdString();
  EXPECT_TRUE(said[1].startsWith(QStringLiteral("No se pudo abrir http"))) << said[1].toStdString();
}

TEST_F(Form1Test, MenuTree) {
  Form1& f = form();
  struct Item {
    QAction* action;
    const char* caption;
    const char* key;
  };
  // Captions are compared as UTF-8 because several carry accents; the keys are plain ASCII. Rows
  // may be added in any order, since each stands by itself.
  const Item items[] = {{f.conf, "Configuración", "Ctrl+C"},   {f.alog, "Abrir Log", "Ctrl+A"},
                        {f.nuevo, "Nuevo Log", "Ctrl+N"},       {f.borralog, "Borrar Log", ""},
                        {f.eadif, "Buscar/Exportar", "Ctrl+B"}, {f.parg, "Provincias Argentinas", "Ctrl+P"},
                        {f.iadif, "Importar ADIF", "Ctrl+I"},   {f.cabro, "Concursos", "Ctrl+O"},
                        {f.anacal, "Análisis de Concurso", "Ctrl+M"}, {f.badeda, "Base de Datos", "Ctrl+D"},
                        {f.badif, "ADIF", "Ctrl+F"},            {f.salir, "Salir", "Ctrl+S"},
                        {f.aywebo, "Ayuda en la web", "Ctrl+Y"}, {f.ac, "Actualizaciones", "Ctrl+Z"},
                        {f.acerca, "Acerca de ...", "Ctrl+R"}};
  for (const Item& i : items) {
    EXPECT_EQ(i.action->text(), QString::fromUtf8(i.caption));
    // toString gives the portable form by default, so the comparison with "Ctrl+C" does not depend
    // on the language of the system.
    EXPECT_EQ(i.action->shortcut().toString(), QString::fromLatin1(i.key)) << i.caption;
    EXPECT_TRUE(i.action->isVisible());
  }
  // These entries exist in the window but are not offered: the first three are hidden, the next
  // two are disabled.
  EXPECT_FALSE(f.ppeerr->isVisible());
  EXPECT_FALSE(f.lda2->isVisible());
  EXPECT_FALSE(f.lados->menuAction()->isVisible());
  EXPECT_FALSE(f.suych->isEnabled());
  EXPECT_FALSE(f.ssub->isEnabled());
  EXPECT_EQ(f.menuBar()->actions().size(), 2);
}

}  // namespace
}  // namespace main_window
