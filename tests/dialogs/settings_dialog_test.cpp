/*
 * Drives the settings dialog through its own widgets and checks what reaches the outside: the
 * hooks append to one list of calls, the fake serial ports log each line change, and the scripted
 * dialogs keep the messages. Comparing whole lists checks the order of steps as well as their
 * presence. The dialog is a single shared instance, so within a test it keeps its state between
 * hiding and showing, and TearDown discards it. Later tests swap in a fake audio player and use
 * the PTT guard directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "common/closed_list_sweep.h"
#include "common/enter_sweep.h"
#include "common/test_env.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/ptt_line.h"
#include "fake_serial_line.h"
#include "platform/audio_player.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"

using dialogs::Form2;
using platform::SingleForm;

namespace {

// The dialog with hooks that record what it asks of the main window.
class Form2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& h = dialogs::Form2Callbacks();
    // Starts from empty hooks, so a test gets only those set here; they capture the fixture and
    // must not outlive it.
    h = {};
    h.firstRunPending = [this] { return firstRun; };
    h.clearFirstRunPending = [this] { firstRun = false; calls << "clearFirstRun"; };
    h.startingUp = [this] { return startingUp; };
    h.saveConfig = [this] {
      calls << "save";
      // The settings are read at the moment the dialog asks for the save, so a test sees what
      // would have been written, not what the boxes hold afterwards.
      saved = dialogs::SettingsFromForm2(SingleForm<Form2>());
      return saveSucceeds;
    };
    h.endProgram = [this] { calls << "end"; };
    h.setTimer7 = [this](bool on) { calls << (on ? "timer7 on" : "timer7 off"); };
  }
  // The port is closed while the fake ports still exist, and the hooks are emptied before the
  // forms are destroyed, so nothing a form does on its way out reaches this fixture through them.
  void TearDown() override {
    dialogs::ClosePttPort();
    dialogs::Form2Callbacks() = {};
    platform::ResetAllForms();
  }
  Form2& shown() {
    Form2& f = SingleForm<Form2>();
    f.show();
    f.activateWindow();
    // The focus checks need an active window. EXPECT is used because ASSERT returns without a
    // value and cannot stand in a function that returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
  }

  // Members are built before SetUp runs, so the folder, the message recorder and the fake ports
  // are in place before a test creates the dialog.
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  testfakes::FakeSerialPorts ports;
  bool firstRun = false;
  bool startingUp = false;
  bool saveSucceeds = true;
  QStringList calls;
  store::Settings saved;
};

TEST_F(Form2Test, GuardarChecksTheCallsignsBeforeSaving) {
  struct Case { QString station, op; QString message; int icon; const char* focus; };
  // Every refusal puts the focus where the fault is, so what is typed next lands there.
  const Case cases[] = {
      {"", "", QString::fromUtf8("La Señal Distintiva de la Estación es obligatiria!"), platform::vbExclamation, "Text1"},
      {"LUABC", "", QString::fromUtf8("LUABC no es una señal distintiva!"), platform::vbCritical, "Text1"},
      {"123", "", QString::fromUtf8("123 no es una señal distintiva!"), platform::vbCritical, "Text1"},
      {"LU1ABC", "LUX", QString::fromUtf8("LUX no es una señal distintiva!"), platform::vbCritical, "Text2"},
  };
  for (const auto& c : cases) {
    Form2& f = shown();
    f.Text1->setText(c.station);
    f.Text2->setText(c.op);
    // Moves the focus away first, so finding it in Text1 or Text2 afterwards can only be the work
    // of the refusal.
    f.Command3->setFocus();
    dialogs.messages.clear();
    f.Command1->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.station.toStdString();
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(dialogs.messages[0].style, c.icon);
    EXPECT_TRUE(f.isVisible());
    // The focus comes back once the message box has given the keyboard back.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString(c.focus));
  }
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Form2Test, GuardarSavesEndsTheFirstRunAndHides) {
  firstRun = true;
  Form2& f = shown();
  QTest::keyClicks(f.Text1, "lu1abc");
  f.Command1->click();
  EXPECT_TRUE(dialogs.messages.empty());
  // The order matters: the first-run flag is cleared and the timer started only after the save has
  // returned true. The next test shows that a false result stops after "save".
  EXPECT_EQ(calls, QStringList({"save", "clearFirstRun", "timer7 on"}));
  EXPECT_EQ(saved.estacion, "LU1ABC");
  EXPECT_FALSE(f.isVisible());
}

TEST_F(Form2Test, FailedSaveKeepsTheDialogOpen) {
  saveSucceeds = false;
  Form2& f = shown();
  f.Text1->setText("LU1ABC");
  f.Command1->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(calls, QStringList({"save"}));
}

// Once config.ini could not be written, Cancelar, Esc and the close box each leave without saving;
// on the first run leaving ends the program.
TEST_F(Form2Test, AFailedSaveNeverTrapsTheUserInTheDialog) {
  struct Case { const char* way; std::function<void(Form2&)> leave; };
  const Case cases[] = {
      {"Cancelar", [](Form2& f) { f.Command2->click(); }},
      {"Esc", [](Form2& f) { QTest::keyClick(f.Text1, Qt::Key_Escape); }},
      {"close box", [](Form2& f) { f.close(); }},
  };
  for (const bool first : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.way) + (first ? " (first run)" : ""));
      firstRun = first;
      // Stays false for the leaving step too, so the second save that Cancelar attempts also fails
      // and the dialog must hide all the same.
      saveSucceeds = false;
      calls.clear();
      Form2& f = shown();
      f.Text1->setText("LU1ABC");
      f.Command1->click();
      EXPECT_TRUE(f.isVisible());
      // Drops the "save" of the failed attempt, leaving just the calls made by the way out.
      calls.clear();
      c.leave(f);
      EXPECT_FALSE(f.isVisible());
      // On the first run all three ways give "end" and no further save. Otherwise Cancelar stops
      // the timer and tries to save again, while Esc and the close box ask for nothing.
      if (first) EXPECT_EQ(calls, QStringList({"end"}));
      else if (QString(c.way) == "Cancelar") EXPECT_EQ(calls, QStringList({"timer7 off", "save"}));
      else EXPECT_TRUE(calls.isEmpty());
    }
  }
}

TEST_F(Form2Test, CancelarEndsTheFirstRunWithoutSavingOtherwiseSaves) {
  firstRun = true;
  Form2& f = shown();
  f.Command2->click();
  EXPECT_EQ(calls, QStringList({"end"}));
  EXPECT_FALSE(f.isVisible());

  firstRun = false;
  calls.clear();
  shown();
  // The earlier reference still holds, because Cancelar hides the dialog and does not destroy it.
  f.Text1->setText("LU1ABC");
  f.Text3->setText("-5");
  f.Command2->click();
  EXPECT_EQ(calls, QStringList({"timer7 off", "save"}));
  EXPECT_EQ(saved.diferUtc, "-5");
  EXPECT_FALSE(f.isVisible());

  startingUp = true;
  calls.clear();
  shown();
  f.Command2->click();
  // While the main window is starting up, Cancelar saves without touching the timer.
  EXPECT_EQ(calls, QStringList({"save"}));
}

TEST_F(Form2Test, EnterInAnyBoxSavesAndTheCloseBoxDoesNothing) {
  Form2& f = shown();
  f.Text1->setText("LU1ABC");
  // No save has failed yet, so the close box and Esc are both ignored here; after a failed save
  // they do close the dialog.
  f.close();
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
  f.Text10->setFocus();
  QTest::keyClick(f.Text10, Qt::Key_Return);
  // The first-run flag is cleared after each successful save, even though firstRun was already
  // false here.
  EXPECT_EQ(calls, QStringList({"save", "clearFirstRun", "timer7 on"}));
  EXPECT_FALSE(f.isVisible());
}

TEST_F(Form2Test, GridOfWrongLengthAndUnstorablePasswordAreRefused) {
  Form2& f = shown();
  f.Text1->setText("LU1ABC");
  f.Text4->setText("GF05");
  // Enter in a box goes through the same checks as the button: four characters are refused, while
  // the six of GF05TJ below get past the grid check and on to the password.
  QTest::keyClick(f.Text4, Qt::Key_Return);
  EXPECT_EQ(dialogs.messageTexts(), QStringList({"Grilla incorrecta!"}));
  EXPECT_TRUE(f.isVisible());

  f.Text4->setText("GF05TJ");
  f.Text10->setText(QString(QChar(0xC1)));  // scrambles to a CR
  dialogs.messages.clear();
  f.Command1->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8("La contraseña de eQSL")));
  // The focus returns only after the message box has closed, so it is waited for and not read at
  // once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.Text10; }));
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Form2Test, EyeShowsThePasswordWhileHeldAndTabReachesTheHiddenFrame) {
  Form2& f = shown();
  f.Text10->setText("secreto");
  QTest::mousePress(f.Image3, Qt::LeftButton);
  EXPECT_EQ(f.Text10->echoMode(), QLineEdit::Normal);
  QTest::mouseRelease(f.Image3, Qt::LeftButton);
  EXPECT_EQ(f.Text10->echoMode(), QLineEdit::Password);
  // This button reveals pass_lda with the right mouse button, and only for as long as it is held.
  QTest::mousePress(f.Command3, Qt::RightButton);
  EXPECT_EQ(f.pass_lda->echoMode(), QLineEdit::Normal);
  QTest::mouseRelease(f.Command3, Qt::RightButton);
  EXPECT_EQ(f.pass_lda->echoMode(), QLineEdit::Password);

  // The frame starts below the window's bottom edge, so it cannot be seen, yet the keyboard still
  // gets to user_lda with one Tab from Command2.
  EXPECT_GT(f.Frame1->y(), f.height());  // out of sight
  f.Command2->setFocus();
  QTest::keyClick(f.Command2, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.user_lda);
}

// Tab walks the visible controls from the top of the window to the bottom, never back up.
TEST_F(Form2Test, TabFollowsTheScreenFromTopToBottom) {
  Form2& f = shown();
  f.Text1->setFocus();
  QStringList walked{"Text1"};
  // Controls sit inside different frames, so their positions are mapped to the window before they
  // can be compared.
  int lastTop = f.Text1->mapTo(&f, QPoint(0, 0)).y();
  // The limit of 30 steps ends the walk if Tab goes round without ever reaching Command1.
  for (int step = 0; step < 30 && QApplication::focusWidget() != f.Command1; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    walked << w->objectName();
    if (w == f.Command1) break;  // the buttons stand at the top right and come after the frames
    const int top = w->mapTo(&f, QPoint(0, 0)).y();
    // Controls on one row may differ by a few pixels: after a top of 100, a top of 96 passes and
    // 95 fails.
    EXPECT_GE(top, lastTop - 4) << walked.join(" ").toStdString();
    lastTop = top;
  }
  // Skips the first five names, counting Text1 as the first, and compares the sixth to the
  // eleventh.
  EXPECT_EQ(walked.mid(5, 6), QStringList({"Text8", "Text7", "Text9", "Text10", "Text5", "Text6"}));
}

// Enter presses the focused button; in the boxes it keeps meaning "Guardar", which is no button press.
TEST_F(Form2Test, EnterPressesEveryFocusedButton) {
  Form2& f = shown();
  // The sweep sorts buttons into those Enter pressed and those it did not, and lists apart any
  // button pressed from a box, which has to stay empty.
  const testenv::EnterSweep sweep = testenv::SweepEnterKeys(&f);
  EXPECT_TRUE(sweep.pressed.contains("Command2 \"Cancelar\"")) << sweep.pressed.join(", ").toStdString();
  EXPECT_GE(sweep.pressed.size(), 6);
  EXPECT_TRUE(sweep.notPressed.isEmpty()) << sweep.notPressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.pressedFromBoxes.isEmpty()) << sweep.pressedFromBoxes.join(", ").toStdString();
}

// The PTT port and the delay lists change only by a choice in the open list: keys and wheel
// notches over them closed open and close no port and change no entry.
TEST_F(Form2Test, KeysAndWheelOverAClosedListOpenNoPort) {
  Form2& f = shown();
  dialogs::FillForm2Lists(f);
  f.Puerto->setCurrentText("COM3");
  f.Combo1->setCurrentText("100");
  f.Combo2->setCurrentText("300");
  // A port must really be open here, or the sweep could not show that none gets closed.
  ASSERT_NE(dialogs::PttLine(), nullptr);
  // Forgets the opening of COM3, so whatever is logged from here on comes from the sweep.
  ports.log.events.clear();
  const testenv::ClosedListSweep sweep = testenv::SweepClosedLists(&f, [&] { return ports.log.events.join(' '); });
  EXPECT_TRUE(sweep.swept.contains("Puerto") && sweep.swept.contains("Combo1") && sweep.swept.contains("Combo2"))
      << sweep.swept.join(' ').toStdString();
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
  EXPECT_TRUE(ports.log.events.isEmpty()) << ports.log.events.join(' ').toStdString();
  EXPECT_EQ(f.Puerto->currentText(), "COM3");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Form2Test, SettingsGlueRoundTripsAndUpperCasesAStoredGrid) {
  Form2& f = SingleForm<Form2>();
  dialogs::FillForm2Lists(f);
  EXPECT_EQ(f.Puerto->itemText(0), "NINGUNO");
  // NINGUNO takes index 0, so index n is COMn, up to COM20.
  EXPECT_EQ(f.Puerto->itemText(20), "COM20");
  EXPECT_EQ(f.Puerto->currentIndex(), -1);
  EXPECT_EQ(f.Combo1->count(), 6);
  EXPECT_EQ(f.Combo2->itemText(5), "500");
  // Filling the list leaves it without a choice and must not open a port.
  EXPECT_TRUE(ports.log.events.isEmpty());

  store::Settings s;
  s.estacion = "LU1ABC";
  s.operador = "LU2OP";
  s.diferUtc = "-4";
  s.gridLoca = "gf05tj";
  s.userLda = "yo@example.com";
  s.passLda = "a'b";
  s.hamqUser = "hq";
  s.hamqPass = "hp";
  s.ldaqUser = "lu";
  s.ldaqPass = "lp";
  s.eqslUser = "eu";
  s.eqslPass = "ep";
  s.arcAudio = "/tmp/cq.wav";
  s.puerto = "NINGUNO";
  // A pinPtt of 1 ticks RTS and 0 ticks DTR, as the checks after each apply show.
  s.pinPtt = 1;
  s.tAntes = "100";
  s.tDespues = "300";
  s.logenUso = "kept from base";
  dialogs::ApplySettingsToForm2(f, s);
  EXPECT_EQ(f.Text4->text(), "GF05TJ");
  EXPECT_TRUE(f.RTS->isChecked());
  EXPECT_FALSE(f.DTR->isChecked());
  store::Settings base;
  // SettingsFromForm2 starts from the base it is given; this value has to come through unchanged
  // for the whole-struct comparison to hold.
  base.logenUso = "kept from base";
  store::Settings expected = s;
  expected.gridLoca = "GF05TJ";
  EXPECT_EQ(dialogs::SettingsFromForm2(f, base), expected);

  // A port or delay that is not in its list keeps the current entry.
  s.puerto = "COM99";
  s.tAntes = "150";
  s.pinPtt = 0;
  dialogs::ApplySettingsToForm2(f, s);
  EXPECT_EQ(f.Puerto->currentText(), "NINGUNO");
  EXPECT_EQ(f.Combo1->currentText(), "100");
  EXPECT_TRUE(f.DTR->isChecked());
  EXPECT_FALSE(f.RTS->isChecked());
}

TEST_F(Form2Test, ChoosingAPortOpensItWithTheLinesLowAndAFailureFallsBack) {
  Form2& f = SingleForm<Form2>();
  dialogs::FillForm2Lists(f);
  f.Puerto->setCurrentText("COM3");
  // Both lines are set low straight after opening, so that choosing a port does not leave the
  // transmitter keyed.
  EXPECT_EQ(ports.log.events, QStringList({"open COM3", "RTS 0", "DTR 0"}));
  ASSERT_NE(dialogs::PttLine(), nullptr);

  // The PTT test keys the chosen line while the button is held.
  f.RTS->setChecked(true);
  ports.log.events.clear();
  QTest::mousePress(f.Command8, Qt::LeftButton);
  QTest::mouseRelease(f.Command8, Qt::LeftButton);
  EXPECT_EQ(ports.log.events, QStringList({"RTS 1", "RTS 0"}));

  ports.log.events.clear();
  ports.log.failingPorts << "COM4";
  f.Puerto->setCurrentText("COM4");
  EXPECT_EQ(dialogs.messageTexts(), QStringList({"COM4\r\nAcceso denegado al puerto."}));
  EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);
  EXPECT_EQ(f.Puerto->currentText(), "NINGUNO");
  // The old port has its lines lowered and is closed before the new one is tried. A failure
  // therefore ends with no port at all, not with COM3 again, and the list shows NINGUNO to match.
  EXPECT_EQ(ports.log.events, QStringList({"DTR 0", "RTS 0", "close COM3", "open COM4"}));
  EXPECT_EQ(dialogs::PttLine(), nullptr);

  // While the main window loads, a choice opens nothing.
  startingUp = true;
  ports.log.events.clear();
  f.Puerto->setCurrentText("COM5");
  EXPECT_TRUE(ports.log.events.isEmpty());
}

TEST_F(Form2Test, TickingOneLineClearsTheOtherAndOscuraPaintsTheMainWindow) {
  QWidget main;
  main.setObjectName("Form1");
  // The hook points at a local window that is gone before TearDown, which is why TearDown empties
  // the hooks before it destroys the dialog.
  dialogs::Form2Callbacks().mainWindow = [&main] { return &main; };
  Form2& f = SingleForm<Form2>();
  f.DTR->setChecked(true);
  f.RTS->setChecked(true);
  EXPECT_FALSE(f.DTR->isChecked());
  // Ticks the first box again to check the exclusion in the other direction.
  f.DTR->setChecked(true);
  EXPECT_FALSE(f.RTS->isChecked());

  store::Settings s = dialogs::SettingsFromForm2(f);
  // The current settings serve as the base, so the single line parsed changes only the screen
  // setting.
  const store::Settings dark = store::ReadConfigBytes("Pantalla=1\r\n", s);
  dialogs::ApplySettingsToForm2(f, dark);
  EXPECT_EQ(main.palette().color(QPalette::Window), QColor(64, 64, 64));
  // The click unticks the box, and the main window gets the application's own background colour
  // back.
  f.panta->click();
  EXPECT_EQ(main.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

TEST_F(Form2Test, AudioFileChoiceSetsThePathAndCancelKeepsIt) {
  Form2& f = SingleForm<Form2>();
  // One answer is queued for two clicks; the second finds none left and counts as a cancelled
  // dialog.
  dialogs.queueFile("/home/op/cq.wav");
  f.Command5->click();
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, "Abrir Archivo de Audio ...");
  EXPECT_EQ(dialogs.fileDialogs[0].dir, platform::ProgramFolder());
  EXPECT_EQ(f.Label6->text(), "/home/op/cq.wav");
  f.Command5->click();  // cancelled
  EXPECT_EQ(f.Label6->text(), "/home/op/cq.wav");
}

TEST_F(Form2Test, TimerCountsTheSecondsOfAWebWait) {
  Form2& f = SingleForm<Form2>();
  dialogs::WebWaitTicks = 0;
  EXPECT_EQ(f.Timer1->interval(), 1000);
  f.Timer1_Timer();
  f.Timer1_Timer();
  EXPECT_EQ(dialogs::WebWaitTicks, 2);
  dialogs::WebWaitTicks = 32767;
  f.Timer1_Timer();
  // The count stops at 32767, the largest signed 16-bit value, and does not wrap to a negative
  // number.
  EXPECT_EQ(dialogs::WebWaitTicks, 32767);
  // The counter is global, so it is set back to zero for the tests that follow.
  dialogs::WebWaitTicks = 0;
}

}  // namespace

namespace {

// An audio player that plays nothing and finishes when told.
class FakePlayer : public platform::AudioPlayer {
 public:
  using AudioPlayer::AudioPlayer;
  bool open(const QString& file) override {
    opened = file;
    // Succeeds by file ending alone, so no audio file has to exist on disk.
    return file.endsWith(".wav");
  }
  void play() override { playing = true; }
  void stop() override { playing = false; }
  void close() override {}
  bool isPlaying() const override { return playing; }
  // Fixed at half of lengthMs, so the progress bar can be checked against a known width.
  qint64 positionMs() const override { return 500; }
  qint64 lengthMs() const override { return 1000; }
  void finish() {
    // Cleared before the signal goes out, so a slot that asks isPlaying already sees the playback
    // as ended.
    playing = false;
    emit done();
  }
  QString opened;
  bool playing = false;
};

TEST_F(Form2Test, PreviewPlaysTheAudioFileAndTheButtonsFollowThePlayback) {
  platform::SetAudioOutputProbe([] { return true; });
  FakePlayer* player = nullptr;
  platform::SetAudioPlayerFactory([&player](QObject* parent) {
    auto p = std::make_unique<FakePlayer>(parent);
    // Ownership goes to the caller with the returned pointer; this raw one is kept only to look at
    // and steer the player.
    player = p.get();
    return p;
  });
  Form2& f = SingleForm<Form2>();
  f.Command6->click();  // no file: nothing happens
  EXPECT_EQ(player, nullptr);
  f.Label6->setText("/tmp/cq.wav");
  f.Command6->click();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->opened, "/tmp/cq.wav");
  EXPECT_TRUE(player->playing);
  EXPECT_FALSE(f.Command6->isEnabled());
  EXPECT_TRUE(f.Command7->isEnabled());
  f.MMControl1_StatusUpdate();
  // 500 of 1000 ms gives a bar half as wide as its background.
  EXPECT_EQ(f.sPorcentaje->width(), f.sFondo->width() / 2);
  player->finish();
  EXPECT_TRUE(f.Command6->isEnabled());
  EXPECT_FALSE(f.Command7->isEnabled());

  f.Command6->click();
  f.Command7->click();
  EXPECT_FALSE(player->playing);
  // Stopping takes the bar back to one pixel.
  EXPECT_EQ(f.sPorcentaje->width(), 1);
  EXPECT_TRUE(f.Command6->isEnabled());
  // Factory and probe outlast the test, and the factory refers to a local variable, so both are
  // taken out before returning.
  platform::SetAudioPlayerFactory(nullptr);
  platform::SetAudioOutputProbe(nullptr);
}

TEST_F(Form2Test, PttKeyingTellsTheTxIndicators) {
  QList<bool> indicator;
  dialogs::SetPttIndicator([&indicator](bool on) { indicator << on; });
  {
    // The guard raises the line when built and drops it at the closing brace, so each block here
    // is one complete keying.
    dialogs::PttGuard ptt("DTR");  // no port open: only the indicators change
  }
  EXPECT_TRUE(ports.log.events.isEmpty());
  ASSERT_TRUE(dialogs::OpenPttPort("COM1"));
  {
    dialogs::PttGuard ptt("DTR");
  }
  // Opening the port directly logs no lowering of the lines, unlike choosing it in the dialog.
  EXPECT_EQ(ports.log.events, QStringList({"open COM1", "DTR 1", "DTR 0"}));
  EXPECT_EQ(indicator, QList<bool>({true, false, true, false}));
  dialogs::SetPttIndicator(nullptr);
}

TEST_F(Form2Test, PttGuardDropsTheLineItRaisedOnEveryWayOut) {
  ASSERT_TRUE(dialogs::OpenPttPort("COM1"));
  ports.log.events.clear();
  // An exception between raising and releasing.
  try {
    dialogs::PttGuard ptt("RTS");
    throw std::runtime_error("fallo");
  } catch (const std::runtime_error&) {
  }
  // The settings changed to DTR while RTS was up: RTS is the one dropped.
  {
    dialogs::PttGuard ptt("RTS");
    // The guard has to remember the line it was built with; reading the settings again at release
    // would lower DTR and leave RTS up.
    SingleForm<Form2>().RTS->setChecked(false);
  }
  EXPECT_EQ(ports.log.events, QStringList({"RTS 1", "RTS 0", "RTS 1", "RTS 0"}));
  // An indicator that throws does not keep the line up.
  ports.log.events.clear();
  // Throws only on release, so the exception arises inside the guard's destructor. Let out of
  // there it would end the program, so it has to be held back, with the line still dropped.
  dialogs::SetPttIndicator([](bool on) {
    if (!on) throw std::runtime_error("indicador");
  });
  { dialogs::PttGuard ptt("DTR"); }
  dialogs::SetPttIndicator(nullptr);
  EXPECT_EQ(ports.log.events, QStringList({"DTR 1", "DTR 0"}));
}

TEST_F(Form2Test, PttTestButtonHeldWhenTheDialogGoesDropsTheLine) {
  Form2& f = SingleForm<Form2>();
  ASSERT_TRUE(dialogs::OpenPttPort("COM1"));
  ports.log.events.clear();
  QTest::mousePress(f.Command8, Qt::LeftButton);
  EXPECT_EQ(ports.log.events, QStringList({"DTR 1"}));
  // The reference to the dialog is dead from here on, so only the port log is checked.
  platform::ResetAllForms();  // the dialog is destroyed with the button still down
  EXPECT_EQ(ports.log.events, QStringList({"DTR 1", "DTR 0"}));
}

TEST_F(Form2Test, PreviewWithoutAnAudioOutputSaysSoAndBuildsNoPlayer) {
  bool built = false;
  platform::SetAudioPlayerFactory([&built](QObject*) {
    // The factory would return no player anyway, so the flag is what tells whether it was called:
    // the output is probed first and a refusal stops there.
    built = true;
    return std::unique_ptr<platform::AudioPlayer>();
  });
  platform::SetAudioOutputProbe([] { return false; });
  Form2& f = SingleForm<Form2>();
  f.Label6->setText("/tmp/cq.wav");
  f.Command6->click();
  EXPECT_FALSE(built);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{platform::NoAudioOutputMessage()});
  // The buttons stay as they were before the click, so the user can try again once there is an
  // output.
  EXPECT_TRUE(f.Command6->isEnabled());
  EXPECT_FALSE(f.Command7->isEnabled());
  platform::SetAudioOutputProbe(nullptr);
  platform::SetAudioPlayerFactory(nullptr);
}

}  // namespace
