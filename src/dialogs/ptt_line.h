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

// Closes the PTT port when it is open.
void ClosePttPort();
// Closes the port, then opens `portName` ("COM1".."COM20" or a device path) with both lines low.
// False, with a description in *error, when it cannot be opened (the port then stays closed).
bool OpenPttPort(const QString& portName, QString* error = nullptr);

// Raise and drop the PTT line, "RTS" or "DTR" (any other text means DTR). A closed port is ignored.
void PttOn(const QString& pin);
void PttOff(const QString& pin);

// The windows that show a "Tx" indicator set this; it is told each PttOn (true) and PttOff (false).
using PttIndicator = std::function<void(bool on)>;
void SetPttIndicator(PttIndicator indicator);

}  // namespace dialogs
