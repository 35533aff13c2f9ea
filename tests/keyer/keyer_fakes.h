#pragma once
// A virtual high-resolution clock and a serial line that records (time, line, level).
#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_line.h"

namespace keyertest {

class VirtualClock {
 public:
  VirtualClock() { platform::SetHighResSource([this] { return now; }); }
  ~VirtualClock() { platform::SetHighResSource(nullptr); }
  double now = 1000.0;
};

struct LineEvent {
  int ms;  // since the clock's start
  QString line;
  bool level;
  bool operator==(const LineEvent&) const = default;
};

struct LineLog {
  std::vector<LineEvent> events;
  QStringList opens;
  QStringList failing;
  QStringList named;  // "COM2 DTR 1": every line change with its port
  const VirtualClock* clock = nullptr;
  double origin = 1000.0;
  int msNow() const { return clock ? int(std::lround((clock->now - origin) * 1000.0)) : 0; }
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
  void close() override { name_.clear(); }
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
  explicit RecordingPorts(const VirtualClock* clock = nullptr) {
    log.clock = clock;
    platform::SetSerialLineFactory([this] { return std::make_unique<RecordingLine>(&log); });
  }
  ~RecordingPorts() { platform::SetSerialLineFactory(nullptr); }
  LineLog log;
};

}  // namespace keyertest
