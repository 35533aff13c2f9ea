#pragma once
// A serial port used only for its DTR and RTS lines (keying and PTT).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Opens the port (a settings name "COM1".."COM20" or a device path). Both lines are driven
  // low at once, so opening never keys a transmitter. Returns false when the port cannot be opened.
  virtual bool open(const QString& portName) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual QString portName() const = 0;
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  // Why the last open() failed, for the user; empty when unknown.
  virtual QString errorString() const { return {}; }
};

// "COM1".."COM20" -> "/dev/ttyS0".."/dev/ttyS19"; a path is kept as it is.
QString SerialDevicePath(const QString& portName);
// The ports offered in lists: "COM1".."COM20" followed by the serial devices present (by path).
QStringList AvailableSerialPorts();

// Creates a line: the real one, or what the test factory makes.
std::unique_ptr<SerialLine> CreateSerialLine();
using SerialLineFactory = std::function<std::unique_ptr<SerialLine>()>;
void SetSerialLineFactory(SerialLineFactory f);

}  // namespace platform
