#include "platform/clock.h"

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {
std::optional<QDateTime> g_utc;
int g_offset = 0;
DeadlineClockFactory g_deadlineFactory;

class SteadyDeadlineClock : public DeadlineClock {
 public:
  Time now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
  bool sleepUntil(Time deadline) override {
    // A timed wait on a steady-clock time point sleeps to the absolute time (CLOCK_MONOTONIC).
    const std::chrono::steady_clock::time_point at(deadline);
    std::unique_lock lock(mutex_);
    const bool woken = wakeCv_.wait_until(lock, at, [this] { return woken_; });
    woken_ = false;
    return !woken;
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
  bool woken_ = false;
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
