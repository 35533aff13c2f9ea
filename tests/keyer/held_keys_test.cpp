// A key held down acts as one press in the contest window and the settings: every key that
// transmits or queues text, under every repeat pattern, raises PTT once and queues one text. The
// manual Morse key keeps its own meaning: down from the press to the real release.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/held_key.h"
#include "common/test_env.h"
#include "contest/contest_chooser.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/contest_window.h"
#include "dialogs/ptt_line.h"
#include "dialogs/settings_dialog.h"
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

const QString kCq = QStringLiteral("/tmp/cq.wav");

class HeldKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockOverride(QDateTime(QDate(2024, 3, 15), QTime(14, 32), Qt::UTC));
    main_window::ResetMainState();
    main_window::MainState().CurrentLogName = "Base";
    store::AddLogHeaderRow("Base");
    InstallContestKeyer();
    audio.log.playable << kCq;
    dialogs::Form2& settings = platform::SingleForm<dialogs::Form2>();
    settings.Label6->setText(kCq);
    settings.RTS->setChecked(true);
    ASSERT_TRUE(dialogs::OpenPttPort(QStringLiteral("COM2")));
  }
  void TearDown() override {
    dialogs::ClosePttPort();
    platform::ResetAllForms();
    ResetState();
    contest::ResetContestState();
    main_window::ResetMainState();
    platform::SetClockOverride(std::nullopt);
    contest::SetContestWindowHooks({});
    store::CloseDb();
  }
  contest::Form4& contestWindow(const QString& mode) {
    contest::OpenContestMode();
    contest::Form8& c = contest::ContestChooser();
    c.Text1->setText(QStringLiteral("HOLD"));
    c.Option1->setChecked(true);
    c.Command1_Click();
    contest::Form4& f = contest::ContestWindow();
    f.Text2->setText(QStringLiteral("LU1XYZ"));
    f.Combo1->setCurrentText(mode);
    f.Combo1_Click();
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    // One element per text, so that the rises of the keying line count the texts queued; F3 also
    // stores the QSO.
    for (QString& m : state().contestMacros) m = QStringLiteral("E");
    state().contestMacros[2] = QStringLiteral("E#LOG#");
    return f;
  }
  QStringList linesSince(int mark) const { return ports.log.named.mid(mark); }
  void runSend() {
    keyertest::RunToEnd(clock, [] { return Sender().isRunning(); });
  }

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  keyertest::InstalledSteppedClock clock;
  keyertest::RecordingPorts ports{&clock};
  entrytest::FakeAudio audio;
};

TEST_F(HeldKeysTest, EveryMacroKeyHeldQueuesOneTextAndTheManualKeyStaysDown) {
  ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("COM3"), 1));
  contest::Form4& f = contestWindow(QStringLiteral("CW"));
  ASSERT_FALSE(f.Frame1->isHidden());
  int cases = 0;
  for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
    for (int key = Qt::Key_F1; key <= Qt::Key_F7; ++key) {
      const std::string where = QStringLiteral("F%1, %2").arg(key - Qt::Key_F1 + 1).arg(hold.name).toStdString();
      f.Corresponsal->setText(QStringLiteral("LU2AA"));
      f.RSR->setText(QStringLiteral("5"));
      f.Corresponsal->setFocus();
      const int64_t stored = contest::ContestQsoCount(QStringLiteral("HOLD"));
      const int mark = int(ports.log.named.size());
      testenv::HoldKey(&f, key, hold);
      runSend();
      EXPECT_EQ(linesSince(mark), (QStringList{"COM3 DTR 1", "COM3 DTR 0"})) << where;
      EXPECT_EQ(contest::ContestQsoCount(QStringLiteral("HOLD")) - stored, key == Qt::Key_F3 ? 1 : 0) << where;
      ++cases;
    }
    // The manual key: down at the press, up only at the real release.
    f.Corresponsal->setFocus();
    const int mark = int(ports.log.named.size());
    testenv::HoldKey(&f, Qt::Key_Down, hold);
    EXPECT_EQ(linesSince(mark), (QStringList{"COM3 DTR 1", "COM3 DTR 0"})) << "Down, " << hold.name.toStdString();
  }
  EXPECT_EQ(cases, 7 * testenv::HoldPatterns().size());
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" | ").toStdString();
}

TEST_F(HeldKeysTest, F1HeldInThePhoneModeRaisesPttOnce) {
  contest::Form4& f = contestWindow(QStringLiteral("SSB"));
  ASSERT_FALSE(f.Label13->isHidden());
  for (const bool later : {false, true}) {
    audio.log.loadLater = later;
    for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
      const std::string where = hold.name.toStdString() + (later ? ", loaded later" : ", loaded at once");
      f.Corresponsal->setFocus();
      audio.log.calls.clear();
      const int mark = int(ports.log.named.size());
      testenv::HoldKey(&f, Qt::Key_F1, hold);
      EXPECT_EQ(audio.log.calls.count("open:" + kCq), 1) << where;
      EXPECT_EQ(linesSince(mark), QStringList{"COM2 RTS 1"}) << where;
      // The other keys of the voice panel do nothing, held or not.
      for (int key = Qt::Key_F2; key <= Qt::Key_F7; ++key) testenv::HoldKey(&f, key, hold);
      EXPECT_EQ(linesSince(mark), QStringList{"COM2 RTS 1"}) << where;
      testenv::HoldKey(&f, Qt::Key_Escape, testenv::HoldPatterns().first());
      EXPECT_EQ(linesSince(mark), (QStringList{"COM2 RTS 1", "COM2 RTS 0"})) << where;
    }
  }
}

// "Prueba de PTT" held with the space bar: the line is up from the press to the real release.
TEST_F(HeldKeysTest, PttTestHeldWithTheSpaceBarRaisesPttOnce) {
  dialogs::Form2& settings = platform::SingleForm<dialogs::Form2>();
  settings.show();
  QApplication::setActiveWindow(&settings);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
  for (const testenv::HoldPattern& hold : testenv::HoldPatterns()) {
    settings.Command8->setFocus();
    const int mark = int(ports.log.named.size());
    testenv::HoldKey(&settings, Qt::Key_Space, hold, QStringLiteral(" "));
    EXPECT_EQ(linesSince(mark), (QStringList{"COM2 RTS 1", "COM2 RTS 0"})) << hold.name.toStdString();
  }
  settings.hide();
}

}  // namespace
}  // namespace keyer
