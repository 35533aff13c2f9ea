/*
 * Checks that playing a recorded call and keying the transmitter stay in step. A start opens the
 * file, plays it and raises the PTT line, and any end of the call must lower that line again.
 * Fakes record the audio calls and the line changes in order, and the tests compare those records.
 * The port must be open before a call starts, and the caller must go before the port does.
 */
#include "main_window/voice_caller.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/test_env.h"
#include "dialogs/fake_serial_line.h"
#include "dialogs/ptt_line.h"
#include "main_window/fake_audio.h"

using namespace main_window;

namespace {

// A caller keying a recorded PTT port (DTR), with a recorded "Tx" indicator.
class VoiceCallerTest : public ::testing::Test {
 protected:
  VoiceCallerTest() {
    audio_.log.playable << "/tmp/cq.wav";
    EXPECT_TRUE(dialogs::OpenPttPort("COM2"));
    // Forgets what opening the port recorded, so the tests see just the changes made by the
    // caller.
    ports_.log.events.clear();
    caller_ = std::make_unique<VoiceCaller>(VoiceCaller::Hooks{
        [this] { return pin; }, [this](bool on) { tx << on; }, [this](double f) { progress = f; }});
  }
  ~VoiceCallerTest() override {
    // The caller goes first because its destruction may still have to lower the line, which needs
    // an open port and living fakes.
    caller_.reset();
    dialogs::ClosePttPort();
  }
  // The PTT line's changes: "DTR 1", "DTR 0", ...
  const QStringList& ptt() const { return ports_.log.events; }

  testenv::ScriptedDialogs dialogs_;
  testfakes::FakeSerialPorts ports_;
  entrytest::FakeAudio audio_;
  QString pin = QStringLiteral("DTR");
  QList<bool> tx;
  // Outside the 0 to 1 range, so an untouched value cannot pass for real progress.
  double progress = -1;
  std::unique_ptr<VoiceCaller> caller_;
};

TEST_F(VoiceCallerTest, PlaysThenKeysAndUnkeysWhenTheCallEnds) {
  caller_->start("/tmp/cq.wav");
  EXPECT_EQ(audio_.log.calls, QStringList({"open:/tmp/cq.wav", "play"}));
  EXPECT_EQ(ptt(), QStringList({"DTR 1"}));
  EXPECT_EQ(tx, QList<bool>({true}));
  EXPECT_TRUE(caller_->playing());
  audio_.finish();
  EXPECT_EQ(ptt(), QStringList({"DTR 1", "DTR 0"}));
  EXPECT_EQ(tx, QList<bool>({true, false}));
  EXPECT_DOUBLE_EQ(progress, 1.0);
}

TEST_F(VoiceCallerTest, SecondStartRestartsFromTheBeginning) {
  caller_->start("/tmp/cq.wav");
  caller_->start("/tmp/cq.wav");
  // The running call is fully stopped and closed before the file is opened again, which is why the
  // line drops and rises once more between the two.
  EXPECT_EQ(audio_.log.calls, QStringList({"open:/tmp/cq.wav", "play", "stop", "close", "open:/tmp/cq.wav", "play"}));
  EXPECT_EQ(ptt(), QStringList({"DTR 1", "DTR 0", "DTR 1"}));
}

TEST_F(VoiceCallerTest, UnplayableFileNeitherPlaysNorKeys) {
  for (const QString f : {QString(), QStringLiteral("/tmp/missing.wav")}) {
    caller_->start(f);
    EXPECT_FALSE(audio_.log.calls.contains("play"));
    EXPECT_TRUE(ptt().isEmpty());
  }
}

TEST_F(VoiceCallerTest, StopUnkeysEvenWhenNothingPlays) {
  caller_->stop();
  // Lowered even with no call running, so stop() also works as a plain way to release the line.
  EXPECT_EQ(ptt(), QStringList({"DTR 0"}));
  caller_->start("/tmp/cq.wav");
  caller_->stop();
  EXPECT_EQ(ptt(), QStringList({"DTR 0", "DTR 1", "DTR 0"}));
  EXPECT_FALSE(caller_->playing());
  EXPECT_TRUE(audio_.log.calls.endsWith("close"));
  // The end of a stopped call does not unkey a second time.
  audio_.finish();
  EXPECT_EQ(ptt().size(), 3);
}

// Every way out of a call drops the line the call raised.
TEST_F(VoiceCallerTest, PttDropsOnEveryWayOut) {
  struct Case {
    const char* way;
    std::function<void()> out;
    // False where the port is closed without going through the caller, whose own keyed() is then
    // not checked.
    bool callerLetsGo = true;
  };
  const std::vector<Case> cases = {
      {"F1 again with a file that cannot be opened", [this] { caller_->start("/tmp/missing.wav"); }},
      {"F1 again with the audio setting empty", [this] { caller_->start(QString()); }},
      {"a playback error", [this] { audio_.fail(); }},
      {"the caller destroyed (its window deleted)", [this] { caller_.reset(); }},
      {"the PTT port closed (the program's end)", [] { dialogs::ClosePttPort(); }, false},
  };
  for (const Case& k : cases) {
    // An earlier row may have destroyed the caller or closed the port, so both are made again when
    // needed. The empty hooks also show that the indicator and the progress display are optional.
    if (!caller_)
      caller_ = std::make_unique<VoiceCaller>(VoiceCaller::Hooks{[this] { return pin; }, {}, {}});
    if (!dialogs::PttLine()) ASSERT_TRUE(dialogs::OpenPttPort("COM2"));
    ports_.log.events.clear();
    caller_->start("/tmp/cq.wav");
    ASSERT_EQ(ptt(), QStringList({"DTR 1"})) << k.way;
    k.out();
    EXPECT_TRUE(ptt().contains("DTR 0")) << k.way;
    // The filter catches a raise of either pin, as both "DTR 1" and "RTS 1" contain it.
    EXPECT_EQ(ptt().filter(" 1").size(), 1) << k.way;  // and nothing raised it again
    if (caller_ && k.callerLetsGo) EXPECT_FALSE(caller_->keyed()) << k.way;
  }
}

TEST_F(VoiceCallerTest, TheLineRaisedIsTheLineDropped) {
  caller_->start("/tmp/cq.wav");
  pin = QStringLiteral("RTS");  // the settings change during the call
  caller_->stop();
  // The caller remembers the pin it raised. If stop() asked for the setting again it would lower
  // RTS and leave DTR up, with the transmitter still on.
  EXPECT_EQ(ptt(), QStringList({"DTR 1", "DTR 0"}));
}

TEST_F(VoiceCallerTest, AnExceptionAfterKeyingDropsPttAndIsReported) {
  caller_ = std::make_unique<VoiceCaller>(VoiceCaller::Hooks{[this] { return pin; }, [](bool on) {
                                                               // Throws just for the switch-on, so the switch-off
                                                               // during the clean-up can go through.
                                                               if (on) throw std::runtime_error("indicador roto");
                                                             },
                                                             {}});
  EXPECT_NO_THROW(caller_->start("/tmp/cq.wav"));
  // The line is already up when the indicator fails, so the failure has to undo it.
  EXPECT_EQ(ptt(), QStringList({"DTR 1", "DTR 0"}));
  EXPECT_FALSE(caller_->playing());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].style, platform::vbCritical);
  // Said in Spanish, not in the exception's own words.
  EXPECT_EQ(dialogs_.messages[0].text,
            "No se pudo reproducir el llamado de CQ:\r\nFalla interna del programa: no se pudo completar la operación.");
}

TEST_F(VoiceCallerTest, WithoutAnAudioOutputItSaysSoAndNeitherBuildsAPlayerNorKeys) {
  audio_.outputs = false;
  caller_->start("/tmp/cq.wav");
  // The output is looked for before a player is made, so a refusal costs nothing and leaves the
  // line alone.
  EXPECT_EQ(audio_.built, 0);
  EXPECT_TRUE(ptt().isEmpty());
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{platform::NoAudioOutputMessage()});
  EXPECT_EQ(dialogs_.messages[0].style, platform::vbExclamation);
  // Once an output is there, F1 plays.
  audio_.outputs = true;
  // The same caller asks again on each start; the earlier refusal is not remembered.
  caller_->start("/tmp/cq.wav");
  EXPECT_EQ(audio_.built, 1);
  EXPECT_EQ(ptt(), QStringList({"DTR 1"}));
}

TEST(AudioOutput, AskingTheMediaLibraryDoesNotCrashWithoutASoundDevice) {
  // Whatever this machine has, the answer comes back (the test machines have no sound card).
  const bool available = platform::AudioOutputAvailable();
  SUCCEED() << "audio output: " << available;
}

}  // namespace
