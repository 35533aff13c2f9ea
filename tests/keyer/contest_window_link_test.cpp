// The keyer inside the real contest window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "common/test_env.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/contest_window.h"
#include "contest/contest_chooser.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/ptt_line.h"
#include "keyer/contest_keyer.h"
#include "keyer/contest_window_link.h"
#include "keyer/cw_sender.h"
#include "keyer/keying_port.h"
#include "keyer/state.h"
#include "keyer_fakes.h"
#include "main_window/fake_audio.h"
#include "main_window/state.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/schema.h"

namespace keyer {
namespace {
using keyertest::RecordingPorts;
using keyertest::InstalledSteppedClock;

class ContestWindowKeyerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockOverride(QDateTime(QDate(2024, 3, 15), QTime(14, 32), Qt::UTC));
    main_window::ResetMainState();
    main_window::MainState().CurrentLogName = "Base";
    store::AddLogHeaderRow("Base");
    InstallContestKeyer();
  }
  void TearDown() override {
    platform::ResetAllForms();
    ResetState();
    contest::ResetContestState();
    main_window::ResetMainState();
    platform::SetClockOverride(std::nullopt);
    contest::SetContestWindowHooks({});
    store::CloseDb();
  }
  contest::Form4& create(const QString& name) {
    contest::OpenContestMode();
    contest::Form8& c = contest::ContestChooser();
    c.Text1->setText(name);
    c.Option1->setChecked(true);
    c.Command1_Click();
    contest::Form4& f = contest::ContestWindow();
    f.Text2->setText("LU1XYZ");
    f.Combo2->setCurrentText("40m");
    f.Combo1->setCurrentText("CW");
    f.Combo1_Click();
    return f;
  }
  void runSend() {
    keyertest::RunToEnd(clock, [] { return Sender().isRunning(); });
  }
  // The keying thread took up the send and its first signals reached this thread.
  void settle() {
    keyertest::Settle(clock, [] { return Sender().isRunning(); });
    QCoreApplication::sendPostedEvents();
  }

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  InstalledSteppedClock clock;
  RecordingPorts ports{&clock};
};

TEST_F(ContestWindowKeyerTest, F3LogsTheQsoAndKeysTheCallOnThePortOfVarCw) {
  ASSERT_TRUE(SaveCwPortSettings("COM3", 0));
  contest::Form4& f = create("TEST");
  EXPECT_EQ(f.Combo3->currentText(), "COM3");
  EXPECT_TRUE(f.Check4->isChecked());
  EXPECT_FALSE(f.Frame1->isHidden());
  f.Corresponsal->setText("LU2AA");
  f.RSR->setText("5");
  QTest::keyClick(f.Corresponsal, Qt::Key_F3);
  EXPECT_EQ(contest::ContestQsoCount("TEST"), 1);
  runSend();
  EXPECT_EQ(f.Label10->text(), "LU2AA TU ");
  EXPECT_TRUE(ports.log.named.contains("COM3 RTS 1"));
  EXPECT_FALSE(ports.log.named.join(' ').contains("DTR 1"));
}

TEST_F(ContestWindowKeyerTest, EscHidesTheFrameAndStopsTheSend) {
  contest::Form4& f = create("TEST");
  f.Corresponsal->setText("LU2AA");
  f.Frame4->show();
  QTest::keyClick(f.Corresponsal, Qt::Key_F5);
  ASSERT_TRUE(Sender().isRunning());
  settle();  // the first element of "L" is down
  QTest::keyClick(f.Corresponsal, Qt::Key_Escape);
  EXPECT_TRUE(f.Frame4->isHidden());
  runSend();
  EXPECT_EQ(f.Label10->text(), "L");
  EXPECT_FALSE(KeyerPort().isDown());
}

TEST_F(ContestWindowKeyerTest, ManualKeyAndSpeedKeysThroughTheWindow) {
  contest::Form4& f = create("TEST");
  QTest::keyPress(f.Corresponsal, Qt::Key_Down);
  EXPECT_TRUE(KeyerPort().isDown());
  QTest::keyRelease(f.Corresponsal, Qt::Key_Down);
  EXPECT_FALSE(KeyerPort().isDown());
  QTest::keyClick(f.Corresponsal, Qt::Key_PageDown);
  EXPECT_EQ(f.HScroll1->value(), 21);
  EXPECT_EQ(Sender().speed(), 21);
  // Switching to a phone mode while the key is down releases it.
  QTest::keyPress(f.Corresponsal, Qt::Key_Down);
  f.Combo1->setCurrentText("SSB");
  f.Combo1_Click();
  EXPECT_TRUE(f.Frame1->isHidden());
  EXPECT_FALSE(KeyerPort().isDown());
}

TEST_F(ContestWindowKeyerTest, LeavingWritesThePortAndLine) {
  contest::Form4& f = create("TEST");
  f.Combo3->setCurrentText("COM7");
  emit f.Combo3->textActivated("COM7");
  f.sdc_Click();
  QFile cfg(folder.file("varCW.cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
  EXPECT_EQ(cfg.readAll(), QByteArray("COM7\r\n1\r\n"));
  EXPECT_FALSE(KeyerPort().isOpen());
}

TEST_F(ContestWindowKeyerTest, EveryWayOutOfTheWindowDuringAVoiceCqDropsPtt) {
  struct Case {
    const char* way;
    std::function<void(contest::Form4&)> out;
    bool windowGoes = true;
  };
  const std::vector<Case> cases = {
      {"Salir de Concurso", [](contest::Form4& f) { f.sdc_Click(); }},
      {"the close box", [](contest::Form4& f) { f.close(); }},
      {"Eliminar Log", [this](contest::Form4& f) {
         dialogs.queueMsgAnswer(platform::vbYes);
         f.Command3_Click();
       }},
      {"the window deleted", [](contest::Form4& f) { delete &f; }},
      {"the program's end (or an exception leaving it)", [](contest::Form4&) { ReleaseTransmitters(); }, false},
  };
  entrytest::FakeAudio audio;
  audio.log.playable << "/tmp/cq.wav";
  int n = 0;
  for (const Case& k : cases) {
    platform::SingleForm<dialogs::Form2>().Label6->setText("/tmp/cq.wav");
    ASSERT_TRUE(dialogs::OpenPttPort("COM4"));
    contest::Form4& f = create(QStringLiteral("VOZ%1").arg(++n));
    f.Combo1->setCurrentText("SSB");
    f.Combo1_Click();
    ports.log.named.clear();
    QTest::keyClick(f.Corresponsal, Qt::Key_F1);
    ASSERT_EQ(ports.log.named, QStringList{"COM4 DTR 1"}) << k.way;
    k.out(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ports.log.named.contains("COM4 DTR 0")) << k.way;
    EXPECT_EQ(ports.log.named.count("COM4 DTR 1"), 1) << k.way;  // nothing raised it again
    EXPECT_EQ(contest::ContestWindowExists(), !k.windowGoes) << k.way;
    platform::ResetAllForms();
    dialogs::ClosePttPort();
  }
}

}  // namespace
}  // namespace keyer
