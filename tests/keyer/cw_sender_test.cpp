#include <QTest>
#include <gtest/gtest.h>

#include "keyer/cw_sender.h"
#include "keyer_fakes.h"

namespace keyer {
namespace {
using keyertest::VirtualClock;

struct KeyEvent {
  int ms;
  bool down;
  bool operator==(const KeyEvent&) const = default;
};

// A sender on a virtual clock that records every key change and hook call.
class SenderFixture : public ::testing::Test {
 protected:
  SenderFixture() {
    sender.setHooks({[this](bool down) { keys.push_back({msNow(), down}); },
                     [this](QChar ch) { taken += ch; },
                     [this](int ppm) { speeds.push_back(ppm); },
                     [this](bool running) { runs.push_back(running); }});
  }
  int msNow() const { return int(std::lround((clock.now - 1000.0) * 1000.0)); }
  // Moves the clock from step to step until the run ends; `during` runs before each step.
  void runToEnd(const std::function<void()>& during = {}) {
    for (int guard = 0; sender.isRunning() && guard < 100000; ++guard) {
      if (during) during();
      clock.now = sender.nextDeadline();
      sender.pump();
    }
  }
  // Key-down lengths in ms, in order.
  std::vector<int> elementLengths() const {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < keys.size(); ++i)
      if (keys[i].down && !keys[i + 1].down) out.push_back(keys[i + 1].ms - keys[i].ms);
    return out;
  }

  VirtualClock clock;
  CwSender sender;
  std::vector<KeyEvent> keys;
  QString taken;
  std::vector<int> speeds;
  std::vector<bool> runs;
};

TEST_F(SenderFixture, ParisIsFiftyUnitsAtStandardSpacing) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("PARIS "));
  runToEnd();
  EXPECT_EQ(msNow(), 50 * 60);
  EXPECT_EQ(elementLengths(), (std::vector<int>{60, 180, 180, 60, 60, 180, 60, 180, 60, 60, 60, 60, 60, 60}));
  // Inside P: one unit between elements; P to A: three units after P's last key-up.
  EXPECT_EQ(keys[2].ms - keys[1].ms, 60);
  EXPECT_EQ(keys[8].ms - keys[7].ms, 180);
  EXPECT_FALSE(keys.back().down);
  EXPECT_EQ(taken, QStringLiteral("PARIS "));
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
}

TEST_F(SenderFixture, WordGapIsSevenUnits) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("E E"));
  runToEnd();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[2].ms - keys[1].ms, 7 * 60);
}

TEST_F(SenderFixture, SpeedCharactersChangeTheSpeedForTheTextBetween) {
  sender.setSpeed(20);
  sender.send(QStringLiteral(">>TEST<<"));
  runToEnd();
  EXPECT_EQ(speeds, (std::vector<int>{24, 28, 24, 20}));
  EXPECT_EQ(sender.speed(), 20);
  // T at 28 ppm is a dash of 3 x 44 ms.
  EXPECT_EQ(elementLengths(), (std::vector<int>{132, 44, 44, 44, 44, 132}));
  EXPECT_EQ(taken, QStringLiteral(">>TEST<<"));
}

TEST_F(SenderFixture, SpeedChangeDuringASendTakesEffectFromTheNextCharacter) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("TT"));
  bool changed = false;
  runToEnd([&] {
    if (!changed && keys.size() == 1) {
      sender.setSpeed(40);
      changed = true;
    }
  });
  EXPECT_EQ(elementLengths(), (std::vector<int>{180, 90}));
}

TEST_F(SenderFixture, CharactersWithoutPatternCostOneUnitAndQuotesNothing) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("E#\"\nE"));
  runToEnd();
  ASSERT_EQ(keys.size(), 4u);
  // 3u after the first E, one unit for "#", nothing for the quote and the line feed.
  EXPECT_EQ(keys[2].ms - keys[1].ms, 4 * 60);
}

TEST_F(SenderFixture, AbortFinishesTheCurrentCharacterAndDropsTheRest) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("TEST TEST"));
  bool aborted = false;
  runToEnd([&] {
    if (!aborted && keys.size() == 1) {
      sender.abort();
      aborted = true;
    }
  });
  EXPECT_EQ(elementLengths(), (std::vector<int>{180}));
  EXPECT_FALSE(keys.back().down);
  EXPECT_TRUE(sender.pending().isEmpty());
  EXPECT_FALSE(sender.abortRequested());
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
}

TEST_F(SenderFixture, AbortWhileIdleDoesNotStopTheNextRun) {
  sender.abort();
  sender.send(QStringLiteral("EE"));
  runToEnd();
  EXPECT_EQ(elementLengths().size(), 2u);
}

TEST_F(SenderFixture, TextQueuedDuringASendFollowsWithoutOverlap) {
  sender.setSpeed(20);
  sender.send(QStringLiteral("E"));
  bool queued = false;
  runToEnd([&] {
    if (!queued && keys.size() == 1) {
      sender.send(QStringLiteral("T"));
      queued = true;
    }
  });
  EXPECT_EQ(keys, (std::vector<KeyEvent>{{0, true}, {60, false}, {240, true}, {420, false}}));
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
  EXPECT_EQ(taken, QStringLiteral("ET"));
}

TEST_F(SenderFixture, LongTextIsSentWhole) {
  sender.setSpeed(40);
  sender.send(QString(1200, u'e'));
  runToEnd();
  EXPECT_EQ(elementLengths().size(), 1200u);
}

TEST_F(SenderFixture, EmptyQueueRunsAndEnds) {
  sender.send(QString());
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
  EXPECT_TRUE(keys.empty());
}

TEST_F(SenderFixture, StopNowReleasesAKeyThatIsDown) {
  sender.send(QStringLiteral("T"));
  ASSERT_TRUE(sender.keyIsDown());
  sender.stopNow();
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(keys.back(), (KeyEvent{0, false}));
}

TEST(CwSenderRealClock, SendsOnTheEventLoop) {
  CwSender sender;
  int downs = 0;
  sender.setHooks({[&](bool down) { downs += down; }});
  sender.setSpeed(40);
  sender.send(QStringLiteral("EE"));
  for (int i = 0; i < 200 && sender.isRunning(); ++i) QTest::qWait(5);
  EXPECT_FALSE(sender.isRunning());
  EXPECT_EQ(downs, 2);
}

}  // namespace
}  // namespace keyer
