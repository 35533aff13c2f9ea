#include "main_window/voice_caller.h"

#include <gtest/gtest.h>

#include "main_window/fake_audio.h"

using namespace main_window;

namespace {

class VoiceCallerTest : public ::testing::Test {
 protected:
  VoiceCallerTest()
      : caller_({[this] { ptt << "on"; }, [this] { ptt << "off"; }, [this](double f) { progress = f; }}) {
    audio_.log.playable << "/tmp/cq.wav";
  }
  entrytest::FakeAudio audio_;
  QStringList ptt;
  double progress = -1;
  VoiceCaller caller_;
};

TEST_F(VoiceCallerTest, PlaysThenKeysAndUnkeysWhenTheCallEnds) {
  caller_.start("/tmp/cq.wav");
  EXPECT_EQ(audio_.log.calls, QStringList({"close", "open:/tmp/cq.wav", "play"}));
  EXPECT_EQ(ptt, QStringList({"on"}));
  EXPECT_TRUE(caller_.playing());
  audio_.finish();
  EXPECT_EQ(ptt, QStringList({"on", "off"}));
  EXPECT_DOUBLE_EQ(progress, 1.0);
}

TEST_F(VoiceCallerTest, SecondStartRestartsFromTheBeginning) {
  caller_.start("/tmp/cq.wav");
  caller_.start("/tmp/cq.wav");
  EXPECT_EQ(audio_.log.calls, QStringList({"close", "open:/tmp/cq.wav", "play", "close", "open:/tmp/cq.wav", "play"}));
}

TEST_F(VoiceCallerTest, UnplayableFileNeitherPlaysNorKeys) {
  for (const QString f : {QString(), QStringLiteral("/tmp/missing.wav")}) {
    caller_.start(f);
    EXPECT_FALSE(audio_.log.calls.contains("play"));
    EXPECT_TRUE(ptt.isEmpty());
  }
}

TEST_F(VoiceCallerTest, StopUnkeysEvenWhenNothingPlays) {
  caller_.stop();
  EXPECT_EQ(ptt, QStringList({"off"}));
  caller_.start("/tmp/cq.wav");
  caller_.stop();
  EXPECT_EQ(ptt, QStringList({"off", "on", "off"}));
  EXPECT_FALSE(caller_.playing());
  EXPECT_TRUE(audio_.log.calls.endsWith("close"));
  // The end of a stopped call does not unkey a second time.
  audio_.finish();
  EXPECT_EQ(ptt.size(), 3);
}

}  // namespace
