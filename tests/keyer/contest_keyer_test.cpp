/*
 * Drives the contest keyer through hand-built controls and checks what reaches the keying line,
 * the labels and the settings files. A test calls opened() first, which reads the stored port,
 * line and macros, then sends key events or clicks. Morse goes out on a keying thread paced by a
 * stepped clock, so a test calls settle() to look at a send in progress and runSend() to let it
 * finish. The recorded port lines and signal times are then compared with the expected keying.
 * Keyer state outlives a window, so it is reset after a test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "common/test_env.h"
#include "dialogs/ptt_line.h"
#include "keyer/contest_keyer.h"
#include "keyer/cw_sender.h"
#include "keyer/keying_port.h"
#include "keyer/state.h"
#include "keyer_fakes.h"
#include "main_window/fake_audio.h"
#include "platform/form_registry.h"

namespace keyer {
namespace {
using keyertest::RecordingPorts;
using keyertest::InstalledSteppedClock;

// The controls of the contest window that the keyer uses, on a plain window.
struct Harness {
  // The widgets are children of window, directly or through Frame1, and are deleted with it; c
  // just points at them. The members below are already built when this body runs, so the port
  // settings saved at its end land in the temporary folder.
  Harness() {
    c.window = &window;
    c.Frame1 = new QWidget(&window);
    for (int i = 0; i < 7; ++i) c.macros[size_t(i)] = new QLabel(MacroCaption(i), c.Frame1);
    c.HScroll1 = new QScrollBar(Qt::Horizontal, c.Frame1);
    c.HScroll1->setRange(10, 40);
    // This is the speed a test starts from: after opened() the sender also reports 20. The range
    // 10 to 40 is where the speed keys stop.
    c.HScroll1->setValue(20);
    c.LabelVel = new QLabel(c.Frame1);
    c.Label10 = new QLabel(c.Frame1);
    c.Combo3 = new QComboBox(c.Frame1);
    c.Check3 = new QCheckBox(c.Frame1);
    c.Check4 = new QCheckBox(c.Frame1);
    c.Check5 = new QCheckBox(c.Frame1);
    c.Check6 = new QCheckBox(c.Frame1);
    c.Image1 = new QLabel(c.Frame1);
    c.Command5 = new QPushButton(c.Frame1);
    c.Label13 = new QLabel(&window);
    c.Label8 = new QLabel(&window);
    c.sFondo = new QFrame(&window);
    c.sFondo->resize(200, 14);
    c.sPorcentaje = new QFrame(&window);
    c.Corresponsal = new QLineEdit(&window);
    c.Text2 = new QLineEdit(QStringLiteral("LU1ABC"), &window);
    c.RSE = new QLineEdit(QStringLiteral("7"), &window);
    c.RSR = new QLineEdit(&window);
    c.Frame4 = new QWidget(&window);
    c.Label7 = new QLabel(&window);
    c.ListView2 = new QWidget(&window);
    c.Check7 = new QCheckBox(&window);
    c.serialIncremental = [] { return true; };
    c.logQso = [this] {
      // Notes whether a send was running at the moment of logging, so a test can prove that the
      // QSO was stored before its text was queued.
      logged << c.Corresponsal->text() + (Sender().isRunning() ? " sending" : " idle");
    };
    c.audioFile = [] { return QStringLiteral("/cq.wav"); };
    // Reads pin when called, so a test can still change the PTT line after the harness is built.
    c.pttPin = [this] { return pin; };
    showCw(true);
    // The operator chose COM1 in an earlier contest.
    SaveCwPortSettings(QStringLiteral("COM1"), 1);
  }
  // Switches between the CW panel and the voice panel by visibility alone. It does not call
  // panelChanged(), so a test that needs the keyer to react to the switch calls that itself.
  void showCw(bool cw) {
    c.Frame1->setVisible(cw);
    c.Label13->setVisible(!cw);
  }
  // Keeps the entries of one port and strips its name: "COM1 DTR 1" becomes "DTR 1" for COM1. The
  // space in the prefix stops COM1 from matching the entries of COM10.
  QStringList keyerLines(const QString& port) const {
    QStringList out;
    for (const QString& e : ports.log.named)
      if (e.startsWith(port + " ")) out << e.mid(port.size() + 1);
    return out;
  }
  // Hands the event straight to the keyer, bypassing Qt's delivery. The result is true when the
  // keyer consumed the key and false when the window should still handle it.
  bool press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent e(QEvent::KeyPress, key, mods, QString(), autoRepeat);
    return keyer().keyPressed(&e);
  }
  bool release(int key, bool autoRepeat = false) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    return keyer().keyReleased(&e);
  }
  void runSend() {
    keyertest::RunToEnd(clock, [] { return Sender().isRunning(); });
  }
  // The keying thread took up the send and its first signals reached this thread.
  void settle() {
    keyertest::Settle(clock, [] { return Sender().isRunning(); });
    QCoreApplication::sendPostedEvents();
  }
  ContestKeyer& keyer() { return ContestKeyerOf(c); }

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  InstalledSteppedClock clock;
  // Takes the clock's address, so clock has to be declared before it; members are also destroyed
  // in reverse order, which keeps the clock alive longer than the ports.
  RecordingPorts ports{&clock};
  entrytest::FakeAudio audio;
  QWidget window;
  ContestKeyerControls c;
  QString pin = QStringLiteral("DTR");
  QStringList logged;
};

class ContestKeyerTest : public ::testing::Test {
 protected:
  // Runs before h is destroyed, so the keyer state is reset and the PTT port closed while the
  // clock, the recorded ports and the window still exist.
  ~ContestKeyerTest() override {
    ResetState();
    dialogs::ClosePttPort();
    platform::ResetAllForms();
  }
  Harness h;
};

TEST_F(ContestKeyerTest, OpeningWithoutFilesOpensNoPortAndWritesTheDefaultMacros) {
  // The harness has already saved COM1, so the file must go before opened() to get the case with
  // no stored port.
  QFile::remove(h.folder.file("varCW.cfg"));
  h.keyer().opened();
  EXPECT_TRUE(h.ports.log.opens.isEmpty());
  EXPECT_FALSE(KeyerPort().isOpen());
  EXPECT_TRUE(h.c.Check3->isChecked());
  EXPECT_FALSE(h.c.Check4->isChecked());
  EXPECT_EQ(h.c.Combo3->currentText(), QStringLiteral("NINGUNO"));
  EXPECT_EQ(h.c.Combo3->itemText(0), QStringLiteral("NINGUNO"));
  // The manual key then only lights the lamp.
  EXPECT_TRUE(h.press(Qt::Key_Down));
  EXPECT_TRUE(KeyerPort().isDown());
  EXPECT_TRUE(h.release(Qt::Key_Down));
  EXPECT_TRUE(h.ports.log.events.empty());
  EXPECT_EQ(Sender().speed(), 20);
  EXPECT_EQ(state().contestMacros, DefaultMacros());
  EXPECT_TRUE(QFile::exists(h.folder.file("macros_concurso.cfg")));
}

TEST_F(ContestKeyerTest, OpeningRestoresVarCwAndClosingWritesIt) {
  // The second value selects the line: 0 is RTS and ticks Check4, 1 is DTR and ticks Check3. The
  // click below moves the choice from 0 to 1, which is why closing() writes "1" after the same
  // port.
  ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("/dev/ttyUSB0"), 0));
  h.keyer().opened();
  EXPECT_EQ(h.ports.log.opens, QStringList{"/dev/ttyUSB0"});
  EXPECT_EQ(h.c.Combo3->currentText(), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_TRUE(h.c.Check4->isChecked());
  h.c.Check3->click();
  EXPECT_FALSE(h.c.Check4->isChecked());
  h.keyer().closing();
  EXPECT_FALSE(KeyerPort().isOpen());
  QFile f(h.folder.file("varCW.cfg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("/dev/ttyUSB0\r\n1\r\n"));
}

TEST_F(ContestKeyerTest, F2KeysTheExpandedMacroAndLocksThePortControls) {
  h.keyer().opened();
  h.c.Corresponsal->setText(QStringLiteral("EA1AB"));
  h.c.Check5->setChecked(true);
  EXPECT_TRUE(h.press(Qt::Key_F2));
  h.settle();
  EXPECT_FALSE(h.c.Combo3->isEnabled());
  EXPECT_FALSE(h.c.Check3->isEnabled());
  h.runSend();
  // Serial 7 is padded to three digits and its zeros are sent as T, giving TT7, and 599 goes out
  // as 5NN. The label holds the text keyed so far, so after the run it is the whole macro.
  EXPECT_EQ(h.c.Label10->text(), QStringLiteral("EA1AB  5NN  TT7 TT7"));
  EXPECT_TRUE(h.c.Combo3->isEnabled());
  const QStringList lines = h.keyerLines("COM1");
  ASSERT_FALSE(lines.isEmpty());
  // The last entry must drop the line; otherwise the transmitter would stay keyed after the text
  // ends.
  EXPECT_EQ(lines.back(), QStringLiteral("DTR 0"));
  EXPECT_FALSE(lines.join(' ').contains("RTS 1"));
  EXPECT_FALSE(h.c.Image1->isVisible());
}

TEST_F(ContestKeyerTest, F3StoresTheQsoBeforeItsTextIsQueued) {
  h.keyer().opened();
  h.c.Corresponsal->setText(QStringLiteral("EA1AB"));
  h.press(Qt::Key_F3);
  EXPECT_TRUE(h.logged.isEmpty());  // no received serial
  // Finishes whatever the first press started, so that the second press finds the sender idle and
  // the logged entry can read "EA1AB idle".
  h.runSend();
  h.c.RSR->setText(QStringLiteral("12"));
  h.press(Qt::Key_F3);
  EXPECT_EQ(h.logged, QStringList{"EA1AB idle"});
  h.settle();
  // The whole text is "EA1AB TU ". The keying thread has already taken the "E", so the pending
  // part starts at "A".
  EXPECT_EQ(Sender().pending(), QStringLiteral("A1AB TU "));
}

TEST_F(ContestKeyerTest, VoicePanelF1PlaysWithPttAndEscStopsEverything) {
  h.audio.log.playable << "/cq.wav";
  ASSERT_TRUE(dialogs::OpenPttPort(QStringLiteral("COM4")));
  h.pin = QStringLiteral("RTS");
  h.keyer().opened();
  h.showCw(false);
  // The key counts as consumed although nothing is sent, so the window does not act on it either.
  EXPECT_TRUE(h.press(Qt::Key_F2));  // no CW macro in the voice panel
  EXPECT_FALSE(Sender().isRunning());
  EXPECT_TRUE(h.press(Qt::Key_F1));
  EXPECT_TRUE(h.audio.log.calls.contains("play"));
  EXPECT_EQ(h.keyerLines("COM4").back(), QStringLiteral("RTS 1"));
  EXPECT_FALSE(h.keyerLines("COM4").join(' ').contains("DTR 1"));
  EXPECT_FALSE(h.press(Qt::Key_Escape));  // the window still hides its frame
  EXPECT_EQ(h.keyerLines("COM4").back(), QStringLiteral("RTS 0"));
  // The last two audio calls show that Esc stops the playback and then closes the file, besides
  // dropping PTT.
  EXPECT_EQ(h.audio.log.calls.mid(h.audio.log.calls.size() - 2), (QStringList{"stop", "close"}));
}

TEST_F(ContestKeyerTest, EndOfPlaybackDropsPtt) {
  h.audio.log.playable << "/cq.wav";
  ASSERT_TRUE(dialogs::OpenPttPort(QStringLiteral("COM4")));
  h.keyer().opened();
  h.showCw(false);
  h.press(Qt::Key_F1);
  EXPECT_EQ(h.keyerLines("COM4").back(), QStringLiteral("DTR 1"));
  // Playback ends by itself here, with no key pressed, and that alone has to lower the line.
  h.audio.finish();
  EXPECT_EQ(h.keyerLines("COM4").back(), QStringLiteral("DTR 0"));
}

TEST_F(ContestKeyerTest, SpeedCharactersOfAMacroKeyTheTextBetweenFasterAndTheScrollBarFollows) {
  // The window hears of each speed change late (queued) and catches up in the middle of the
  // send: TEST is still keyed at 28 ppm, and the bar and caption end at 20.
  h.keyer().opened();
  h.press(Qt::Key_F1);  // "CQ LU1ABC LU1ABC >>TEST<<"
  // Posted events are delivered while the send runs, so the queued speed changes reach the window
  // between elements and not just at the end.
  keyertest::RunToEnd(h.clock, [] { return Sender().isRunning(); }, [] { QCoreApplication::sendPostedEvents(); });
  EXPECT_EQ(h.c.HScroll1->value(), 20);
  EXPECT_EQ(Sender().speed(), 20);
  EXPECT_EQ(h.c.LabelVel->text(), QStringLiteral("Vel=20 ppm"));
  std::vector<int> lengths;
  const auto& ev = h.ports.log.events;
  // A rise followed directly by a fall is one keyed element, and the difference of their times is
  // its length; the gaps between elements are skipped.
  for (size_t i = 0; i + 1 < ev.size(); ++i)
    if (ev[i].level && !ev[i + 1].level) lengths.push_back(ev[i + 1].ms - ev[i].ms);
  // Must stop the test when there are too few elements, because the unsigned size() - 6 below
  // would wrap round.
  ASSERT_GE(lengths.size(), 6u);
  // TEST is the last six elements keyed: T is a dash of 132 ms, E a dot of 44, S three dots of 44
  // and T another dash of 132.
  const std::vector<double> test28 = {3 * 44, 44, 44, 44, 44, 3 * 44};  // unit 44 ms at 28 ppm
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(lengths[lengths.size() - 6 + i], test28[i], 1.0) << i;
}

TEST_F(ContestKeyerTest, EscDuringASendStopsAfterTheCharacter) {
  h.keyer().opened();
  h.c.Corresponsal->setText(QStringLiteral("EA1AB"));
  h.press(Qt::Key_F5);
  h.settle();  // the first element of "E" is down
  h.press(Qt::Key_Escape);
  h.runSend();
  // "E" is a single dot and is completed; the rest of the call is dropped from the queue and never
  // reaches the label.
  EXPECT_EQ(h.c.Label10->text(), QStringLiteral("E"));
  EXPECT_TRUE(Sender().pending().isEmpty());
  EXPECT_EQ(h.keyerLines("COM1").back(), QStringLiteral("DTR 0"));
}

TEST_F(ContestKeyerTest, ManualKeyFollowsTheDownArrowAndNeverSticks) {
  h.keyer().opened();
  // Opening may already have written to the port, so the comparison below starts from this count.
  // Two presses, one of them a repeat, must give one "DTR 1".
  const int before = h.keyerLines("COM1").size();
  EXPECT_TRUE(h.press(Qt::Key_Down));
  EXPECT_TRUE(h.press(Qt::Key_Down, Qt::NoModifier, true));
  EXPECT_FALSE(h.release(Qt::Key_Down, true));  // auto-repeat: still down
  // The window is never shown, so isVisible() is false even for a lit lamp; isHidden() tells
  // whether the lamp itself was switched on.
  EXPECT_TRUE(h.c.Image1->isVisible() || !h.c.Image1->isHidden());
  EXPECT_TRUE(h.release(Qt::Key_Down));
  EXPECT_EQ(h.keyerLines("COM1").mid(before), (QStringList{"DTR 1", "DTR 0"}));
  // The panel switching away releases a key that is down.
  h.press(Qt::Key_Down);
  h.showCw(false);
  h.keyer().panelChanged();
  EXPECT_EQ(h.keyerLines("COM1").back(), QStringLiteral("DTR 0"));
  EXPECT_FALSE(h.keyer().manualKeyDown());
  // No manual key in the voice panel.
  EXPECT_FALSE(h.press(Qt::Key_Down));
}

TEST_F(ContestKeyerTest, ReleaseReachingAControlOrALostWindowLiftsTheKey) {
  h.keyer().opened();
  h.press(Qt::Key_Down);
  // The release goes to the callsign box through Qt's own delivery, not through release(), as when
  // that box has the focus.
  QTest::keyRelease(h.c.Corresponsal, Qt::Key_Down);
  EXPECT_FALSE(h.keyer().manualKeyDown());
  h.press(Qt::Key_Down);
  // A window that loses activation may never get the key release, so the deactivation itself has
  // to lift the key.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&h.window, &deactivate);
  EXPECT_FALSE(h.keyer().manualKeyDown());
  EXPECT_EQ(h.keyerLines("COM1").back(), QStringLiteral("DTR 0"));
}

TEST_F(ContestKeyerTest, ClickingAMacroLabelRunsIt) {
  h.keyer().opened();
  // The array counts from 0 and F1 is macro 0, so index 5 is the macro of F6.
  QTest::mouseClick(h.c.macros[5], Qt::LeftButton);
  EXPECT_TRUE(Sender().isRunning());
  h.runSend();
  EXPECT_EQ(h.c.Label10->text(), QStringLiteral("AGN PSE"));
}

TEST(ContestKeyerLifetime, AWindowClosedDuringASendLeavesTheKeyUp) {
  InstalledSteppedClock clock;
  RecordingPorts ports{&clock};
  testenv::TempProgramFolder folder;
  ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("COM1"), 1));
  {
    QWidget window;
    auto* call = new QLineEdit(&window);
    auto* label10 = new QLabel(&window);
    // Just the window and two controls are filled in, so the keyer has to cope with the others
    // being unset.
    ContestKeyerControls c;
    c.window = &window;
    c.Corresponsal = call;
    c.Label10 = label10;
    ContestKeyerOf(c).opened();
    Sender().send(QStringLiteral("TEST"));
    keyertest::Settle(clock, [] { return Sender().isRunning(); });
    // The first element of "T" is down, so the window is destroyed at the end of this block with
    // the line raised.
    ASSERT_TRUE(KeyerPort().isDown());
  }
  // The key is up at once; the keying thread then ends its run without keying again.
  EXPECT_FALSE(KeyerPort().isDown());
  EXPECT_FALSE(ports.log.named.back().endsWith(" 1"));
  keyertest::RunToEnd(clock, [] { return Sender().isRunning(); });
  EXPECT_FALSE(Sender().isRunning());
  EXPECT_FALSE(ports.log.named.back().endsWith(" 1"));
  Sender().send(QStringLiteral("E"));  // no window to report to: must not crash
  keyertest::RunToEnd(clock, [] { return Sender().isRunning(); });
  // There is no fixture here, so the shared state is reset by hand while the clock and ports still
  // exist.
  ResetState();
}

TEST_F(ContestKeyerTest, SpeedKeysAndControlKeys) {
  h.keyer().opened();
  struct Case {
    int start;
    int key;
    int expected;
  };
  // Page Down raises the speed by 1 and Page Up lowers it by 1. At 40 and at 10 the value stays
  // put, yet the key is still consumed.
  for (const Case& k : {Case{20, Qt::Key_PageDown, 21}, Case{40, Qt::Key_PageDown, 40}, Case{20, Qt::Key_PageUp, 19},
                        Case{10, Qt::Key_PageUp, 10}}) {
    h.c.HScroll1->setValue(k.start);
    EXPECT_TRUE(h.press(k.key));
    EXPECT_EQ(h.c.HScroll1->value(), k.expected);
    EXPECT_EQ(Sender().speed(), k.expected);
    // The caption has a space here, "Vel 21 ppm", whereas speed characters inside a macro leave
    // "Vel=20 ppm".
    EXPECT_EQ(h.c.LabelVel->text(), QStringLiteral("Vel %1 ppm").arg(k.expected));
  }
  h.c.Corresponsal->setText(QStringLiteral("EA1AB"));
  // Without Ctrl the letter is left to the window, so typing a W in a callsign does not clear the
  // box.
  EXPECT_FALSE(h.press(Qt::Key_W));
  EXPECT_EQ(h.c.Corresponsal->text(), QStringLiteral("EA1AB"));
  EXPECT_TRUE(h.press(Qt::Key_W, Qt::ControlModifier));
  EXPECT_TRUE(h.c.Corresponsal->text().isEmpty());
  EXPECT_TRUE(h.press(Qt::Key_F, Qt::ControlModifier));
  EXPECT_TRUE(h.c.Check7->isChecked());
  EXPECT_TRUE(h.press(Qt::Key_F8));
  EXPECT_FALSE(h.c.ListView2->isHidden());
  EXPECT_FALSE(h.press(Qt::Key_F12));
}

TEST_F(ContestKeyerTest, ADeadPortIsMarkedWithoutABox) {
  h.ports.log.failing << "COM1";
  h.keyer().opened();
  EXPECT_EQ(h.c.Combo3->toolTip(), QStringLiteral("COM1: No existe el dispositivo"));
  EXPECT_TRUE(h.dialogs.messages.empty());
  h.c.Combo3->setCurrentText(QStringLiteral("COM2"));
  // setCurrentText() does not emit the signal of a user's choice, so the handler is called
  // directly. Opening COM2 successfully also clears the error left in the tooltip.
  h.keyer().Combo3_Click();
  EXPECT_TRUE(h.c.Combo3->toolTip().isEmpty());
  EXPECT_TRUE(KeyerPort().isOpen());
}

}  // namespace
}  // namespace keyer
