// The real deadline clock of the keying thread: it wakes early and waits the rest awake, so it
// must still never come back before the deadline, and a wake() must still end a sleep at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"

#ifdef __linux__
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace {
using namespace std::chrono_literals;
using platform::DeadlineClock;

TEST(DeadlineClock, NeverReturnsBeforeTheDeadline) {
  // Deadlines past, inside the awake wait at its end, at its edges and beyond it.
  const auto clock = platform::CreateDeadlineClock();
  for (const DeadlineClock::Time offset :
       std::initializer_list<DeadlineClock::Time>{-1ms, 0us, 1us, 50us, 150us, 299us, 300us, 301us, 450us, 1ms, 3ms}) {
    for (int round = 0; round < 3; ++round) {
      const DeadlineClock::Time deadline = clock->now() + offset;
      EXPECT_TRUE(clock->sleepUntil(deadline)) << offset.count() << " ns";
      EXPECT_GE(clock->now(), deadline) << offset.count() << " ns";
    }
  }
}

TEST(DeadlineClock, AWakeWhileNobodySleepsEndsOnlyTheNextSleep) {
  const auto clock = platform::CreateDeadlineClock();
  clock->wake();
  EXPECT_FALSE(clock->sleepUntil(clock->now() + 30s));
  // Also when the deadline is so near that the whole sleep is waited awake.
  clock->wake();
  EXPECT_FALSE(clock->sleepUntil(clock->now() + 100us));
  EXPECT_TRUE(clock->sleepUntil(clock->now() + 1ms));
}

TEST(DeadlineClock, AWakeFromAnotherThreadEndsALongSleep) {
  const auto clock = platform::CreateDeadlineClock();
  std::atomic<int> result{-1};
  std::thread sleeper([&] { result = clock->sleepUntil(clock->now() + 30s) ? 1 : 0; });
  clock->wake();  // before or during the sleep: either way it ends it
  sleeper.join();
  EXPECT_EQ(result, 0);
}

TEST(DeadlineClock, AWakeDuringTheAwakeWaitIsNotLost) {
  // Sleeps so short that the thread spends nearly all its time waiting awake, until one is woken.
  const auto clock = platform::CreateDeadlineClock();
  std::atomic<bool> ended{false};
  std::atomic<long> sleeps{0};
  std::thread sleeper([&] {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < limit) {
      ++sleeps;
      if (!clock->sleepUntil(clock->now() + 100us)) {
        ended = true;
        return;
      }
    }
  });
  while (sleeps < 10) std::this_thread::yield();
  clock->wake();
  sleeper.join();
  EXPECT_TRUE(ended);
}

#ifdef __linux__
TEST(DeadlineClock, AsksForTimelyWakeUpsWithoutTouchingPriority) {
  // A keying thread the user has made nicer keeps its nice value and its policy; only its timer
  // slack (and its slice, where the kernel has them) change.
  int nice = 0;
  int policy = -1;
  long slack = 0;
  std::thread keying([&] {
    ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 5), 0);
    const auto clock = platform::CreateDeadlineClock();
    clock->sleepUntil(clock->now());
    errno = 0;
    nice = getpriority(PRIO_PROCESS, 0);
    policy = sched_getscheduler(0);
    slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  });
  keying.join();
  EXPECT_EQ(nice, 5);
  EXPECT_EQ(policy, SCHED_OTHER);
  EXPECT_EQ(slack, 1);
}
#endif

}  // namespace
