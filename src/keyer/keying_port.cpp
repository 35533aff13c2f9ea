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
  close();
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
  if (down_) keyUp();
  if (line_) {
    line_->setDtr(false);
    line_->setRts(false);
    line_->close();
    line_.reset();
  }
}

bool KeyingPort::isOpen() const { return line_ && line_->isOpen(); }

void KeyingPort::setUseDtr(bool dtr) {
  if (dtr == useDtr_) return;
  const bool wasDown = down_;
  if (wasDown) keyUp();
  useDtr_ = dtr;
  if (wasDown) keyDown();
}

void KeyingPort::setLine(bool dtr, bool on) {
  if (!line_) return;
  if (dtr)
    line_->setDtr(on);
  else
    line_->setRts(on);
}

void KeyingPort::keyDown() {
  if (down_ && downOnDtr_ != useDtr_) setLine(downOnDtr_, false);
  down_ = true;
  downOnDtr_ = useDtr_;
  setLine(useDtr_, true);
  if (lamp_) lamp_(true);
}

void KeyingPort::keyUp() {
  // Drop the line that was raised, even if the choice changed meanwhile.
  setLine(down_ ? downOnDtr_ : useDtr_, false);
  down_ = false;
  if (lamp_) lamp_(false);
}

void KeyingPort::releaseAll() {
  setLine(true, false);
  setLine(false, false);
  down_ = false;
  if (lamp_) lamp_(false);
}

CwPortSettings ReadCwPortSettings() {
  CwPortSettings s;
  const auto lines = platform::ReadTextLines(platform::ProgramFile(kCwConfigFile));
  if (!lines) return s;
  s.port = lines->value(0);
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
