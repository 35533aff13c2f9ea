/*
 * Keys the transmitter by raising DTR or RTS on a serial port, and reads and writes the file that
 * remembers this choice. Public calls take the mutex and leave the work to the Locked helpers,
 * which expect it held, so the window and the keying thread can both change the key. down_ and
 * downOnDtr_ record which line was raised, so that same line is dropped whatever has been chosen
 * since.
 */
#include "keyer/keying_port.h"

#include "platform/program_folder.h"
#include "platform/serial_line.h"
#include "platform/text_file.h"

namespace keyer {
namespace {
const QString kCwConfigFile = QStringLiteral("varCW.cfg");
}

KeyingPort::KeyingPort() = default;

KeyingPort::~KeyingPort() { close(); }

bool KeyingPort::choosePort(const QString& portText) {
  std::lock_guard lock(mutex_);
  closeLocked();
  portText_ = portText;
  status_.clear();
  const QString name = portText.trimmed();
  if (name.isEmpty() || name.compare(kNoKeyerPort, Qt::CaseInsensitive) == 0) return true;
  line_ = platform::CreateSerialLine();
  if (!line_ || !line_->open(name)) {
    const QString why = line_ ? line_->errorString() : QString();
    status_ = why.isEmpty() ? QStringLiteral("%1: no se pudo abrir").arg(name) : name + QStringLiteral(": ") + why;
    line_.reset();
    return false;
  }
  // The platform opens with both lines low; drop them again in case a driver raised one.
  line_->setDtr(false);
  line_->setRts(false);
  return true;
}

void KeyingPort::close() {
  std::lock_guard lock(mutex_);
  closeLocked();
}

void KeyingPort::closeLocked() {
  // The key goes up while the line still exists, so the lamp goes out and down_ is false before
  // another port is opened.
  if (down_) keyUpLocked();
  if (line_) {
    line_->setDtr(false);
    line_->setRts(false);
    line_->close();
    line_.reset();
  }
}

bool KeyingPort::isOpen() const {
  std::lock_guard lock(mutex_);
  return line_ && line_->isOpen();
}

QString KeyingPort::portText() const {
  std::lock_guard lock(mutex_);
  return portText_;
}

QString KeyingPort::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool KeyingPort::useDtr() const {
  std::lock_guard lock(mutex_);
  return useDtr_;
}

bool KeyingPort::isDown() const {
  std::lock_guard lock(mutex_);
  return down_;
}

void KeyingPort::setLamp(std::function<void(bool on)> lamp) {
  std::lock_guard lock(mutex_);
  lamp_ = std::move(lamp);
}

// With the key down on DTR, choosing RTS drops DTR, switches, then raises RTS, so the key moves
// over without both lines up at once; the lamp goes off and on again.
void KeyingPort::setUseDtr(bool dtr) {
  std::lock_guard lock(mutex_);
  if (dtr == useDtr_) return;
  const bool wasDown = down_;
  if (wasDown) keyUpLocked();
  useDtr_ = dtr;
  if (wasDown) keyDownLocked();
}

void KeyingPort::setLine(bool dtr, bool on) {
  if (!line_) return;
  if (dtr)
    line_->setDtr(on);
  else
    line_->setRts(on);
}

void KeyingPort::keyDown() {
  std::lock_guard lock(mutex_);
  keyDownLocked();
}

void KeyingPort::keyUp() {
  std::lock_guard lock(mutex_);
  keyUpLocked();
}

void KeyingPort::keyDownLocked() {
  if (down_ && downOnDtr_ != useDtr_) setLine(downOnDtr_, false);
  down_ = true;
  downOnDtr_ = useDtr_;
  setLine(useDtr_, true);
  // The lamp runs with the mutex held. The mutex is recursive, so the lamp may call isDown() here,
  // but one that waits for another thread needing this key would lock up.
  if (lamp_) lamp_(true);
}

void KeyingPort::keyUpLocked() {
  // Drop the line that was raised, even if the choice changed meanwhile.
  setLine(down_ ? downOnDtr_ : useDtr_, false);
  down_ = false;
  if (lamp_) lamp_(false);
}

void KeyingPort::releaseAll() {
  std::lock_guard lock(mutex_);
  setLine(true, false);
  setLine(false, false);
  down_ = false;
  if (lamp_) lamp_(false);
}

CwPortSettings ReadCwPortSettings() {
  CwPortSettings s;
  const auto lines = platform::ReadTextLines(platform::ProgramFile(kCwConfigFile));
  if (!lines) return s;
  s.port = lines->value(0).trimmed();
  if (s.port.isEmpty() || s.port.compare(kNoKeyerPort, Qt::CaseInsensitive) == 0) s.port = kNoKeyerPort;
  // Only a value of exactly 1 means DTR; blanks around it are allowed.
  bool ok = false;
  const double v = lines->value(1).trimmed().toDouble(&ok);
  s.dtr = ok && v == 1.0;
  return s;
}

bool SaveCwPortSettings(const QString& portText, int dtrBoxValue, QString* error) {
  return platform::WriteTextLines(platform::ProgramFile(kCwConfigFile),
                                  {portText, QString::number(dtrBoxValue)}, error);
}

}  // namespace keyer
