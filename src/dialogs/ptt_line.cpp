/*
 * Owns the one serial line used for PTT and switches its RTS or DTR pin. Raising and dropping both
 * go through SetPin, which sets the pin if a port is open and then tells the registered indicator,
 * so the display follows even without a port.
 */
#include "dialogs/ptt_line.h"

#include <memory>

#include "platform/serial_line.h"

namespace dialogs {
namespace {
std::unique_ptr<platform::SerialLine>& Line() {
  static std::unique_ptr<platform::SerialLine> line;
  return line;
}
// Empty until a window registers one, hence the test before each call.
PttIndicator& Indicator() {
  static PttIndicator indicator;
  return indicator;
}
void SetPin(const QString& pin, bool on) {
  platform::SerialLine* line = PttLine();
  if (line) {
    if (pin == QLatin1String("RTS"))
      line->setRts(on);
    else
      line->setDtr(on);
  }
  if (Indicator()) Indicator()(on);
}
}  // namespace

platform::SerialLine* PttLine() {
  auto& line = Line();
  return line && line->isOpen() ? line.get() : nullptr;
}

// Both pins go low before the close, while the line can still be driven.
void ClosePttPort() {
  auto& line = Line();
  if (line) {
    line->setDtr(false);
    line->setRts(false);
    line->close();
  }
  line.reset();
}

bool OpenPttPort(const QString& portName, QString* error) {
  ClosePttPort();
  auto line = platform::CreateSerialLine();
  if (!line->open(portName)) {
    if (error) {
      const QString why = line->errorString();
      *error = why.isEmpty() ? QStringLiteral("No se pudo abrir el puerto.") : why;
    }
    return false;
  }
  // Stored after a successful open, so a failed attempt leaves no line behind.
  Line() = std::move(line);
  return true;
}

PttGuard::PttGuard(const QString& pin) : pin_(pin) { SetPin(pin_, true); }

PttGuard::~PttGuard() {
  // The line is dropped before the indicators are told; an indicator that fails changes nothing.
  try {
    SetPin(pin_, false);
  } catch (...) {
  }
}

void PttOff(const QString& pin) { SetPin(pin, false); }

void SetPttIndicator(PttIndicator indicator) { Indicator() = std::move(indicator); }

}  // namespace dialogs
