#pragma once
// Wall clock (UTC and local), overridable in tests, and the monotonic deadline clock of the
// keying thread.
#include <QDateTime>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

QDateTime NowUtc();
QDateTime NowLocal();  // local wall time, as a QDateTime with Qt::LocalTime or the test's offset

// Test seam: fixes "now". localOffsetSeconds is local minus UTC.
void SetClockOverride(std::optional<QDateTime> utc, int localOffsetSeconds = 0);

// Monotonic time with sleeping to an absolute deadline, so a late wake-up never shifts the
// deadlines after it. Used from one thread that sleeps and any thread that wakes it; the real
// clock asks the system for timely wake-ups on the thread the first time it sleeps.
class DeadlineClock {
 public:
  using Time = std::chrono::nanoseconds;  // since an arbitrary origin
  virtual ~DeadlineClock() = default;
  virtual Time now() = 0;
  // Sleeps until `deadline`; true when it came, false when wake() ended the sleep first. A wake()
  // made while nobody sleeps ends the next sleep at once.
  virtual bool sleepUntil(Time deadline) = 0;
  virtual void wake() = 0;
};

// A clock on std::chrono::steady_clock, or what the test factory makes.
std::unique_ptr<DeadlineClock> CreateDeadlineClock();
using DeadlineClockFactory = std::function<std::unique_ptr<DeadlineClock>()>;
void SetDeadlineClockFactory(DeadlineClockFactory f);

}  // namespace platform
