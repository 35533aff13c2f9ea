/*
 * Checks the field rules of the QSO editor by themselves, then the editor window on rows stored in
 * the database. Most window tests insert a row, fill the form with PrepareQsoEditor, change boxes
 * directly or by key, and call the button handlers; they then read the row back and look at the
 * recorded messages and refreshes. The form is one shared object that is filled again at each
 * opening, so several tests look for values left over from an earlier one. Tests that open the
 * editor modally queue their steps beforehand, because the opening call returns after the window
 * closes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialogs/qso_editor_window.h"
#include "store/schema.h"
#include "dialogs/qso_editor_rules.h"
#include "editor_fixture.h"

using namespace dialogs;
using editortest::EditorTest;

namespace {
// Returns the same form at each call, so a reference taken after one opening still refers to the
// editor after the next.
Form5& Editor() { return platform::SingleForm<Form5>(); }
// The row must exist, since the result is taken without a check. Tests that expect it to be gone
// ask ReadQsoRow instead.
QsoRow Stored(int64_t id) { return *ReadQsoRow(id); }
}  // namespace

TEST(QsoEditorRules, DateAndTimeChecks) {
  struct Case {
    const char* text;
    const char* error;  // empty: passes
  };
  // All refused dates share this one message, so the table below marks them with a plain "x".
  // Day-first and year-first texts pass with "/", "-" or "." and with or without leading zeros. A
  // two-digit year fails, and so does one below 1000: 0999 is refused and 1000 accepted.
  const QString fecha = QStringLiteral("Error Fecha!\r\nFormato: DD/MM/AAAA");
  for (const Case& c : std::initializer_list<Case>{{"05/07/2024", ""},
                                                   {"29/02/2024", ""},
                                                   {"", "x"},
                                                   {"1/2/2024", ""},
                                                   {"4/1/2018", ""},
                                                   {"2018-01-13", ""},
                                                   {" 2018.1.3 ", ""},
                                                   {"31/02/2024", "x"},
                                                   {"2024-02-30", "x"},
                                                   {"18/01/13", "x"},
                                                   {"05-07-2024", ""},
                                                   {"05/07/20?4", "x"},
                                                   {"05/07/0024", "x"},
                                                   {"05/07/0999", "x"},
                                                   {"05/07/1000", ""}})
    EXPECT_EQ(EditorDateError(c.text), *c.error ? fecha : QString()) << c.text;

  const QString formato = QStringLiteral("Error Hora!\r\nFormato: HH:MM");
  // Here "f" stands for the format message, and other texts are compared as they are. The form
  // comes first: "9:30" lacks a digit and fails on it, while "24:00" and "23:60" have the right
  // form and fail on their range.
  const Case times[] = {{"00:00", ""},
                        {"23:59", ""},
                        {"24:00", "Error Hora!\r\nMayor de 23."},
                        {"23:60", "Error Minutos!\r\nMayor de 59."},
                        {"9:30", "f"},
                        {"0930", "f"},
                        {"??:??", "f"},
                        {"1?:3?", "f"}};
  for (const Case& c : times)
    EXPECT_EQ(EditorTimeError(c.text),
              QString(c.error) == "f" ? formato : QString::fromUtf8(c.error))
        << c.text;
}

TEST(QsoEditorRules, KhzCompletionAndFrequencySplit) {
  // Zeros are added on the right because the box holds the digits after the decimal point: "1"
  // after 7 means 7.1, which is 7.100, not 7.001.
  EXPECT_EQ(CompleteKhz(""), "000");
  EXPECT_EQ(CompleteKhz("1"), "100");
  EXPECT_EQ(CompleteKhz("05"), "050");
  EXPECT_EQ(CompleteKhz("125"), "125");

  struct Case {
    const char* stored;
    const char* mhz;
    const char* khz;
  };
  // A comma splits like a point. The second part keeps at most four digits, so "145.50012" gives
  // "5001", and a whole number such as "28" leaves it empty.
  const Case cases[] = {{"14,074", "14", "074"}, {"7.1255", "7", "1255"}, {"145.50012", "145", "5001"},
                        {"1267.500", "1267", "500"}, {"", "", ""}, {"28", "28", ""}};
  for (const Case& c : cases) {
    const auto p = SplitFrequency(c.stored);
    EXPECT_EQ(p.mhz, c.mhz) << c.stored;
    EXPECT_EQ(p.khz, c.khz) << c.stored;
  }
  // An empty state reads as not uploaded and "2" as confirmed, while "1" is not confirmed. A state
  // outside the known ones gives no captions at all instead of a default.
  EXPECT_EQ(LdaStatusCaptions("")->subido, "NO");
  EXPECT_EQ(LdaStatusCaptions("2")->confirmado, "SI");
  EXPECT_EQ(LdaStatusCaptions("1")->confirmado, "NO");
  EXPECT_FALSE(LdaStatusCaptions("3").has_value());
}

// The row mixes small letters, outer blanks and an overlong remark, because each of them is
// treated differently on the way into the boxes.
TEST_F(EditorTest, OpeningFillsEveryControlFromTheStoredRow) {
  QsoRow r = Sample();
  r.modo = "DG";
  r.miGrid = "gf05ab";
  r.suGrid = "FF78";
  r.nombreSat = "  so-50 ";
  r.sota = "LU/BA-001";
  r.mysota = "lu/co-010";
  r.pota = "AR-0001";
  r.iota = "AR-0002";
  r.lda = "2";
  r.obs = QString(60, u'x');  // longer than the box allows for typing
  const int64_t id = Insert(r);
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  EXPECT_EQ(f.windowTitle(), QString("Edición de QSO #%1").arg(id));
  EXPECT_EQ(EditorContract().EditCallerForm, "Form1");
  // The flag stays set from the filling until Form_Activate, and the band is not recalculated in
  // between.
  EXPECT_TRUE(EditorContract().EditFormFilling);
  EXPECT_EQ(f.Text1->text(), "LU1AAA");
  EXPECT_EQ(f.Text2->text(), "LU2BBB");
  EXPECT_EQ(f.Text4->text(), "05/07/2024");
  // Seconds are not shown, although the stored time has them.
  EXPECT_EQ(f.Text5->text(), "12:34");
  EXPECT_EQ(f.Text8->text(), r.obs);
  EXPECT_EQ(f.Text10->text(), "GF05AB");  // a stored grid is upper-cased, never shortened
  // The blanks are trimmed but the letters stay as stored; capitals come with a save of a typed
  // name.
  EXPECT_EQ(f.Text12->text(), "so-50");
  // The window has not been shown, so isVisible() would be false for any of its controls.
  // isHidden() tells whether the control itself was hidden.
  EXPECT_FALSE(f.Text12->isHidden());
  EXPECT_EQ(f.MYSOTA->text(), "LU/CO-010");
  EXPECT_FALSE(f.Label20->isHidden());
  EXPECT_FALSE(f.Label21->isHidden());
  EXPECT_EQ(f.Combo2->count(), 8);
  EXPECT_EQ(f.Combo2->currentText(), "DG");
  EXPECT_EQ(f.mhz->currentText(), "7");
  EXPECT_EQ(f.Text9->text(), "100");
  EXPECT_EQ(f.Label11->text(), "40m");
  EXPECT_EQ(f.subidoALda->text(), "SI");
  EXPECT_EQ(f.ConfALda->text(), "SI");
  EXPECT_FALSE(f.Check1->isChecked());
  // An id without a row makes the preparation return false.
  EXPECT_FALSE(PrepareQsoEditor(id + 100, "Form1", EditorOpener::MainList));
}

TEST_F(EditorTest, StoredBandStaysWhileFillingAndFollowsThePickAfterwards) {
  QsoRow r = Sample();
  // The mismatch shows whether the label comes from the stored row or from the frequency.
  r.banda = "20m";  // does not match 7 MHz
  const int64_t id = Insert(r);
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  EXPECT_EQ(f.Label11->text(), "20m");
  f.Form_Activate();
  EXPECT_FALSE(EditorContract().EditFormFilling);
  // After activation a pick counts as the user's own, so the label leaves the stored 20m and
  // follows 21 MHz.
  f.mhz->setCurrentText("21");
  EXPECT_EQ(f.Label11->text(), "15m");
  f.Text9->setText("1");
  // Leaving the box completes the single digit to "100".
  f.Text9_LostFocus();
  EXPECT_EQ(f.Text9->text(), "100");
}

TEST_F(EditorTest, OpenAndSaveKeepsEveryValueTheUserDidNotEdit) {
  struct Case {
    const char* freq;
    const char* grid;
  };
  // These frequencies have things a rewrite could lose: a comma, four digits after the point, no
  // value at all. The band stays 40m for all of them, though most lie outside it.
  const Case cases[] = {{"1267.500", "gf05ab"}, {"53.100", "GF05ab"}, {"148.0745", "FF78"},
                        {"14,074", ""},         {"", ""},               {"439.1234", "GF05AB"}};
  for (const Case& c : cases) {
    QsoRow r = Sample();
    r.frecuencia = c.freq;
    r.suGrid = c.grid;
    r.sota = "LU/BA-001";
    const int64_t id = Insert(r);
    ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
    Editor().Form_Activate();
    Editor().Command1_Click();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("|").toStdString();
    const QsoRow s = Stored(id);
    EXPECT_EQ(s.frecuencia, c.freq);
    EXPECT_EQ(s.suGrid, c.grid);  // shown in capitals, written back as stored
    EXPECT_EQ(s.banda, "40m");
    EXPECT_EQ(s.sota, "LU/BA-001");
    EXPECT_EQ(s.lda, "");  // an edited QSO counts as not uploaded
    // The part before the first point or comma must be in the MHz box, "1267" and an empty text
    // included.
    EXPECT_EQ(Editor().mhz->currentText(), QString(c.freq).section(QRegularExpression("[.,]"), 0, 0));
  }
}

// The first QSO fills the references, grids, satellite and frequency; the second has none of them.
// Both go through the same form, so a box that was not cleared would write a value of the first
// into the second.
TEST_F(EditorTest, LastQsoKeyAfterAnotherEditStoresNoLeftovers) {
  QsoRow a = Sample();
  a.miGrid = "GF05AB";
  a.suGrid = "FF78AA";
  a.nombreSat = "SO-50";
  a.sota = "LU/BA-001";
  a.mysota = "LU/CO-010";
  a.pota = "AR-1";
  a.iota = "AR-2";
  a.frecuencia = "145.800";
  a.banda = "2m";
  const int64_t idA = Insert(a);
  QsoRow b = Sample();
  b.estacion = "LU3CCC";
  b.frecuencia = "";
  b.banda = "";
  const int64_t idB = Insert(b);

  ASSERT_TRUE(PrepareQsoEditor(idA, "Form6", EditorOpener::SearchList));
  Editor().Command1_Click();
  ASSERT_TRUE(dialogs.messages.empty());

  main.logName = "Base 1";
  main.lastStoredId = idB;
  // The last stored QSO belongs to the book in use, so it is chosen directly, without looking at
  // dates.
  ASSERT_EQ(SelectQsoForLastQsoKey(main.lastStoredId, main.logName), idB);
  ASSERT_TRUE(PrepareQsoEditor(idB, "Form1", EditorOpener::LastQsoKey));
  EXPECT_EQ(Editor().Combo2->itemText(3), "Sat");
  Editor().Command1_Click();
  ASSERT_TRUE(dialogs.messages.empty());
  const QsoRow s = Stored(idB);
  // These are the fields that the first QSO had filled.
  for (const QString& v : {s.miGrid, s.suGrid, s.nombreSat, s.sota, s.mysota, s.pota, s.iota,
                           s.frecuencia, s.banda})
    EXPECT_EQ(v, "");
  EXPECT_EQ(s.estacion, "LU3CCC");
  EXPECT_EQ(EditorContract().EditCallerForm, "Form1");
  // One page load, from the second save: the first editor was opened for Form6 and must not
  // refresh the main list.
  EXPECT_EQ(main.pagesLoaded, std::vector<int>{1});
}

TEST_F(EditorTest, SaveStoresApostrophesEverywhere) {
  const int64_t id = Insert(Sample());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  // The texts are set directly, without key presses, so what is tested is the save and not the
  // filtering while typing.
  f.Text6->setText("5'9");
  f.Text9->setText("1'0");
  f.Text12->setText("o'sat");
  f.IOTA->setText(" AR-'1 ");
  f.Text8->setText("it's ok");
  f.Text2->setText("LU1XX'");
  f.Command1_Click();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("|").toStdString();
  const QsoRow s = Stored(id);
  EXPECT_EQ(s.rse, "5'9");
  // "1'0" has three characters and is joined to the stored 7 as it stands.
  EXPECT_EQ(s.frecuencia, "7.1'0");
  // A changed satellite name is stored in capitals, and the reference checked next loses its outer
  // blanks.
  EXPECT_EQ(s.nombreSat, "O'SAT");
  EXPECT_EQ(s.iota, "AR-'1");
  EXPECT_EQ(s.obs, "it's ok");
  EXPECT_EQ(s.estacion, "LU1XX'");
}

TEST_F(EditorTest, SaveRefusesBadFieldsAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(Form5&)> edit;
    const char* message;
    // A pointer to a member of the form: it names the box that must receive the focus and is
    // applied to the open editor with f.*c.focus.
    QLineEdit* Form5::*focus;
  };
  // In "own" both calls are emptied, so they are equal and count as the station working itself. In
  // "op" the own call stays, so that check passes and the equal empty operator is caught instead.
  // "FF78" is refused when typed as a new grid, while a stored one of four characters can be left
  // alone and saved.
  const Case cases[] = {
      {"sat", [](Form5& f) { f.Combo2->setCurrentText("Sat"); f.Text12->setText(" "); },
       "Debe agregar el nombre del Satélite", &Form5::Text12},
      {"own", [](Form5& f) { f.Text1->clear(); f.Text2->clear(); }, "QSO con la propia estación???", &Form5::Text2},
      {"op", [](Form5& f) { f.Text2->clear(); f.Text3->clear(); }, "QSO con el Operador???", &Form5::Text2},
      {"rse", [](Form5& f) { f.Text6->setText("  "); }, "Reporte incorrecto!", &Form5::Text6},
      {"rsr", [](Form5& f) { f.Text7->clear(); }, "Reporte incorrecto!", &Form5::Text7},
      {"date", [](Form5& f) { f.Text4->setText("31/02/2024"); }, "Error Fecha!\r\nFormato: DD/MM/AAAA", &Form5::Text4},
      {"time", [](Form5& f) { f.Text5->setText("1?:30"); }, "Error Hora!\r\nFormato: HH:MM", &Form5::Text5},
      {"grid", [](Form5& f) { f.Text11->setText("FF5"); }, "Grilla incorrecta!", &Form5::Text11},
      {"own grid", [](Form5& f) { f.Text10->setText("FF78"); }, "Grilla incorrecta!", &Form5::Text10},
  };
  for (const Case& c : cases) {
    QsoRow r = Sample();
    // The stored satellite name lets the "sat" case test a name that was wiped out, and serves the
    // check after the loop.
    r.nombreSat = "so-50";
    const int64_t id = Insert(r);
    ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::LastQsoKey));
    Form5& f = Editor();
    f.show();
    c.edit(f);
    dialogs.messages.clear();
    f.Command1_Click();
    ASSERT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    EXPECT_TRUE(f.isVisible()) << c.what;
    // The form's own focusWidget() works even if the window is not the active one, unlike the
    // application-wide one.
    EXPECT_EQ(f.focusWidget(), f.*c.focus) << c.what;
    // A save that went through would have cleared the upload state of "1".
    EXPECT_EQ(Stored(id).lda, "1") << c.what;  // nothing written
    f.hide();
  }
  // A refused save leaves the boxes as they were.
  EXPECT_EQ(Editor().Text12->text(), "so-50");
}

TEST_F(EditorTest, FailedOrMissedSaveIsReportedAndKeepsTheEditorOpen) {
  const int64_t id = Insert(Sample());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.show();
  f.Text8->setText("nuevo texto");
  // The trigger makes the database itself refuse the update, which tests the path where the fields
  // are fine and the write fails.
  store::Db().exec("CREATE TRIGGER no_edit BEFORE UPDATE ON Tabla1 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString("No se pudo guardar el QSO #%1").arg(id)));
  EXPECT_TRUE(dialogs.messages[0].text.contains("disco lleno"));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.Text8->text(), "nuevo texto");
  // No refresh after a failed save, since the list already shows what is stored.
  EXPECT_TRUE(main.pagesLoaded.empty());

  store::Db().exec("DROP TRIGGER no_edit");
  // With the row gone the update raises no error and simply matches nothing. The editor has to
  // notice that and report it rather than close as if it had saved.
  store::Db().exec(QString("DELETE FROM Tabla1 WHERE id = %1").arg(id));
  dialogs.messages.clear();
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QString("QSO #%1 no está").arg(id)));
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(main.pagesLoaded.empty());
}

TEST_F(EditorTest, SaveRefreshesTheWindowThatOpenedTheEditor) {
  const int64_t id = Insert(Sample());
  std::vector<int64_t> searchRows;
  // Hooks are registered under the name of the calling form and receive the id of the row.
  SetEditorRefreshHook("Form6", [&](int64_t row) { searchRows.push_back(row); });
  // A start row other than 1 shows that the list is reloaded where the user was, not from the top.
  main.pageFirstRow = 41;
  ASSERT_TRUE(PrepareQsoEditor(id, "Form6", EditorOpener::SearchList));
  Editor().Command1_Click();
  EXPECT_EQ(searchRows, std::vector<int64_t>{id});
  EXPECT_TRUE(main.pagesLoaded.empty());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Editor().Command1_Click();
  EXPECT_EQ(main.pagesLoaded, std::vector<int>{41});
}

// The two QSOs are alike except for their id, so the delete has to go by id. The first is refused
// with No and the second confirmed with Yes.
TEST_F(EditorTest, DeleteAsksAndRemovesOnlyOnYes) {
  const int64_t keep = Insert(Sample());
  const int64_t gone = Insert(Sample());
  std::vector<int64_t> searchRows;
  SetEditorRefreshHook("Form6", [&](int64_t row) { searchRows.push_back(row); });

  ASSERT_TRUE(PrepareQsoEditor(keep, "Form6", EditorOpener::SearchList));
  dialogs.queueMsgAnswer(platform::vbNo);
  Editor().Command2_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            QString("Elimina el QSO #%1?\r\n\r\nLos datos no se podrán recuperar!").arg(keep));
  // The second button, No, is the default, so pressing Enter by habit deletes nothing.
  EXPECT_EQ(dialogs.messages[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  EXPECT_TRUE(ReadQsoRow(keep).has_value());
  EXPECT_EQ(main.listsCleared, 0);
  // The search window is refreshed even after No, with the id of the row that stayed.
  EXPECT_EQ(searchRows, std::vector<int64_t>{keep});

  ASSERT_TRUE(PrepareQsoEditor(gone, "Form6", EditorOpener::SearchList));
  dialogs.queueMsgAnswer(platform::vbYes);
  Editor().Command2_Click();
  EXPECT_FALSE(ReadQsoRow(gone).has_value());
  EXPECT_EQ(main.listsCleared, 1);
  EXPECT_EQ(searchRows, (std::vector<int64_t>{keep, gone}));
  // The book's count changes by -1, once, for the delete that was confirmed.
  EXPECT_EQ(main.countChanges, (std::vector<std::pair<QString, int64_t>>{{"Base 1", -1}}));
}

// The dates are chosen so that order by text, by storage and by calendar disagree: as text
// "31/01/2024" is the greatest, the 15 January row is stored after the others of its book, and 1
// February is the newest.
TEST_F(EditorTest, LastQsoKeyChoosesTheRightQso) {
  QsoRow r = Sample();
  r.fecha = "31/01/2024";
  const int64_t jan = Insert(r);
  r.fecha = "01/02/2024";
  r.hora = "00:01:00";
  const int64_t feb = Insert(r);
  r.fecha = "15/01/2024";
  const int64_t laterStored = Insert(r);
  r.nombreLog = "Otro";
  const int64_t other = Insert(r);
  store::AddLogHeaderRow("Vacio");

  EXPECT_EQ(SelectQsoForLastQsoKey(jan, "Base 1"), jan);
  // The stored id wins over newer dates as long as its QSO is in the given book, whose name is
  // compared without regard to case.
  EXPECT_EQ(SelectQsoForLastQsoKey(laterStored, "base 1"), laterStored);
  EXPECT_EQ(SelectQsoForLastQsoKey(other, "Base 1"), feb);  // not in this book: newest by date
  EXPECT_EQ(SelectQsoForLastQsoKey(std::nullopt, "Base 1"), feb);
  // A book with nothing but its header row has no QSO to offer.
  EXPECT_EQ(SelectQsoForLastQsoKey(other, "Vacio"), std::nullopt);
  // Same date and minute: the one stored last, whatever the modes.
  r.nombreLog = "Base 1";
  // The same day written without zeros. It must compare as a date, equal to "01/02/2024", for the
  // later row to win the tie.
  r.fecha = "1/2/2024";
  r.modo = "CW";
  const int64_t tie = Insert(r);
  EXPECT_EQ(SelectQsoForLastQsoKey(std::nullopt, "Base 1"), tie);

  main.logName = "Vacio";
  main.lastStoredId = other;
  EditLastQso();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"No hay QSOs para Editar!"});
  EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);
  // An id of 0 shows that no QSO was loaded into the editor.
  EXPECT_EQ(Editor().editId(), 0);
}

TEST_F(EditorTest, ModalOpeningEditsAndReturnsAfterSave) {
  const int64_t id = Insert(Sample());
  main.logName = "Base 1";
  main.lastStoredId = id;
  // EditLastQso blocks until the editor closes, so these steps wait in the event queue and run
  // once its window is up.
  QTimer::singleShot(0, [] {
    Form5& f = Editor();
    EXPECT_TRUE(f.isVisible());
    // Unlike the tests that only prepare the form, a real opening activates it, which ends the
    // filling.
    EXPECT_FALSE(EditorContract().EditFormFilling);
    f.Text7->setText("55");
    // The save closes the window, and that lets EditLastQso return.
    f.Command1->click();
  });
  EditLastQso();
  EXPECT_EQ(Stored(id).rsr, "55");
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_EQ(main.pagesLoaded, std::vector<int>{1});
}

TEST_F(EditorTest, EscClosesWithoutSavingAndTheNextOpeningStartsFresh) {
  QsoRow r = Sample();
  r.nombreSat = "AO-92";
  const int64_t id = Insert(r);
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.show();
  f.Text8->setText("cambiado");
  f.Check1->click();
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  // The stored remark is unchanged, and the checks below show that closing also empties the form.
  EXPECT_EQ(Stored(id).obs, "gracias");
  EXPECT_TRUE(main.pagesLoaded.empty());
  // The band label is back to its bare caption instead of the stored 40m.
  EXPECT_EQ(f.Label11->text(), "Banda");
  EXPECT_EQ(f.Text8->text(), "");
  EXPECT_FALSE(f.Check1->isChecked());
}

// The check box governs only whether the name can be seen. Hiding it must not be taken as removing
// it, or a look at the field would cost the user the stored satellite.
TEST_F(EditorTest, CheckBoxShowsAndHidesTheSatelliteButTheNameIsSaved) {
  QsoRow r = Sample();
  r.nombreSat = "AO-92";
  const int64_t id = Insert(r);
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.Check1->click();
  EXPECT_FALSE(f.Text12->isHidden());
  f.Check1->click();
  EXPECT_TRUE(f.Text12->isHidden());
  f.Command1_Click();
  EXPECT_EQ(Stored(id).nombreSat, "AO-92");
}

TEST_F(EditorTest, LeavingABadDateReportsAndPutsTheFocusBack) {
  const int64_t id = Insert(Sample());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Text4->setFocus();
  f.Text4->setText("1/2/2024");
  f.Text5->setFocus();
  QTRY_COMPARE(dialogs.messages.size(), size_t(1));
  EXPECT_EQ(dialogs.messages[0].text, "Error Fecha!\r\nFormato: DD/MM/AAAA");
  // The box gets the focus back once the message has given the keyboard back to the window, which
  // takes turns of the event loop that a loaded machine spreads out.
  QTRY_COMPARE(QApplication::focusWidget(), f.Text4);
  EXPECT_EQ(f.Text4->text(), "1/2/2024");
}

TEST_F(EditorTest, TypedCallsignsAndReferencesAreFiltered) {
  const int64_t id = Insert(Sample());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.Text2->clear();
  // Real key presses are needed here: capitals are made and the blank is dropped while typing, so
  // "lu9 x" becomes "LU9X".
  QTest::keyClicks(f.Text2, "lu9 x");
  EXPECT_EQ(f.Text2->text(), "LU9X");
  f.SOTA->clear();
  QTest::keyClicks(f.SOTA, "lu/ba-1");
  EXPECT_EQ(f.SOTA->text(), "LU/BA-1");
}

TEST_F(EditorTest, EscFromABadDateBoxClosesWithoutAReport) {
  const int64_t id = Insert(Sample());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Text4->setFocus();
  f.Text4->setText("1/2/2024");
  QTest::keyClick(f.Text4, Qt::Key_Escape);
  // A late report would arrive through the event loop, so the test gives it time before concluding
  // that there is none.
  QTest::qWait(50);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("|").toStdString();
}

// The bad time can be found twice, when its box loses the focus and again by the save behind the
// button. The user must see one message.
TEST_F(EditorTest, ClickingGuardarFromABadTimeBoxReportsOnceAndSavesNothing) {
  const int64_t id = Insert(Sample());
  ASSERT_TRUE(PrepareQsoEditor(id, "Form1", EditorOpener::MainList));
  Form5& f = Editor();
  f.show();
  f.activateWindow();
  // Focus changes reach the boxes of an active window, so the test cannot go on before that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Text5->setFocus();
  f.Text5->setText("24:00");
  QTest::mouseClick(f.Command1, Qt::LeftButton);
  QTRY_COMPARE(dialogs.messages.size(), size_t(1));
  // The first message has arrived by now; this wait leaves room for a second one, which the next
  // check would catch.
  QTest::qWait(50);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Error Hora!\r\nMayor de 23."});
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.focusWidget(), f.Text5);
  EXPECT_EQ(Stored(id).hora, "12:34:00");
}

TEST_F(EditorTest, OpeningAQsoThatIsGoneSaysSoAndOpensNothing) {
  const int64_t id = Insert(Sample());
  // The row disappears between the listing and the opening, as when a search window shows an old
  // result.
  store::Db().exec(QString("DELETE FROM Tabla1 WHERE id = %1").arg(id));
  EXPECT_FALSE(OpenQsoInEditor(id, "Form6"));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("El QSO #%1 no está en la base de datos.").arg(id)});
  // The caller's name is recorded even though nothing opens.
  EXPECT_EQ(EditorContract().EditCallerForm, "Form6");
  EXPECT_FALSE(Editor().isVisible());
}
