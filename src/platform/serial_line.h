#pragma once
// A serial port used only for its DTR and RTS lines (keying and PTT).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct termios;

namespace platform {

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Opens the port (a settings name "COM1".."COM20" or a device path). Both lines are driven
  // low at once, so opening never keys a transmitter. Returns false when the port cannot be opened.
  virtual bool open(const QString& portName) = 0;
  // Drops both lines, then closes.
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

// Creates a line: the real one, or what the test factory makes. With TOLVARAN_SERIAL_RECORD naming
// a file, the real line also appends each of its changes to that file, one line each ("<port>
// open", "<port> DTR 1", "<port> RTS 0", "<port> close"): a pseudo-terminal has no modem lines, so
// this is how a test of the whole program sees the transmitter keyed.
std::unique_ptr<SerialLine> CreateSerialLine();
using SerialLineFactory = std::function<std::unique_ptr<SerialLine>()>;
void SetSerialLineFactory(SerialLineFactory f);

// The program's end on a signal, callable from a signal handler (nothing in it allocates, locks
// or waits): DTR and RTS drop on every real line open now, straight on its open descriptor, and
// from now on no line raises DTR or RTS again. Each drop is recorded as the lines record.
void DropAllLinesForGood() noexcept;
// True once DropAllLinesForGood() ran: nothing is to be keyed any more.
bool LinesDroppedForGood() noexcept;
// Test seam: lines may be raised again.
void AllowLinesAgain();

// The system calls under the real line, one for one (each returns what the call returns and
// leaves errno set); a test replaces them to see their order.
struct SerialSystem {
  std::function<int(const char* path, int flags)> open;
  std::function<int(int fd, unsigned long request, int* bits)> modemBits;  // TIOCMBIC / TIOCMBIS
  std::function<int(int fd)> exclusive;                                    // TIOCEXCL
  std::function<int(int fd, termios* t)> getAttributes;
  std::function<int(int fd, const termios* t)> setAttributes;
  std::function<int(int fd)> close;
};
SerialSystem RealSerialSystem();
// Test seam: the system calls of the real lines made from now on (empty: the real ones).
void SetSerialSystem(std::function<SerialSystem()> system);

}  // namespace platform
