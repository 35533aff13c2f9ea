#pragma once
// A stepped virtual clock for the keying thread and a serial line that records (time, line, level).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_line.h"

namespace keyertest {

using Time = platform::DeadlineClock::Time;

// Virtual time that moves only when the test says so: the keying thread parks at each deadline
// until the test advances the clock to it, so a test acts at exact points of the schedule.
class SteppedClock : public platform::DeadlineClock {
 public:
  Time now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  bool sleepUntil(Time deadline) override {
    std::unique_lock lock(mutex_);
    if (woken_) {
      woken_ = false;
      return false;
    }
    if (deadline <= now_) return true;
    pending_ = deadline;
    cv_.wait(lock, [&] { return now_ >= deadline || woken_; });
    pending_.reset();
    const bool woken = woken_ && now_ < deadline;
    woken_ = false;
    return !woken;
  }
  void wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    cv_.notify_all();
  }

  // The deadline the keying thread sleeps to, or nothing while it does not sleep.
  std::optional<Time> pending() {
    std::lock_guard lock(mutex_);
    return pending_;
  }
  // Moves the clock to the pending deadline and lets the keying thread go on.
  void advance() {
    std::lock_guard lock(mutex_);
    if (pending_) now_ = *pending_;
    pending_.reset();
    cv_.notify_all();
  }
  // Time jumps past the pending deadline (a late wake-up).
  void jumpTo(Time t) {
    std::lock_guard lock(mutex_);
    now_ = t;
    pending_.reset();
    cv_.notify_all();
  }
  // Virtual milliseconds since the origin, rounded.
  int msNow() { return int(std::lround(double((now() - origin).count()) / 1e6)); }

  const Time origin = std::chrono::seconds(1000);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  Time now_ = origin;
  std::optional<Time> pending_;
  bool woken_ = false;
};

// Forwards to a clock the test keeps (the sender owns what the factory makes).
class ClockRef : public platform::DeadlineClock {
 public:
  explicit ClockRef(SteppedClock* c) : c_(c) {}
  Time now() override { return c_->now(); }
  bool sleepUntil(Time deadline) override { return c_->sleepUntil(deadline); }
  void wake() override { c_->wake(); }

 private:
  SteppedClock* c_;
};

// A stepped clock that every keying thread made while it lives uses.
class InstalledSteppedClock : public SteppedClock {
 public:
  InstalledSteppedClock() {
    platform::SetDeadlineClockFactory([this] { return std::make_unique<ClockRef>(this); });
  }
  ~InstalledSteppedClock() override { platform::SetDeadlineClockFactory(nullptr); }
};

// Waits (bounded) until the keying thread sleeps at a deadline or the run has ended.
inline bool Settle(SteppedClock& clock, const std::function<bool()>& running) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!clock.pending() && running()) {
    if (std::chrono::steady_clock::now() > limit) {
      ADD_FAILURE() << "the keying thread neither slept nor ended";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// Steps the clock from deadline to deadline until the run ends (`during` runs at each stop),
// then delivers the sender's queued signals.
inline void RunToEnd(SteppedClock& clock, const std::function<bool()>& running,
                     const std::function<void()>& during = {}) {
  for (int guard = 0; guard < 200000; ++guard) {
    if (!Settle(clock, running) || !running()) break;
    if (during) during();
    clock.advance();
  }
  QCoreApplication::sendPostedEvents();
}

struct LineEvent {
  int ms;  // since the clock's origin
  QString line;
  bool level;
  bool operator==(const LineEvent&) const = default;
};

struct LineLog {
  std::vector<LineEvent> events;
  QStringList opens;
  QStringList closes;
  QStringList failing;
  QStringList named;  // "COM2 DTR 1": every line change with its port
  SteppedClock* clock = nullptr;
  int msNow() const { return clock ? clock->msNow() : 0; }
};

class RecordingLine : public platform::SerialLine {
 public:
  explicit RecordingLine(LineLog* log) : log_(log) {}
  bool open(const QString& name) override {
    log_->opens << name;
    if (log_->failing.contains(name)) return false;
    name_ = name;
    return true;
  }
  void close() override {
    if (!name_.isEmpty()) log_->closes << name_;
    name_.clear();
  }
  bool isOpen() const override { return !name_.isEmpty(); }
  QString portName() const override { return name_; }
  void setDtr(bool on) override { record(QStringLiteral("DTR"), on); }
  void setRts(bool on) override { record(QStringLiteral("RTS"), on); }
  QString errorString() const override { return QStringLiteral("No existe el dispositivo"); }

 private:
  void record(const QString& line, bool on) {
    log_->events.push_back({log_->msNow(), line, on});
    log_->named << QStringLiteral("%1 %2 %3").arg(name_, line).arg(on ? 1 : 0);
  }
  LineLog* log_;
  QString name_;
};

class RecordingPorts {
 public:
  explicit RecordingPorts(SteppedClock* clock = nullptr) {
    log.clock = clock;
    platform::SetSerialLineFactory([this] { return std::make_unique<RecordingLine>(&log); });
  }
  ~RecordingPorts() { platform::SetSerialLineFactory(nullptr); }
  LineLog log;
};

}  // namespace keyertest
