/*
 * Works the contest macro editor, Form20, through its widgets and compares three places that hold
 * the macros: the text boxes, state().contestMacros and macros_concurso.cfg. Showing the form
 * fills the boxes, Command1 saves and closes, Command2 closes without saving, and Command3 writes
 * the defaults and stays open. Command1 and Command2 set macroEditorClosed when they close the
 * editor, while Esc and a failed save leave it false.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/enter_sweep.h"
#include "common/test_env.h"
#include "keyer/macro_editor.h"
#include "keyer/state.h"
#include "platform/form_registry.h"

namespace keyer {
namespace {

class MacroEditorTest : public ::testing::Test {
 protected:
  // The destructor body runs before the members are destroyed, so the forms and the shared state
  // are reset while the temporary folder and the scripted dialogs still exist.
  ~MacroEditorTest() override {
    platform::ResetAllForms();
    ResetState();
  }
  Form20& editor() { return platform::SingleForm<Form20>(); }
  // A file that can't be opened gives empty bytes, so a contains() check on it fails instead of
  // reading stale content.
  QByteArray fileBytes() {
    QFile f(folder.file("macros_concurso.cfg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
};

TEST_F(MacroEditorTest, OpensWithTheFileAndTheLegend) {
  ASSERT_TRUE(SaveMacroFile({"CQ #MISD#", "b", "c", "d", "e", "f", "g"}));
  editor().show();
  EXPECT_EQ(editor().windowTitle(), QStringLiteral("Macros CW"));
  EXPECT_EQ(editor().Text1[0]->text(), QStringLiteral("CQ #MISD#"));
  EXPECT_EQ(editor().Text1[6]->text(), QStringLiteral("g"));
  EXPECT_EQ(editor().Label2[1]->text(), QStringLiteral("Mi Señal Distintiva:"));
  EXPECT_EQ(editor().Label3[3]->text(), QStringLiteral("#SERIE#"));
  EXPECT_EQ(editor().Label3[7]->text(), QStringLiteral("<"));
  // The test never assigns the shared macros, so this shows that opening the editor loads the file
  // into memory as well as into the boxes.
  EXPECT_EQ(state().contestMacros[1], QStringLiteral("b"));
}

TEST_F(MacroEditorTest, AceptarSavesCancelarKeeps) {
  state().contestMacros = DefaultMacros();
  editor().show();
  editor().Text1[5]->setText(QStringLiteral("QRZ?"));
  QTest::mouseClick(editor().Command1, Qt::LeftButton);
  EXPECT_FALSE(editor().isVisible());
  EXPECT_TRUE(state().macroEditorClosed);
  EXPECT_EQ(state().contestMacros[5], QStringLiteral("QRZ?"));
  // The boxes count from 0 and the keys in the file from 1, so Text1[5] is stored as macro6.
  EXPECT_TRUE(fileBytes().contains("macro6=QRZ?\r\n"));

  // The flag is still true from the save above; without this line the check after Command2 would
  // pass whatever that button did.
  state().macroEditorClosed = false;
  editor().show();
  editor().Text1[5]->setText(QStringLiteral("otro"));
  QTest::mouseClick(editor().Command2, Qt::LeftButton);
  EXPECT_TRUE(state().macroEditorClosed);
  EXPECT_EQ(state().contestMacros[5], QStringLiteral("QRZ?"));
  EXPECT_TRUE(fileBytes().contains("macro6=QRZ?\r\n"));
}

TEST_F(MacroEditorTest, PanicButtonWritesTheDefaultsAndStaysOpen) {
  // The file starts with other texts, so finding the defaults afterwards proves that the button
  // replaced them.
  ASSERT_TRUE(SaveMacroFile({"a", "b", "c", "d", "e", "f", "g"}));
  editor().show();
  QTest::mouseClick(editor().Command3, Qt::LeftButton);
  EXPECT_TRUE(editor().isVisible());
  EXPECT_EQ(editor().Text1[1]->text(), QStringLiteral("#SUSD# #RST# #SERIE# #SERIE#"));
  EXPECT_EQ(state().contestMacros, DefaultMacros());
  MacroTexts back{};
  ASSERT_TRUE(LoadMacroFile(back));
  EXPECT_EQ(back, DefaultMacros());
  EXPECT_FALSE(state().macroEditorClosed);
}

TEST_F(MacroEditorTest, WithoutFileOrMacrosInMemoryItShowsTheDefaults) {
  editor().show();
  EXPECT_EQ(editor().Text1[0]->text(), QStringLiteral("CQ #MISD# #MISD# >>TEST<<"));
  EXPECT_FALSE(QFile::exists(folder.file("macros_concurso.cfg")));
}

TEST_F(MacroEditorTest, EscClosesWithoutTheFlag) {
  editor().show();
  QTest::keyClick(editor().Text1[0], Qt::Key_Escape);
  EXPECT_FALSE(editor().isVisible());
  EXPECT_FALSE(state().macroEditorClosed);
}

TEST_F(MacroEditorTest, AFileThatCannotBeWrittenKeepsTheEditorOpen) {
  // A folder in the file's place makes the write fail.
  ASSERT_TRUE(QDir(folder.path()).mkdir("macros_concurso.cfg"));
  editor().show();
  editor().Text1[0]->setText(QStringLiteral("CQ"));
  QTest::mouseClick(editor().Command1, Qt::LeftButton);
  EXPECT_TRUE(editor().isVisible());
  EXPECT_FALSE(state().macroEditorClosed);
  // An assertion that stops the test, because the next line reads the first message.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("No se pudo guardar macros_concurso.cfg")));
  // What the operator typed has to survive the failed save.
  EXPECT_EQ(editor().Text1[0]->text(), QStringLiteral("CQ"));
}

// Keyboard only: Enter presses the focused button; in a macro box it presses none.
TEST_F(MacroEditorTest, EnterPressesTheFocusedButton) {
  editor().show();
  editor().activateWindow();
  // Keyboard focus needs an active window, so the sweep can't start before the desktop has
  // activated this one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor()));
  const testenv::EnterSweep sweep = testenv::SweepEnterKeys(&editor());
  EXPECT_EQ(sweep.pressed.size(), 3) << sweep.pressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.notPressed.isEmpty()) << sweep.notPressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.pressedFromBoxes.isEmpty()) << sweep.pressedFromBoxes.join(", ").toStdString();
}

}  // namespace
}  // namespace keyer
