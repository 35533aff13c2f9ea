#pragma once
// A serial line that records what is done to it; the test decides whether a port opens.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/serial_line.h"

namespace testfakes {

struct SerialLog {
  QStringList events;           // "open COM3", "close COM3", "DTR 1", "RTS 0", ...
  QStringList failingPorts;     // ports whose open() fails
  int openLines = 0;
};

class FakeSerialLine : public platform::SerialLine {
 public:
  explicit FakeSerialLine(SerialLog* log) : log_(log) {}
  ~FakeSerialLine() override { close(); }
  bool open(const QString& portName) override {
    close();
    log_->events << "open " + portName;
    if (log_->failingPorts.contains(portName)) return false;
    name_ = portName;
    ++log_->openLines;
    return true;
  }
  void close() override {
    if (name_.isEmpty()) return;
    log_->events << "close " + name_;
    name_.clear();
    --log_->openLines;
  }
  bool isOpen() const override { return !name_.isEmpty(); }
  QString portName() const override { return name_; }
  void setDtr(bool on) override { log_->events << QString("DTR %1").arg(on ? 1 : 0); }
  void setRts(bool on) override { log_->events << QString("RTS %1").arg(on ? 1 : 0); }
  QString errorString() const override { return QStringLiteral("Acceso denegado al puerto."); }

 private:
  SerialLog* log_;
  QString name_;
};

// Installs the fake for the life of the object.
class FakeSerialPorts {
 public:
  FakeSerialPorts() {
    platform::SetSerialLineFactory([this] { return std::make_unique<FakeSerialLine>(&log); });
  }
  ~FakeSerialPorts() { platform::SetSerialLineFactory(nullptr); }
  SerialLog log;
};

}  // namespace testfakes
