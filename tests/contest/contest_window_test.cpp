#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimeZone>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "common/closed_list_sweep.h"
#include "common/enter_sweep.h"
#include "common/test_env.h"
#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/contest_window.h"
#include "contest/contest_qso_editor.h"
#include "contest/contest_chooser.h"
#include "dialogs/entry_filters.h"
#include "dialogs/settings_dialog.h"
#include "keyer/contest_window_link.h"
#include "dialogs/main_window_link.h"
#include "dialogs/qso_row.h"
#include "main_window/entry_clock.h"
#include "main_window/state.h"
#include "store/main_log_ops.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/schema.h"

using namespace contest;

namespace {

// A QSO as the main window stores it.
store::QsoRecord typedQso(const QString& date) {
  store::QsoRecord q;
  q.station = "EA1AA";
  q.band = "40m";
  q.mode = "CW";
  q.date = date;
  q.time = "10:00:00";
  q.myCall = "LU1XYZ";
  return q;
}

class ContestWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Local time three hours behind UTC, as the settings' default offset "-3" says.
    platform::SetClockOverride(QDateTime(QDate(2024, 3, 15), QTime(14, 32), Qt::UTC), -3 * 3600);
    main_window::ResetMainState();
    main_window::MainState().CurrentLogName = "Base";
    store::AddLogHeaderRow("Base");
  }
  void TearDown() override {
    platform::ResetAllForms();
    ResetContestState();
    main_window::ResetMainState();
    platform::SetClockOverride(std::nullopt);
    SetContestWindowHooks({});
    store::CloseDb();
  }
  // Creates a contest through the chooser and returns the contest window.
  Form4& create(const QString& name, bool incremental = true) {
    OpenContestMode();
    Form8& c = ContestChooser();
    c.Text1->setText(name);
    (incremental ? c.Option1 : c.Option2)->setChecked(true);
    c.Command1_Click();
    return ContestWindow();
  }
  static void fill(Form4& f, const QString& call, const QString& rsr, const QString& mode = "CW", const QString& band = "40m") {
    f.Text2->setText("LU1XYZ");
    f.Combo1->setCurrentText(mode);
    f.Combo2->setCurrentText(band);
    f.Corresponsal->setText(call);
    f.RSR->setText(rsr);
  }

  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

TEST_F(ContestWindowTest, ChooserCreatesAContestWithoutApostrophesAndRefusesATakenName) {
  OpenContestMode();
  Form8& c = ContestChooser();
  EXPECT_TRUE(c.isVisible());
  EXPECT_EQ(c.Text1->text(), "");
  QTest::keyClicks(c.Text1, "cq'24");
  EXPECT_EQ(c.Text1->text(), "CQ'24");
  c.Command1_Click();
  EXPECT_TRUE(ContestNameExists("CQ24"));
  Form4& f = ContestWindow();
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(c.isVisible());
  EXPECT_EQ(f.Label2->text(), "CQ24");
  EXPECT_EQ(f.Label3->text(), "Incremental");
  EXPECT_EQ(f.RSE->text(), "1");
  EXPECT_EQ(f.Label4->text(), "0");
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 0);
  EXPECT_EQ(f.Fecha->text(), "15/03/2024");
  EXPECT_EQ(f.Hora->text(), "14:32");

  OpenContestMode();
  ASSERT_EQ(c.ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(c.ListView1->topLevelItem(0)->text(3), "0");
  c.Text1->setText("cq24");
  c.Command1_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(), "Ya existe un concurso creado con el nombre cq24\r\n\r\nElija otro nombre!");
  // Only apostrophes: no nameless contest.
  c.Text1->setText("'''");
  c.Command1_Click();
  EXPECT_EQ(ListContests().size(), 1u);
}

TEST_F(ContestWindowTest, EnterStoresTheQsoAndPreparesTheNext) {
  Form4& f = create("TEST");
  fill(f, "LU2AA", "5");
  f.RSE->setText("12");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  auto rows = ContestQsosNewestFirst("TEST");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].frequency, "7010");
  EXPECT_EQ(rows[0].sent, "12");
  EXPECT_EQ(rows[0].date, "20240315");
  EXPECT_EQ(rows[0].time, "1432");
  EXPECT_EQ(rows[0].serialType, "Incremental");
  EXPECT_EQ(f.RSE->text(), "13");
  EXPECT_EQ(f.RSR->text(), "");
  EXPECT_EQ(f.Corresponsal->text(), "");
  EXPECT_EQ(f.Label9->text(), "1 QSOs");
  ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(f.ListView2->topLevelItem(0)->text(1).toLongLong(), rows[0].id);
  EXPECT_EQ(f.ListView2->topLevelItem(0)->text(2), "40m");
  EXPECT_EQ(f.ListView2->topLevelItem(0)->text(7), "599");
  // The contest row's id is no QSO of the log book: the main window's "last stored QSO" is untouched.
  EXPECT_EQ(main_window::MainState().LastStoredId, 0);

  // A missing received serial stores nothing.
  fill(f, "LU3BB", "");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  EXPECT_EQ(dialogs_.messageTexts().last(), "Falta la Serie Recibida");
  EXPECT_EQ(ContestQsoCount("TEST"), 1);
  EXPECT_EQ(f.Label9->text(), "1 QSOs");
}

TEST_F(ContestWindowTest, FixedExchangeStaysAndManualDateMustBeReal) {
  Form4& f = create("FIJO", false);
  EXPECT_EQ(f.RSE->text(), "");
  EXPECT_EQ(f.Combo1->currentText(), "DG");  // an empty fixed-exchange contest opens in DG
  fill(f, "LU2AA", "BA", "SSB", "2m");
  QTest::keyClicks(f.RSE, "ba");
  EXPECT_EQ(f.RSE->text(), "BA");
  QTest::keyClick(f.RSE, Qt::Key_Return);
  EXPECT_EQ(f.RSE->text(), "BA");
  EXPECT_EQ(ContestQsosNewestFirst("FIJO")[0].frequency, "144000");

  f.Check2->click();  // QTR Manual
  EXPECT_TRUE(f.Fecha->isEnabled());
  EXPECT_TRUE(f.Timer3->isActive());
  f.Fecha->setText("29/02/2023");
  fill(f, "LU3BB", "BA", "SSB", "2m");
  QTest::keyClick(f.RSR, Qt::Key_Return);
  EXPECT_EQ(ContestQsoCount("FIJO"), 1);
  EXPECT_EQ(dialogs_.messageTexts().last(), "la Fecha 29/02/2023 no es válida!\r\n\r\nFormato: dd/mm/aaaa");
  EXPECT_EQ(f.Corresponsal->text(), "LU3BB");  // nothing typed is lost
}

TEST_F(ContestWindowTest, DuplicateFlagFollowsModeAndBand) {
  Form4& f = create("DUP");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  f.Corresponsal->setText("LU2AA");
  EXPECT_FALSE(f.Label7->isHidden());
  EXPECT_EQ(f.ListView1->topLevelItemCount(), 1);
  f.Combo2->setCurrentText("20m");
  f.Combo2_Click();
  EXPECT_TRUE(f.Label7->isHidden());
}

TEST_F(ContestWindowTest, SuggestionsComeFromTheMasterListAndADoubleClickTakesOne) {
  main_window::MainState().MasterCalls = {"LU1AA", "LU2AB", "LU2XY", "LW2AB"};
  Form4& f = create("SCP");
  QTest::keyClicks(f.Corresponsal, "lu2");
  EXPECT_EQ(f.Corresponsal->text(), "LU2");
  ASSERT_EQ(f.List1->count(), 3);  // LU2AB, LU2XY, then LU1AA (third character differs)
  EXPECT_EQ(f.List1->item(2)->text(), "LU1AA");
  EXPECT_EQ(f.MCheck->document()->blockCount(), f.List1->count());
  const QString third = f.List1->item(2)->text();
  f.MCheck_DblClick(2);
  EXPECT_EQ(f.Corresponsal->text(), third);
  EXPECT_TRUE(f.RSR->hasFocus() || !f.isActiveWindow());
}

TEST_F(ContestWindowTest, DeletingTheContestClosesTheWindowSoTheNextOpeningShowsOnlyItsRows) {
  Form4& f = create("A");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  dialogs_.queueMsgAnswer(platform::vbYes);
  f.Command3_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(), "Elimina log A?");
  EXPECT_FALSE(ContestNameExists("A"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ContestWindowExists());

  AddContestRow(ContestHeaderRow("B", kIncremental));
  OpenContestMode();
  Form8& c = ContestChooser();
  ASSERT_EQ(c.ListView1->topLevelItemCount(), 1);
  c.ListView1->setCurrentItem(c.ListView1->topLevelItem(0));
  QTest::keyClick(c.ListView1, Qt::Key_Return);  // Enter opens the selected contest, as a double-click does
  EXPECT_EQ(ContestWindow().Label2->text(), "B");
  EXPECT_EQ(ContestWindow().ListView2->topLevelItemCount(), 0);
  EXPECT_EQ(ContestWindow().Label9->text(), "0 QSOs ");
}

TEST_F(ContestWindowTest, ChooserDeleteAsksAndRemovesOnlyThatContest) {
  AddContestRow(ContestHeaderRow(" Spaced ", kIncremental));
  AddContestRow(ContestHeaderRow("Other", kFija));
  OpenContestMode();
  Form8& c = ContestChooser();
  ASSERT_EQ(c.ListView1->topLevelItemCount(), 2);
  QTreeWidgetItem* spaced = c.ListView1->topLevelItem(0);
  EXPECT_EQ(spaced->text(1), "Spaced");
  c.ListView1->setCurrentItem(spaced);
  QContextMenuEvent ev(QContextMenuEvent::Mouse, c.ListView1->visualItemRect(spaced).center());
  QCoreApplication::sendEvent(c.ListView1->viewport(), &ev);
  c.mnuMenu->hide();
  EXPECT_EQ(c.mnuBorrar->text(), "Borrar Spaced");
  c.mnuBorrar_Click();  // default answer: No
  EXPECT_EQ(dialogs_.messageTexts().last(), "Elimina el concursoSpaced?\r\n\r\nLos datos no se podrán recuperar!");
  EXPECT_EQ(ListContests().size(), 2u);
  dialogs_.queueMsgAnswer(platform::vbYes);
  c.mnuBorrar_Click();
  EXPECT_EQ(ListContests().size(), 1u);
  EXPECT_EQ(c.ListView1->topLevelItemCount(), 1);
}

// Pasted texts of every length up to 25 past each box's limit, of characters the box takes mixed
// with others (a letter outside A-Z, a character outside the BMP, a zero-width space, a blank): the
// box keeps what its filter passes up to the log book's limit, never half a character; what it
// keeps is what is stored, and the serial after the highest that fits is left to the operator.
TEST_F(ContestWindowTest, PastedTextsKeepTheLogBooksLimits) {
  Form4& f = create("LARGO");
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.Check2->click();  // "QTR Manual": the date and time boxes take text
  struct Box {
    QLineEdit* box;
    int limit;
    QString unit;  // characters the box takes
    std::function<QChar(QChar)> filter;
  };
  const Box boxes[] = {
      {f.Corresponsal, 15, "lu1/", FilterCallsignKey},
      {f.Text2, 15, "LU9?", FilterCallsignKey},
      {f.RSE, 6, "90", [](QChar c) { return FilterSerialKey(c, true); }},
      {f.RSR, 6, "12?", [](QChar c) { return FilterSerialKey(c, true); }},
      {f.Fecha, 10, "1/", FilterDateKey},
      {f.Hora, 5, "2:", FilterTimeKey},
  };
  const QStringList others = {"", "Ñ", "\U0001F600", "\u200B", " "};
  for (const Box& b : boxes) {
    b.box->setFocus();
    for (const QString& other : others)
      for (int length = 0; length <= b.limit + 25; ++length) {
        QString text;
        while (text.size() < length) text += b.unit + other;
        text.truncate(length);
        b.box->clear();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(b.box, Qt::Key_V, Qt::ControlModifier);
        const QString kept = b.box->text();
        const std::string what = b.box->objectName().toStdString() + " <- " + text.toStdString();
        EXPECT_EQ(kept.toStdString(), dialogs::FilterEach(text, b.filter).left(b.limit).toStdString()) << what;
        for (QChar c : kept) EXPECT_FALSE(c.isSurrogate()) << what;
      }
  }
  f.Check2->click();
  f.Timer1_Timer();
  auto paste = [](QLineEdit* box, const QString& text) {
    box->clear();
    box->setFocus();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  };
  f.Text2->setText("LU1XYZ");
  paste(f.Corresponsal, QStringLiteral("LU1") + QString(34, u'L'));  // a call the box's check takes
  paste(f.RSE, QString(20, u'9'));
  paste(f.RSR, QString(30, u'8'));
  ASSERT_TRUE(f.LogContestQso());
  const auto rows = ContestQsosNewestFirst("LARGO");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].station, QStringLiteral("LU1") + QString(12, u'L'));
  EXPECT_EQ(rows[0].sent, "999999");
  EXPECT_EQ(rows[0].received, "888888");
  EXPECT_EQ(f.RSE->text(), "");
}

// Keys typed ahead of the program: the box left is checked on the text it was left with, not on
// the next QSO already begun in it. Leaving it with a call that is none still warns.
TEST_F(ContestWindowTest, TheCheckOnLeavingReadsTheBoxAsItWasLeft) {
  Form4& f = create("ADELANTE");
  f.Text2->setText("LU1XYZ");
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Corresponsal->setFocus();
  // No event loop turn until the end: the keys come one after another, as after a stall.
  QTest::keyClicks(f.Corresponsal, "lu2ba");
  QTest::keyClick(f.Corresponsal, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), f.RSR);
  QTest::keyClicks(f.RSR, "5");
  QTest::keyClick(f.RSR, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), f.Corresponsal);
  QTest::keyClicks(f.Corresponsal, "lu");
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join(" | ").toStdString();
  EXPECT_EQ(ContestQsoCount("ADELANTE"), 1);
  EXPECT_EQ(f.Corresponsal->text(), "LU");

  QTest::keyClick(f.Corresponsal, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{"LU NO Parece ser una Señal distintiva Válida!"});
  f.hide();
}

// The contest QSO editor's band and mode lists change only by a choice in the open list.
TEST_F(ContestWindowTest, KeysAndWheelOverAClosedListOfTheEditorChangeNothing) {
  Form4& f = create("RUEDA");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
  f.ListView2_DblClick();
  Form7& e = ContestQsoEditor();
  ASSERT_TRUE(e.isVisible());
  const testenv::ClosedListSweep sweep = testenv::SweepClosedLists(&e, [&e] { return e.Combo1->currentText() + " " + e.Combo2->currentText(); });
  EXPECT_EQ(sweep.swept.join(' ').toStdString(), "Combo1 Combo2");
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
  e.hide();
}

// Keyboard only: Enter presses the focused button of the chooser and of the contest QSO editor.
TEST_F(ContestWindowTest, EnterPressesTheFocusedButtonOfTheChooserAndTheEditor) {
  Form4& f = create("KB");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
  f.ListView2_DblClick();
  Form7& e = ContestQsoEditor();
  ASSERT_TRUE(e.isVisible());
  const testenv::EnterSweep editor = testenv::SweepEnterKeys(&e);
  EXPECT_EQ(editor.pressed.size(), 2) << editor.pressed.join(", ").toStdString();  // Guardar, Eliminar
  EXPECT_TRUE(editor.notPressed.isEmpty()) << editor.notPressed.join(", ").toStdString();
  EXPECT_TRUE(editor.pressedFromBoxes.isEmpty()) << editor.pressedFromBoxes.join(", ").toStdString();
  e.hide();

  // The contest window's own buttons; Enter in its boxes keeps logging the QSO.
  f.Combo1->setCurrentText("CW");  // the keyer's panel with "Editar Macros"
  f.Frame1->show();
  f.Command5->show();
  const testenv::EnterSweep window = testenv::SweepEnterKeys(&f);
  EXPECT_TRUE(window.pressed.contains("Command5 \"Editar Macros\"")) << window.pressed.join(", ").toStdString();
  EXPECT_TRUE(window.notPressed.isEmpty()) << window.notPressed.join(", ").toStdString();
  EXPECT_TRUE(window.pressedFromBoxes.isEmpty()) << window.pressedFromBoxes.join(", ").toStdString();

  Form8& c = ContestChooser();
  c.show();
  const testenv::EnterSweep chooser = testenv::SweepEnterKeys(&c);
  EXPECT_EQ(chooser.pressed, QStringList{"Command1 \"Aceptar\""});
  EXPECT_TRUE(chooser.pressedFromBoxes.isEmpty()) << chooser.pressedFromBoxes.join(", ").toStdString();
}

TEST_F(ContestWindowTest, EditorKeepsTheFrequencyAndWritesTypedTextSafely) {
  Form4& f = create("ED");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  fill(f, "LU3BB", "2");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  f.ListView2->setCurrentItem(f.ListView2->topLevelItem(1));
  f.ListView2_DblClick();
  Form7& e = ContestQsoEditor();
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(State().ContestFormLoading);
  EXPECT_EQ(e.Text2->text(), "LU2AA");
  EXPECT_EQ(e.Text3->text(), "7010");
  EXPECT_EQ(e.Combo2->count(), 4);
  EXPECT_EQ(e.Label11->text(), "2");
  // A band or mode the contest does not have, or none, is refused with a message.
  struct Refused {
    QString band, mode, message;
  };
  for (const Refused& r : {Refused{"40'm", "CW", "40'm NO ES BANDA DE CONCURSO!"}, Refused{"", "CW", "Falta la Banda!"},
                           Refused{"17m", "CW", "17m NO ES BANDA DE CONCURSO!"}, Refused{"40m", "", "Falta el Modo!"},
                           Refused{"40m", "RTTY", "RTTY NO ES MODO DE CONCURSO!"}}) {
    e.Combo1->setCurrentText(r.band);
    e.Combo2->setCurrentText(r.mode);
    e.Command1_Click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(dialogs_.messageTexts().last(), r.message);
  }
  EXPECT_EQ(ContestRowById(f.ListView2->topLevelItem(1)->text(1).toLongLong())->band, "40m");
  e.Combo1->setCurrentText("20M");
  e.Combo2->setCurrentText("ssb");
  f.ListView2->setFocus();
  e.Command1_Click();
  EXPECT_FALSE(e.isVisible());
  EXPECT_FALSE(State().ContestFormLoading);
  // The next call typed goes into the callsign box.
  EXPECT_EQ(f.focusWidget(), f.Corresponsal);
  const auto row = ContestRowById(f.ListView2->currentItem()->text(1).toLongLong());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->station, "LU2AA");
  EXPECT_EQ(row->band, "20m");
  EXPECT_EQ(row->mode, "SSB");
  EXPECT_EQ(row->frequency, "7010");
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 2);

  // F12 opens the latest QSO by time; a date that is no date is refused on save.
  QTest::keyClick(f.Corresponsal, Qt::Key_F12);
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.Text2->text(), "LU3BB");
  EXPECT_EQ(e.Combo2->count(), 3);
  e.Text4->setText("20241301");
  e.Command1_Click();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(dialogs_.messageTexts().last(), "Error en la fecha, mes 13!");
  e.Text4->setText("00240305");  // a year below 1000 is a slip, as in every date box
  e.Command1_Click();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(dialogs_.messageTexts().last(), "Error en la fecha, formato AAAAMMDD!");
  dialogs_.queueMsgAnswer(platform::vbYes);
  e.Command2_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(), "Elimina el QSO con LU3BB?");
  EXPECT_EQ(ContestQsoCount("ED"), 1);
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 1);
}

TEST_F(ContestWindowTest, EditorWarnsOnceWhenAButtonIsClickedStraightFromABadBox) {
  Form4& f = create("UNA");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  Form7& e = ContestQsoEditor();
  struct Case {
    QLineEdit* Form7::*box;
    QString text;
    QPushButton* Form7::*button;
    QStringList messages;
  };
  for (const Case& c : {Case{&Form7::Text4, "20261232", &Form7::Command1, {"Error en la fecha, día 32!"}},
                        Case{&Form7::Text5, "2561", &Form7::Command1, {"Error en la HORA 25!", "Error en los MINUTOS 61!"}},
                        Case{&Form7::Text3, "0", &Form7::Command1, {"Ingrese la frecuencia en KHZ!"}},
                        Case{&Form7::Text3, "999999", &Form7::Command1, {"999999 KHz NO ES BANDA DE CONCURSO!"}},
                        Case{&Form7::Text4, "20261232", &Form7::Command2, {"Elimina el QSO con LU2AA?"}}}) {
    QTest::keyClick(f.Corresponsal, Qt::Key_F12);
    ASSERT_TRUE(e.isVisible());
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    (e.*c.box)->setFocus();
    (e.*c.box)->setText(c.text);
    dialogs_.queueMsgAnswer(platform::vbNo);
    const qsizetype before = dialogs_.messages.size();
    // Press and release in one go, as a quick click or a tap: the press takes the focus out of the
    // box before the release runs the button.
    QTest::mouseClick(e.*c.button, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_.messageTexts().mid(before), c.messages) << c.text.toStdString();
    if (e.isVisible()) QTest::keyClick(e.*c.box, Qt::Key_Escape);
    ASSERT_FALSE(e.isVisible());
  }
  EXPECT_EQ(ContestRowById(f.ListView2->topLevelItem(0)->text(1).toLongLong())->date, "20240315");
}

// A key press with that text and those modifiers, as the keyboard (Alt, AltGr) sends it.
void KeyWith(QLineEdit* box, const QString& text, Qt::KeyboardModifiers mods) {
  QKeyEvent e(QEvent::KeyPress, text.at(0).toUpper().unicode(), mods, text);
  QApplication::sendEvent(box, &e);
}

// Every box's filter holds for every way in (the sweep over all boxes is with the main window's
// tests); here what it means for the contest: a QSO typed with Alt is stored as the filters make it.
TEST_F(ContestWindowTest, AQsoTypedWithAltIsStoredAsTheFiltersMakeIt) {
  Form4& f = create("FILTRO");
  fill(f, "", "");
  for (QChar c : QStringLiteral("LUj1AAq")) KeyWith(f.Corresponsal, QString(c), Qt::AltModifier);
  for (QChar c : QStringLiteral("x12")) KeyWith(f.RSR, QString(c), Qt::AltModifier);
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  const auto rows = ContestQsosNewestFirst("FILTRO");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].station, "LUJ1AAQ");
  EXPECT_EQ(rows[0].received, "12");
}

TEST_F(ContestWindowTest, F12InAContestWithoutQsosOpensNothing) {
  Form4& f = create("EMPTY");
  QTest::keyClick(f.Corresponsal, Qt::Key_F12);
  EXPECT_FALSE(ContestQsoEditor().isVisible());
  EXPECT_TRUE(ContestNameExists("EMPTY"));
}

TEST_F(ContestWindowTest, TransferAsksThenReportsTheTally) {
  Form4& f = create("TR");
  f.Command4_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(), "el log de concurso TR no tiene QSOs para pasar al log Base Base");
  fill(f, "LU2AA", "1");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  f.Command4_Click();  // No
  EXPECT_EQ(dialogs_.messageTexts().last(), "Pasa el log de concurso TR con 1 QSOs\r\nal log base Base?");
  // A QSO typed in the main window before: F5 opened it until the transfer.
  main_window::MainState().LastStoredId = store::AddQsoToMainLog("Base", typedQso("16/03/2024"));
  dialogs_.queueMsgAnswer(platform::vbYes);
  f.Command4_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(), "Transferencia:\r\nCopiados: 1\r\nDuplicados: 0");
  // F5 now opens the QSO just copied.
  const std::optional<int64_t> f5 = dialogs::SelectQsoForLastQsoKey(dialogs::MainLink().lastStoredId(), "Base");
  ASSERT_TRUE(f5);
  store::Statement st = store::Db().prepare("SELECT Estacion, Obs FROM Tabla1 WHERE id=?");
  st.bind(1, *f5);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "LU2AA");
  EXPECT_EQ(st.text(1), "Concurso TR");

  // A second transfer copies nothing and leaves F5 on that QSO.
  dialogs_.queueMsgAnswer(platform::vbYes);
  f.Command4_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(), "Transferencia:\r\nCopiados: 0\r\nDuplicados: 1");
  EXPECT_EQ(dialogs::MainLink().lastStoredId(), f5);
}

TEST_F(ContestWindowTest, ClosingWithATypedCallAsksAndSavesTheBackground) {
  Form4& f = create("CL");
  f.Check7->setChecked(true);
  f.Corresponsal->setText("LU2AA");
  f.close();  // No
  EXPECT_EQ(dialogs_.messageTexts().last(), "LU2AA sin registrar, lo descarta?");
  EXPECT_TRUE(f.isVisible());
  dialogs_.queueMsgAnswer(platform::vbYes);
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(LoadDarkBackground());
}

TEST_F(ContestWindowTest, DarkSchemeGreysTheListedControlsOnly) {
  Form4& f = create("DK");
  f.Check7->setChecked(true);
  EXPECT_EQ(f.ListView2->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(f.Label2->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
  EXPECT_FALSE(f.Label1[5]->testAttribute(Qt::WA_SetPalette));  // "MHz" keeps its own colours
  f.Check7->setChecked(false);
  EXPECT_EQ(f.ListView2->palette().color(QPalette::Base), QColor(Qt::white));
  // The blink alternates white and button face; clearing QTR Manual leaves button face.
  f.Check2->click();
  f.Timer3_Timer();
  EXPECT_EQ(f.Check2->palette().color(QPalette::Window), QColor(Qt::white));
  f.Check2->click();
  EXPECT_NE(f.Check2->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(ContestWindowTest, KeyerHookSeesKeysFirst) {
  int seen = 0;
  ContestWindowHooks h;
  h.keyPressed = [&](Form4&, QKeyEvent* e) {
    if (e->key() != Qt::Key_F1) return false;
    ++seen;
    return true;
  };
  SetContestWindowHooks(h);
  Form4& f = create("K");
  QTest::keyClick(f.RSR, Qt::Key_F1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(OpenContest().name, "K");
  EXPECT_TRUE(OpenContestQsos().empty());
}

}  // namespace

TEST_F(ContestWindowTest, ClockAndStoredTimeFollowTheMainWindowsRule) {
  // The machine's zone says UTC-3, the settings say "-5": both windows go by the settings.
  platform::SingleForm<dialogs::Form2>().Text3->setText("-5");
  Form4& f = create("RELOJ");
  f.Timer1_Timer();
  const main_window::DateTimeTexts mainClock = main_window::UtcClockNow();
  EXPECT_EQ(mainClock.time, "16:32");
  EXPECT_EQ(f.Fecha->text(), mainClock.date);
  EXPECT_EQ(f.Hora->text(), mainClock.time);
  fill(f, "LU2AA", "5");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  const auto rows = ContestQsosNewestFirst("RELOJ");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].date, "20240315");
  EXPECT_EQ(rows[0].time, "1632");

  // Across midnight the date follows.
  platform::SetClockOverride(QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC), -3 * 3600);
  f.Timer1_Timer();
  EXPECT_EQ(f.Fecha->text(), "01/01/2025");
  EXPECT_EQ(f.Hora->text(), "01:30");
}

TEST_F(ContestWindowTest, F5AfterAContestQsoStillFindsTheLogBooksLastQso) {
  const int64_t older = store::AddQsoToMainLog("Base", typedQso("14/03/2024"));
  const int64_t last = store::AddQsoToMainLog("Base", typedQso("01/03/2024"));
  main_window::MainState().LastStoredId = last;
  ASSERT_NE(older, last);

  Form4& f = create("F5");
  // The contest's rows take ids that are also QSOs of the log book.
  for (int i = 0; i < 3; ++i) {
    fill(f, QString("LU%1AA").arg(i + 2), "5");
    QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  }
  ASSERT_EQ(ContestQsoCount("F5"), 3);
  EXPECT_EQ(main_window::MainState().LastStoredId, last);
  EXPECT_EQ(dialogs::SelectQsoForLastQsoKey(dialogs::MainLink().lastStoredId(), "Base"), last);
}

TEST_F(ContestWindowTest, SerialsNeverRepeatAfterManualTimesEditsF12AndEsc) {
  Form4& f = create("SER");
  for (const char* call : {"LU2AA", "LU3BB", "LU4CC"}) {
    fill(f, call, "5");
    QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  }
  EXPECT_EQ(f.RSE->text(), "4");

  // A QSO logged later with an earlier, typed time.
  f.Check2->click();
  f.Hora->setText("10:00");
  fill(f, "LU5DD", "5");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  EXPECT_EQ(f.RSE->text(), "5");
  // Switching the mode away and back recomputes it from the store.
  f.Combo1->setCurrentText("SSB");
  f.Combo1_Click();
  EXPECT_EQ(f.RSE->text(), "1");
  f.Combo1->setCurrentText("CW");
  f.Combo1_Click();
  EXPECT_EQ(f.RSE->text(), "5");

  // F12 opens the latest by time (serial 3): moving it earlier and saving keeps the next serial.
  Form7& e = ContestQsoEditor();
  QTest::keyClick(f.Corresponsal, Qt::Key_F12);
  ASSERT_TRUE(e.isVisible());
  EXPECT_EQ(e.Text6->text(), "3");
  e.Text5->setText("0900");
  e.Command1_Click();
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(f.RSE->text(), "5");
  // F12 and Esc.
  QTest::keyClick(f.Corresponsal, Qt::Key_F12);
  ASSERT_TRUE(e.isVisible());
  QTest::keyClick(e.Text2, Qt::Key_Escape);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(f.RSE->text(), "5");

  // A "?" sent: the next is still one more than the highest sent.
  f.RSE->setText("?");
  fill(f, "LU6EE", "5");
  QTest::keyClick(f.Corresponsal, Qt::Key_Return);
  EXPECT_EQ(f.RSE->text(), "5");
  QStringList sent;
  for (const ContestRow& r : ContestQsosInTimeOrder("SER")) sent << r.sent;
  sent.sort();
  EXPECT_EQ(sent, QStringList({"1", "2", "3", "4", "?"}));
}

TEST_F(ContestWindowTest, MenuAndKeyerShortcutsWorkWithTheFocusInATextBox) {
  keyer::InstallContestKeyer();
  Form4& f = create("ATAJOS");
  f.activateWindow();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  struct Case {
    QLineEdit* box;
    Qt::Key key;
    QString message;  // what the command says (an empty contest: nothing to export)
  };
  const Case cases[] = {
      {f.Corresponsal, Qt::Key_C, "No hay ningún QSO para exportar a Cabrillo!"},
      {f.RSR, Qt::Key_A, "No hay ningún QSO para exportar a ADIF!"},
      {f.Text2, Qt::Key_E, "Elimina log ATAJOS?"},
  };
  for (const Case& c : cases) {
    c.box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.box->hasFocus(); }));
    c.box->setText("LU2AA");
    c.box->setCursorPosition(2);
    const size_t before = dialogs_.messages.size();
    QTest::keyClick(c.box, c.key, Qt::ControlModifier);
    ASSERT_EQ(dialogs_.messages.size(), before + 1) << QKeySequence(c.key).toString().toStdString();
    EXPECT_EQ(dialogs_.messageTexts().last(), c.message);
    // The box did not take the key for itself (select all, copy, end of line).
    EXPECT_FALSE(c.box->hasSelectedText());
    EXPECT_EQ(c.box->cursorPosition(), 2);
  }
  // "Eliminar Log" answered No: the window and its contest stay.
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(ContestNameExists("ATAJOS"));

  // Ctrl+F is the keyer's: it switches the dark background, it does not open the import.
  f.Corresponsal->setFocus();
  const bool dark = f.Check7->isChecked();
  QTest::keyClick(f.Corresponsal, Qt::Key_F, Qt::ControlModifier);
  EXPECT_NE(f.Check7->isChecked(), dark);
  EXPECT_TRUE(dialogs_.fileDialogs.empty());
  EXPECT_EQ(f.Corresponsal->text(), "LU2AA");
}

// The colour a widget shows at its right edge, beside its text.
static QColor paintedBackground(QWidget* w) {
  const QImage img = w->grab().toImage();
  return img.pixelColor(img.width() - 3, img.height() / 2);
}

TEST_F(ContestWindowTest, QtrManualVisiblyBlinksAndTheDarkSchemePaintsTheCheckBoxes) {
  Form4& f = create("PINTA");
  const QColor face = QApplication::palette().color(QPalette::Window);
  const QColor grey(0x80, 0x80, 0x80), white(Qt::white);
  ASSERT_NE(face, white);
  f.Check2->click();
  f.Timer3_Timer();
  EXPECT_EQ(paintedBackground(f.Check2), white);
  f.Timer3_Timer();
  EXPECT_EQ(paintedBackground(f.Check2), face);
  f.Timer3_Timer();
  EXPECT_EQ(paintedBackground(f.Check2), white);
  f.Check2->click();
  EXPECT_EQ(paintedBackground(f.Check2), face);

  f.Check7->click();
  ASSERT_TRUE(f.Check7->isChecked());
  for (QCheckBox* c : {f.Check7, f.Check2}) EXPECT_EQ(paintedBackground(c), grey) << c->objectName().toStdString();
  EXPECT_EQ(paintedBackground(f.Label2), grey);
  // In the dark scheme the blink still alternates white and button face.
  f.Check2->click();
  f.Timer3_Timer();
  EXPECT_EQ(paintedBackground(f.Check2), white);
  f.Timer3_Timer();
  EXPECT_EQ(paintedBackground(f.Check2), face);
  f.Check2->click();
  f.Check7->click();
  for (QCheckBox* c : {f.Check7, f.Check2}) EXPECT_EQ(paintedBackground(c), face) << c->objectName().toStdString();
}

// Keys typed one after another without the program getting a turn in between, as after a stall
// (`loop` false), or each handled as it comes: to whatever has the focus at that moment. Typed
// ahead, the keys after a warning find no window with the keyboard (a real box would have taken
// them, as typed before it): they go nowhere.
void typeKeys(const QStringList& keys, bool loop) {
  for (const QString& k : keys) {
    QWidget* w = QApplication::focusWidget();
    if (!w && !loop && k != keys.front()) continue;
    ASSERT_NE(w, nullptr) << k.toStdString();
    if (k == "Tab")
      QTest::keyClick(w, Qt::Key_Tab);
    else if (k == "Return")
      QTest::keyClick(w, Qt::Key_Return);
    else
      QTest::keyClicks(w, k);
    if (loop) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

// "QTR Manual" on the fast path: after each QSO the focus is in Hora with its minutes selected at
// once, so minutes typed ahead replace them, in one digit or two, and a one-digit minute is taken
// as leaving the box takes it ("7" is 07). Every minute of the hour, typed ahead and one key at a
// time: each QSO stored with its own time.
TEST_F(ContestWindowTest, QtrManualStoresTheMinutesTypedAheadOfTheirSelection) {
  Form4& f = create("MANUAL");
  f.Text2->setText("LU1XYZ");
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Check2->click();
  ASSERT_TRUE(f.Hora->isEnabled());
  f.Hora->setText("17:00");
  f.Hora->setFocus();
  QCoreApplication::processEvents();
  std::vector<QString> expected;
  int n = 0;
  for (const bool loop : {false, true}) {
    for (int minute = 0; minute < 60; ++minute, ++n) {
      const QString typed = minute < 10 && minute % 2 == 0 ? QString::number(minute) : QString::asprintf("%02d", minute);
      const QString call = QStringLiteral("LU%1A%2").arg(n % 9 + 1).arg(QChar(u'A' + n % 26));
      typeKeys({typed, "Tab", call, "Tab", "Tab", QString::number(n + 1), "Return"}, loop);
      expected.push_back(call + QStringLiteral(" 17") + QString::asprintf("%02d", minute));
    }
  }
  std::vector<QString> got;
  const auto rows = ContestQsosNewestFirst("MANUAL");
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) got.push_back(it->station + " " + it->time);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join(" | ").toStdString();
  EXPECT_EQ(QApplication::focusWidget(), f.Hora);
  EXPECT_EQ(f.Hora->selectedText(), f.Hora->text().mid(3, 2));
  f.hide();
}

// What a box refuses when it is left, Enter refuses too, once, when the keys typed ahead came
// before the check on leaving ran: nothing is stored and the focus goes to the box.
// What leaving a box rewrites (a one-digit minute, a date without its year) Enter takes the same way.
TEST_F(ContestWindowTest, EnterRefusesWhatTheBoxesRefuseOnLeaving) {
  struct Case {
    const char* own;
    const char* date;  // typed in "QTR Manual"; empty: the clock
    const char* time;
    const char* call;
    const char* warning;  // empty: stored
    const char* storedTime;
    QLineEdit* Form4::*focus;
  };
  const Case cases[] = {
      {"LU1XYZ", "", "", "AAAAB", "AAAAB NO Parece ser una Señal distintiva Válida!", "", &Form4::Corresponsal},
      {"LU1XYZ", "", "", "AAAAC", "AAAAC NO Parece ser una Señal distintiva Válida!", "", &Form4::Corresponsal},
      {"LU1XYZ", "", "", "12345", "12345 NO Parece ser una Señal distintiva Válida!", "", &Form4::Corresponsal},
      // The warning on leaving the call box keeps the focus where Tab took it.
      {"LU1XYZ", "", "", "LU1XYZ", "QSO con LU1XYZ ???", "", &Form4::RSE},
      {"XYZ", "", "", "LU2AA", "XYZ NO Parece ser una Señal distintiva Válida!", "", &Form4::Text2},
      {"LU1XYZ", "15/03/2024", "17:7", "LU2AA", "", "1707", nullptr},
      {"LU1XYZ", "15/03/2024", "9:5", "LU2AA", "", "0905", nullptr},
      {"LU1XYZ", "10/05/", "17:30", "LU2AA", "", "1730", nullptr},
      {"LU1XYZ", "15/03/2024", "25:00", "LU2AA", "la Hora 25:00 no es válida!\r\n\r\nFormato: hh:mm", "", &Form4::Hora},
      {"LU1XYZ", "32/01/2024", "17:30", "LU2AA", "la Fecha 32/01/2024 no es válida!\r\n\r\nFormato: dd/mm/aaaa", "",
       &Form4::Fecha},
      {"LU1XYZ", "15/03/2024", "17:30", "AAAAB", "AAAAB NO Parece ser una Señal distintiva Válida!", "", &Form4::Corresponsal},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const bool loop : {false, true}) {
      // One key at a time, the scripted answer to the box's own warning on leaving lets the keys
      // go on as no real box would: the road tests type those at human speed.
      if (loop && *c.warning != 0) continue;
      const std::string what = std::string(c.call) + " own " + c.own + " " + c.date + " " + c.time + (loop ? ", one key at a time" : ", typed ahead");
      const QString name = QStringLiteral("REFUSED%1").arg(n++);
      Form4& f = create(name);
      f.show();
      QApplication::setActiveWindow(&f);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f)) << what;
      const bool manual = *c.date != 0;
      if (manual) {
        f.Check2->click();
        f.Fecha->setText(c.date);
        f.Hora->setText(c.time);
      }
      f.Text2->setText(c.own);
      f.Corresponsal->setFocus();
      QCoreApplication::processEvents();
      dialogs_.messages.clear();
      // The call, out of its box (its check waits for the focus to settle), the serial, Enter.
      typeKeys({c.call, "Tab", "Tab", "5", "Return"}, loop);
      const auto rows = ContestQsosNewestFirst(name);
      if (*c.warning == 0) {
        ASSERT_EQ(rows.size(), 1u) << what << ": " << dialogs_.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(rows[0].time, c.storedTime) << what;
        EXPECT_EQ(rows[0].station, c.call) << what;
        EXPECT_TRUE(dialogs_.messages.empty()) << what << ": " << dialogs_.messageTexts().join(" | ").toStdString();
      } else {
        EXPECT_TRUE(rows.empty()) << what;
        // Typed ahead, the check on leaving still comes before the keys typed after it: one warning.
        EXPECT_EQ(dialogs_.messageTexts(), QStringList{c.warning}) << what;
        EXPECT_EQ(QApplication::focusWidget(), f.*(c.focus)) << what;
      }
      platform::ResetAllForms();
      ResetContestState();
    }
  }
}

TEST_F(ContestWindowTest, WindowFitsTheScreenAndScalesWithItsSize) {
  Form4& f = create("ESCALA");
  ASSERT_TRUE(f.screen());
  const QRect screen = f.screen()->geometry();
  EXPECT_LE(f.width(), screen.width());
  EXPECT_LE(f.height(), screen.height());
  const QWidget* menu = f.findChild<QWidget*>("menuBar");
  ASSERT_TRUE(menu);
  int smallCall = 0;
  for (const QSize size : {QSize(800, 500), QSize(640, 400), QSize(1400, 900)}) {
    f.resize(size);
    ASSERT_EQ(f.size(), size);
    EXPECT_EQ(menu->geometry(), QRect(0, 0, size.width(), menu->height()));
    // Every control shows whole, below the menu bar: the MasterCheck panel, the date and time boxes too.
    for (QWidget* w : f.findChildren<QWidget*>()) {
      if (w == menu || !w->isVisibleTo(&f) || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
          menu->isAncestorOf(w))
        continue;
      const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
      EXPECT_TRUE(f.rect().contains(r)) << w->objectName().toStdString() << " at " << size.width() << "x" << size.height();
      EXPECT_GE(r.top(), menu->height()) << w->objectName().toStdString();
    }
    if (size.width() == 800) smallCall = f.Corresponsal->width();
  }
  EXPECT_GT(f.Corresponsal->width(), smallCall);
  EXPECT_GT(f.Corresponsal->font().pointSizeF(), 13.0);
}
