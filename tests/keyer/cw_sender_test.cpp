#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "keyer/cw_sender.h"
#include "keyer/morse.h"
#include "platform/serial_line.h"
#include "keyer_fakes.h"

namespace keyer {
namespace {
using keyertest::SteppedClock;

struct KeyEvent {
  int ms;
  bool down;
  bool operator==(const KeyEvent&) const = default;
};

// A sender keying on a stepped virtual clock; records every key edge with its virtual time and
// every signal as the window's thread receives it.
class SenderFixture : public ::testing::Test {
 protected:
  SenderFixture()
      : sender([this](bool down) { recordKey(down); }, std::make_unique<keyertest::ClockRef>(&clock)) {
    // The receiver lives on this (the window's) thread, as the window does.
    QObject::connect(&sender, &CwSender::runStarted, &window, [this] { runs.push_back(true); });
    QObject::connect(&sender, &CwSender::runEnded, &window, [this] { runs.push_back(false); });
    QObject::connect(&sender, &CwSender::characterTaken, &window, [this](QChar ch) { taken += ch; });
    QObject::connect(&sender, &CwSender::speedChanged, &window, [this](int ppm) { speeds.push_back(ppm); });
  }
  void recordKey(bool down) {
    std::lock_guard lock(keysMutex);
    keys.push_back({clock.msNow(), down});
    keyTimes.push_back(clock.now());
  }
  std::vector<KeyEvent> keyLog() {
    std::lock_guard lock(keysMutex);
    return keys;
  }
  bool running() { return sender.isRunning(); }
  void settle() { keyertest::Settle(clock, [this] { return running(); }); }
  void runToEnd(const std::function<void()>& during = {}) {
    keyertest::RunToEnd(clock, [this] { return running(); }, during);
  }
  // Key-down lengths in ms, in order.
  std::vector<int> elementLengths() {
    const auto k = keyLog();
    std::vector<int> out;
    for (size_t i = 0; i + 1 < k.size(); ++i)
      if (k[i].down && !k[i + 1].down) out.push_back(k[i + 1].ms - k[i].ms);
    return out;
  }

  SteppedClock clock;
  QObject window;
  std::mutex keysMutex;
  std::vector<KeyEvent> keys;
  std::vector<keyertest::Time> keyTimes;  // exact virtual times of the same edges
  CwSender sender;
  QString taken;
  std::vector<int> speeds;
  std::vector<bool> runs;
};

TEST_F(SenderFixture, ParisIsFiftyUnitsAtStandardSpacing) {
  // The whole schedule of "PARIS " at 20 ppm (unit 60 ms), edge by edge.
  sender.setSpeed(20);
  sender.send(QStringLiteral("PARIS "));
  runToEnd();
  const std::vector<KeyEvent> expected = {
      // P .--.
      {0, true}, {60, false}, {120, true}, {300, false}, {360, true}, {540, false}, {600, true}, {660, false},
      // A .-
      {840, true}, {900, false}, {960, true}, {1140, false},
      // R .-.
      {1320, true}, {1380, false}, {1440, true}, {1620, false}, {1680, true}, {1740, false},
      // I ..
      {1920, true}, {1980, false}, {2040, true}, {2100, false},
      // S ...
      {2280, true}, {2340, false}, {2400, true}, {2460, false}, {2520, true}, {2580, false}};
  EXPECT_EQ(keyLog(), expected);
  // The run ends after the word gap: 50 units.
  EXPECT_EQ(clock.msNow(), 50 * 60);
  EXPECT_EQ(taken, QStringLiteral("PARIS "));
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
}

TEST_F(SenderFixture, UnitFollowsTheSpeedTable) {
  // "E E": dot, then 7 units to the next dot; 21 ppm has a unit of 56 ms, not 1200 / 21.
  struct Case {
    int ppm;
    int dotMs;
    int wordGapMs;
  };
  for (const Case& k : {Case{10, 120, 840}, Case{21, 56, 392}, Case{40, 30, 210}}) {
    {
      std::lock_guard lock(keysMutex);
      keys.clear();
      keyTimes.clear();
    }
    sender.setSpeed(k.ppm);
    sender.send(QStringLiteral("E E"));
    runToEnd();
    const auto log = keyLog();
    ASSERT_EQ(log.size(), 4u) << k.ppm;
    EXPECT_EQ(log[1].ms - log[0].ms, k.dotMs) << k.ppm;
    EXPECT_EQ(log[2].ms - log[0].ms, k.dotMs + k.wordGapMs) << k.ppm;
  }
}

TEST_F(SenderFixture, SpeedCharactersChangeTheSpeedForTheTextBetween) {
  sender.setSpeed(20);
  sender.send(QStringLiteral(">>TEST<<"));
  runToEnd();
  EXPECT_EQ(speeds, (std::vector<int>{24, 28, 24, 20}));
  EXPECT_EQ(sender.speed(), 20);
  // At 28 ppm the unit is 42.857 ms: T is a dash of three of them, exactly.
  const auto u = *UnitForSpeed(28);
  std::vector<keyertest::Time> lengths;
  {
    std::lock_guard lock(keysMutex);
    for (size_t i = 0; i + 1 < keys.size(); i += 2) lengths.push_back(keyTimes[i + 1] - keyTimes[i]);
  }
  EXPECT_EQ(lengths, (std::vector<keyertest::Time>{3 * u, u, u, u, u, 3 * u}));
  EXPECT_EQ(taken, QStringLiteral(">>TEST<<"));
}

TEST_F(SenderFixture, SpeedChangeDuringASendTakesEffectFromTheNextCharacter) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("TT"));
  settle();
  ASSERT_EQ(keyLog().size(), 1u);  // the first dash is down
  sender.setSpeed(40);
  runToEnd();
  EXPECT_EQ(elementLengths(), (std::vector<int>{180, 90}));
}

TEST_F(SenderFixture, CharactersWithoutPatternCostOneUnitAndQuotesNothing) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("E#\"\nE"));
  runToEnd();
  const auto log = keyLog();
  ASSERT_EQ(log.size(), 4u);
  // 3u after the first E, one unit for "#", nothing for the quote and the line feed.
  EXPECT_EQ(log[2].ms - log[1].ms, 4 * 60);
}

TEST_F(SenderFixture, AbortFinishesTheCurrentCharacterAndDropsTheRest) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("TEST TEST"));
  settle();
  sender.abort();
  runToEnd();
  EXPECT_EQ(elementLengths(), (std::vector<int>{180}));
  EXPECT_FALSE(keyLog().back().down);
  EXPECT_TRUE(sender.pending().isEmpty());
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
  EXPECT_EQ(taken, QStringLiteral("T"));
}

TEST_F(SenderFixture, AbortWhileIdleDoesNotStopTheNextRun) {
  sender.abort();
  sender.send(QStringLiteral("EE"));
  runToEnd();
  EXPECT_EQ(elementLengths().size(), 2u);
}

TEST_F(SenderFixture, TextQueuedDuringASendFollowsOnTheSameSchedule) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("E"));
  settle();
  sender.send(QStringLiteral("T"));
  runToEnd();
  EXPECT_EQ(keyLog(), (std::vector<KeyEvent>{{0, true}, {60, false}, {240, true}, {420, false}}));
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
  EXPECT_EQ(taken, QStringLiteral("ET"));
}

TEST_F(SenderFixture, ALateWakeUpDoesNotShiftTheEdgesAfterIt) {
  // The keying thread wakes 25 ms late once (a busy machine): the next edges keep their
  // places on the ideal schedule instead of starting a new time base.
  sender.setSpeed(20);
  sender.send(QStringLiteral("EE"));
  settle();
  ASSERT_TRUE(clock.pending());
  // Instead of stepping exactly to the deadline (60 ms), time jumps past it.
  clock.jumpTo(clock.origin + std::chrono::milliseconds(85));
  runToEnd();
  const auto log = keyLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], (KeyEvent{85, false}));  // late, as the machine was
  EXPECT_EQ(log[2], (KeyEvent{240, true}));  // back on the schedule: 4 units after the first edge
  EXPECT_EQ(log[3], (KeyEvent{300, false}));
}

TEST_F(SenderFixture, LongTextIsSentWhole) {
  sender.setSpeed(40);
  sender.send(QString(1200, u'e'));
  runToEnd();
  EXPECT_EQ(elementLengths().size(), 1200u);
  EXPECT_EQ(clock.msNow(), 1200 * 4 * 30);
}

TEST_F(SenderFixture, EmptyQueueRunsAndEnds) {
  sender.send(QString());
  runToEnd();
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
  EXPECT_TRUE(keyLog().empty());
}

TEST_F(SenderFixture, StopNowReleasesAKeyThatIsDownBeforeItReturns) {
  sender.send(QStringLiteral("TEST"));
  settle();
  ASSERT_TRUE(sender.keyIsDown());
  sender.stopNow();
  EXPECT_FALSE(sender.keyIsDown());
  EXPECT_EQ(keyLog().back(), (KeyEvent{0, false}));
  runToEnd();
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(keyLog().size(), 2u);  // nothing more was keyed
  // Text sent after the stop is keyed in a run of its own.
  sender.send(QStringLiteral("E"));
  runToEnd();
  EXPECT_EQ(keyLog().size(), 4u);
}

// The end on a signal drops the lines for good from the signal handler, which cannot reach the
// sender: the keying thread finds it out at its next deadline and keys nothing after it.
TEST_F(SenderFixture, LinesDroppedForGoodEndTheRunAtTheNextDeadline) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("TEST TEST"));
  settle();
  ASSERT_TRUE(sender.keyIsDown());
  platform::DropAllLinesForGood();
  runToEnd();
  platform::AllowLinesAgain();
  // The dash of the first T is ended at its deadline; no element after it.
  EXPECT_EQ(keyLog(), (std::vector<KeyEvent>{{0, true}, {180, false}}));
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(taken, QStringLiteral("T"));
}

TEST_F(SenderFixture, SignalsArriveOnTheWindowThread) {
  // The keying thread never calls into the window: its signals are queued to this thread.
  const Qt::HANDLE windowThread = QThread::currentThreadId();
  std::atomic<bool> elsewhere{false};
  QObject::connect(&sender, &CwSender::characterTaken, &window, [&] { elsewhere = elsewhere || QThread::currentThreadId() != windowThread; });
  sender.send(QStringLiteral("EE"));
  runToEnd();
  EXPECT_EQ(taken, QStringLiteral("EE"));
  EXPECT_FALSE(elsewhere);
}

TEST(CwSenderRealClock, KeysOnItsOwnThreadWhileTheWindowThreadIsBusy) {
  std::atomic<int> downs{0};
  std::atomic<int> ups{0};
  CwSender sender([&](bool down) { (down ? downs : ups)++; });
  sender.setSpeed(40);
  sender.send(QStringLiteral("EE"));
  // The window's thread does not run its event loop here at all: the keying goes on regardless.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sender.isRunning() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
}

TEST(CwSenderRealClock, DestroyedMidSendLeavesTheKeyUp) {
  std::atomic<bool> down{false};
  {
    CwSender sender([&](bool d) { down = d; });
    sender.setSpeed(10);
    sender.send(QStringLiteral("TTTTTTTTTT"));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!down && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(down);
  }
  EXPECT_FALSE(down);
}

}  // namespace
}  // namespace keyer
