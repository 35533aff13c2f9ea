#include "platform/clock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/thread_timing.h"

namespace platform {
namespace {
std::optional<QDateTime> g_utc;
int g_offset = 0;
DeadlineClockFactory g_deadlineFactory;

// The timer wakes the thread this long before the deadline and the rest is waited awake: a
// wake-up is often a tenth of a millisecond late, more on a busy or virtual machine, and would
// reach the key line otherwise. Waiting awake costs well under 1% of one processor at 40 WPM.
constexpr std::chrono::microseconds kAwakeLead{300};
// A slice shorter than the usual few milliseconds lets the woken thread preempt a busy one on its
// processor, and still holds the awake wait, so it is not preempted in turn before the deadline.
constexpr std::chrono::microseconds kSlice{500};

class SteadyDeadlineClock : public DeadlineClock {
 public:
  Time now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
  bool sleepUntil(Time deadline) override {
    static thread_local bool timely = false;
    if (!timely) {
      PreferTimelyWakeUps(kSlice);
      timely = true;
    }
    const std::chrono::steady_clock::time_point at(deadline);
    {
      // A timed wait on a steady-clock time point sleeps to the absolute time (CLOCK_MONOTONIC).
      std::unique_lock lock(mutex_);
      if (wakeCv_.wait_until(lock, at - kAwakeLead, [this] { return woken_.load(); })) {
        woken_ = false;
        return false;
      }
    }
    // Awake to the deadline itself, still answering a wake() at once.
    while (std::chrono::steady_clock::now() < at) {
      if (woken_.exchange(false)) return false;
      CpuRelax();
    }
    return true;
  }
  void wake() override {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    wakeCv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wakeCv_;
  std::atomic<bool> woken_{false};
};
}  // namespace

void SetClockOverride(std::optional<QDateTime> utc, int localOffsetSeconds) {
  g_utc = std::move(utc);
  if (g_utc) g_utc->setTimeSpec(Qt::UTC);
  g_offset = localOffsetSeconds;
}

QDateTime NowUtc() {
  if (g_utc) return *g_utc;
  return QDateTime::currentDateTimeUtc();
}

QDateTime NowLocal() {
  if (g_utc) {
    QDateTime t = g_utc->addSecs(g_offset);
    return QDateTime(t.date(), t.time(), Qt::LocalTime);
  }
  return QDateTime::currentDateTime();
}

std::unique_ptr<DeadlineClock> CreateDeadlineClock() {
  if (g_deadlineFactory) return g_deadlineFactory();
  return std::make_unique<SteadyDeadlineClock>();
}

void SetDeadlineClockFactory(DeadlineClockFactory f) { g_deadlineFactory = std::move(f); }

}  // namespace platform
