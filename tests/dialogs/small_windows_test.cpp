/*
 * Drives the about box, the profile names window and the QSL card request by calling their
 * handlers directly, then checks widget state, file bytes, and the messages and program starts
 * that the fixture records instead of performing. Each form comes from SingleForm, so a test works
 * on one shared window and its steps build on the state left by earlier ones. QslRequestTest adds
 * a request and a throwaway program folder that tests fill through Install. The last two tests
 * show the editor and profiles windows and send them keys.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/about_box.h"
#include "dialogs/profiles_window.h"
#include "dialogs/profiles_file.h"
#include "dialogs/qsl_request.h"
#include "common/closed_list_sweep.h"
#include "common/enter_sweep.h"
#include "dialogs/qso_editor_window.h"
#include "editor_fixture.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"

using namespace dialogs;
using editortest::EditorTest;

TEST_F(EditorTest, AboutBoxShowsTheVersionAndBlinks) {
  MainLink().programVersion = [] { return QString("2.1.28"); };
  Form10& box = platform::SingleForm<Form10>();
  box.Form_Load();
  EXPECT_EQ(box.windowTitle(), "Acerca de ...");
  EXPECT_EQ(box.Label1->text(), QString::fromUtf8("Versión 2.1.28"));
  EXPECT_TRUE(box.Label2->text().contains("posteriormente desean  tener un libro"));
  EXPECT_EQ(box.Label2->text().split('\n').size(), 5);
  EXPECT_EQ(box.Timer1->interval(), 250);
  EXPECT_TRUE(box.Timer1->isActive());
  box.show();
  // Calling the handler steps the blink without waiting for real time: the first tick hides the
  // note and sets 100 ms, the second shows it and sets 500 ms.
  box.Timer1_Timer();
  EXPECT_TRUE(box.Label4->isHidden());
  EXPECT_EQ(box.Timer1->interval(), 100);
  box.Timer1_Timer();
  EXPECT_FALSE(box.Label4->isHidden());
  EXPECT_EQ(box.Timer1->interval(), 500);
  // An odd number of ticks before closing, so the shown note and the 250 ms found on reopening
  // come from a reset and not from leftover state.
  box.Timer1_Timer();
  box.close();
  EXPECT_FALSE(box.Timer1->isActive());
  // Reopening starts again with the note shown.
  QTimer::singleShot(0, [&box] {
    // This lambda needs a running event loop, so it is queued before ShowAboutBox and runs inside
    // that call; closing the box at its end lets the call return.
    EXPECT_FALSE(box.Label4->isHidden());
    EXPECT_EQ(box.Timer1->interval(), 250);
    box.close();
  });
  ShowAboutBox();
}

TEST_F(EditorTest, ProfilesAreReadAndWrittenUpperCased) {
  // The key is cut out wherever it stands, so "xxPerfil2=abc" leaves "xxabc". A repeated key takes
  // its last value, here DOS over UNO, and a profile without a line stays empty.
  EXPECT_EQ(ParseProfileLines({"xxPerfil2=abc", "Perfil1=UNO", "Perfil1=DOS"}),
            (ProfileNames{"DOS", "xxabc", ""}));
  Form16& f = platform::SingleForm<Form16>();
  f.Form_Activate();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Perfil1[i]->text(), "");
  EXPECT_TRUE(f.Crear1->isEnabled());
  EXPECT_FALSE(f.Cargar1->isEnabled());
  f.Perfil1[0]->setText("casa");
  f.Perfil1[2]->setText("portable");
  f.Crear_Click();
  // One click writes all three profiles, the empty one included. Upper case goes to the file only:
  // the box keeps "casa" until the next activation reads the file back.
  EXPECT_EQ(*platform::ReadFileBytes(platform::ProgramFile("Perfiles.cfg")),
            QByteArray("Perfil1=CASA\r\nPerfil2=\r\nPerfil3=PORTABLE\r\n"));
  EXPECT_EQ(f.Perfil1[0]->text(), "casa");
  f.Form_Activate();
  EXPECT_EQ(f.Perfil1[0]->text(), "CASA");
  EXPECT_FALSE(f.Crear1->isEnabled());
  EXPECT_TRUE(f.Cargar1->isEnabled());
  EXPECT_TRUE(f.Crear2->isEnabled());
}

namespace {
class QslRequestTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Nothing exists in this folder until Install is called, so a test that skips Install meets a
    // missing program.
    SetQslProgramFolder(folder.file("Cardos"));
    fields.ownCall = "LU1AAA";
    fields.otherCall = "LU2BBB/P";
    fields.date = "05/07/2024";
    fields.time = "12:34";
    fields.mode = "SSB";
    fields.band = "40m";
    fields.reportSent = "59";
    // The remarks hold "$" and "=", the marks that separate fields in the request line, to pin
    // down that they pass through unescaped.
    fields.remarks = "gracias $x=1";
  }
  void TearDown() override {
    SetQslProgramFolder({});
    EditorTest::TearDown();
  }
  // An empty file is enough to stand for the program. With no design lines the designs folder is
  // still made but stays empty, which separates "no program" from "no design".
  void Install(const QStringList& designLines) {
    QDir().mkpath(folder.file("Cardos/MisQSLs"));
    QFile exe(folder.file("Cardos/Cardos.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    if (!designLines.isEmpty())
      ASSERT_TRUE(platform::WriteTextLines(folder.file("Cardos/MisQSLs/a.qsl"), designLines));
  }
  QslRequestFields fields;
};
}  // namespace

TEST_F(QslRequestTest, RequestLineAndImageName) {
  // The line starts with a space, and a field without a value keeps its key, as "$sat=" shows.
  EXPECT_EQ(QslRequestLine(fields),
            " Cardo$de=LU1AAA$para=LU2BBB/P$fecha=05/07/2024$hora=12:34$modo=SSB$banda=40m$reporte=59$sat="
            "$nota=gracias $x=1");
  EXPECT_EQ(QslImageName("LU2BBB/P", "05/07/2024"), "LU2BBB_P_05072024.jpg");
  EXPECT_TRUE(QslDesignLineMatches("SuCall=LU1AAA", "LU1AAA"));
  // A design line matches when removing "SuCall=" leaves exactly the call: "LU1" plus "AAA" gives
  // LU1AAA. Case, extra text and a trailing space all break the match, and so does a line without
  // the key.
  EXPECT_TRUE(QslDesignLineMatches("LU1SuCall=AAA", "LU1AAA"));
  EXPECT_FALSE(QslDesignLineMatches("SuCall=lu1aaa", "LU1AAA"));
  EXPECT_FALSE(QslDesignLineMatches("x SuCall=LU1AAA", "LU1AAA"));
  EXPECT_FALSE(QslDesignLineMatches("SuCall=LU1AAA ", "LU1AAA"));
  EXPECT_FALSE(QslDesignLineMatches("LU1AAA", "LU1AAA"));
}

TEST_F(QslRequestTest, MissingProgramOrDesignIsReportedAndNothingStarts) {
  RequestQslCard(fields);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"No se encuentra programa Cardos"});
  Install({});
  dialogs.messages.clear();
  RequestQslCard(fields);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("El programa Cardos no tiene Diseño de QSL para LU1AAA")});
  QDir(folder.file("Cardos/MisQSLs")).removeRecursively();  // a missing designs folder is no design
  dialogs.messages.clear();
  RequestQslCard(fields);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  // Covers all three requests above, since the recorded starts are not cleared between them as the
  // messages are.
  EXPECT_TRUE(dialogs.shellCalls.empty());
}

TEST_F(QslRequestTest, StartsTheProgramWithTheRequestAndOpensTheCard) {
  Install({"Fondo=azul", "SuCall=LU1AAA"});
  // Queued first because the question is asked while RequestQslCard runs.
  dialogs.queueMsgAnswer(platform::vbYes);
  RequestQslCard(fields);
  ASSERT_EQ(dialogs.shellCalls.size(), 2u);
  EXPECT_EQ(dialogs.shellCalls[0].program, folder.file("Cardos/Cardos.exe"));
  // The leading space is dropped and the whole request travels as a single argument, so spaces in
  // the remarks do not split it.
  EXPECT_EQ(dialogs.shellCalls[0].args, QStringList{QslRequestLine(fields).mid(1)});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The message shows the call with its slash, while the file opened below has an underscore in
  // that place.
  EXPECT_EQ(dialogs.messages[0].text, "QSL LU2BBB/P_05072024.jpg guardada en " + folder.file("Cardos/Salida/") +
                                          "\r\n\r\nDesea verla?");
  EXPECT_EQ(dialogs.messages[0].style, platform::vbYesNo | platform::vbQuestion);
  EXPECT_EQ(dialogs.shellCalls[1].program, "");
  EXPECT_EQ(dialogs.shellCalls[1].args, QStringList{folder.file("Cardos/Salida/LU2BBB_P_05072024.jpg")});

  dialogs.queueMsgAnswer(platform::vbNo);
  RequestQslCard(fields);
  // Answering no adds only the program start, 2 + 1 = 3; no image is opened.
  EXPECT_EQ(dialogs.shellCalls.size(), 3u);
}

// Keyboard only: Enter on each focused button presses it; Enter in a box presses none of them.
// The QSO editor's band and mode lists and the profile list change only by a choice in the open list.
TEST_F(EditorTest, KeysAndWheelOverAClosedListOfTheEditorAndTheProfilesChangeNothing) {
  for (QWidget* window : {static_cast<QWidget*>(&platform::SingleForm<Form5>()),
                          static_cast<QWidget*>(&platform::SingleForm<Form16>())}) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const testenv::ClosedListSweep sweep = testenv::SweepClosedLists(window);
    // A sweep that found no lists would also report no failures, so it must have covered at least
    // one.
    EXPECT_FALSE(sweep.swept.isEmpty()) << window->objectName().toStdString();
    EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
    window->hide();
  }
}

TEST_F(EditorTest, EnterPressesTheFocusedButtonOfTheEditorAndTheProfiles) {
  struct Case {
    QWidget* window;
    int buttons;
  };
  const Case cases[] = {
      {&platform::SingleForm<Form5>(), 5},   // Guardar, Eliminar, QSL and the two look-ups
      {&platform::SingleForm<Form16>(), 3},  // the three "Crear" of empty profiles
  };
  for (const Case& c : cases) {
    c.window->show();
    // Key presses follow the focus, which needs an active window; each window is hidden at the end
    // of its turn so the next can take over.
    c.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
    const testenv::EnterSweep sweep = testenv::SweepEnterKeys(c.window);
    const std::string name = c.window->objectName().toStdString();
    // The exact count catches a button that the sweep never reached, which the two empty-list
    // checks below would miss.
    EXPECT_EQ(sweep.pressed.size(), c.buttons) << name << ": " << sweep.pressed.join(", ").toStdString();
    EXPECT_TRUE(sweep.notPressed.isEmpty()) << name << ": " << sweep.notPressed.join(", ").toStdString();
    EXPECT_TRUE(sweep.pressedFromBoxes.isEmpty()) << name << ": " << sweep.pressedFromBoxes.join(", ").toStdString();
    c.window->hide();
  }
}
