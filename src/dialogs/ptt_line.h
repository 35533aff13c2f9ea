#pragma once
// The PTT serial port, opened when a port is chosen in the settings and kept open until another
// choice. The voice callers and the PTT test key the transmitter through it.
#include <QString>
#include <functional>

namespace platform {
class SerialLine;
}

namespace dialogs {

// The open PTT line, or nullptr while no port is open.
platform::SerialLine* PttLine();

// Closes the PTT port when it is open, both lines low (also at the program's end).
void ClosePttPort();
// Closes the port, then opens `portName` ("COM1".."COM20" or a device path) with both lines low.
// False, with a description in *error, when it cannot be opened (the port then stays closed).
bool OpenPttPort(const QString& portName, QString* error = nullptr);

// PTT raised on one line, "RTS" or "DTR" (any other text means DTR), for the guard's lifetime:
// the only way to raise PTT, so no way out of a caller (return, exception, a window deleted)
// can leave the transmitter keyed. The line dropped is the one raised, whatever the settings
// say by then. A closed port is ignored (only the indicators change).
class PttGuard {
 public:
  explicit PttGuard(const QString& pin);
  ~PttGuard();
  PttGuard(const PttGuard&) = delete;
  PttGuard& operator=(const PttGuard&) = delete;
  const QString& pin() const { return pin_; }

 private:
  QString pin_;
};

// Drops the PTT line (Esc, a new port): always safe.
void PttOff(const QString& pin);

// The windows that show a "Tx" indicator set this; it is told each raise (true) and drop (false).
using PttIndicator = std::function<void(bool on)>;
void SetPttIndicator(PttIndicator indicator);

}  // namespace dialogs
