#include "platform/serial_line.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace platform {
namespace {
SerialLineFactory g_factory;

class QtSerialLine : public SerialLine {
 public:
  bool open(const QString& portName) override {
    close();
    port_.setPortName(SerialDevicePath(portName));
    if (!port_.open(QIODevice::ReadWrite)) return false;
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    name_ = portName;
    return true;
  }
  void close() override {
    if (port_.isOpen()) {
      port_.setDataTerminalReady(false);
      port_.setRequestToSend(false);
      port_.close();
    }
    name_.clear();
  }
  bool isOpen() const override { return port_.isOpen(); }
  QString portName() const override { return name_; }
  QString errorString() const override {
    switch (port_.error()) {
      case QSerialPort::NoError: return {};
      case QSerialPort::DeviceNotFoundError: return QStringLiteral("El puerto no existe.");
      case QSerialPort::PermissionError: return QStringLiteral("Acceso denegado al puerto.");
      case QSerialPort::OpenError: return QStringLiteral("El puerto ya está abierto.");
      default: return QStringLiteral("No se pudo abrir el puerto.");
    }
  }
  void setDtr(bool on) override {
    if (port_.isOpen()) port_.setDataTerminalReady(on);
  }
  void setRts(bool on) override {
    if (port_.isOpen()) port_.setRequestToSend(on);
  }
  ~QtSerialLine() override { close(); }

 private:
  QSerialPort port_;
  QString name_;
};
}  // namespace

QString SerialDevicePath(const QString& portName) {
  static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = com.match(portName.trimmed());
  if (m.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
  return portName;
}

QStringList AvailableSerialPorts() {
  QStringList ports;
  for (int i = 1; i <= 20; ++i) ports << QStringLiteral("COM%1").arg(i);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString path = info.systemLocation();
    if (!path.startsWith(QLatin1String("/dev/ttyS"))) ports << path;
  }
  return ports;
}

std::unique_ptr<SerialLine> CreateSerialLine() {
  if (g_factory) return g_factory();
  return std::make_unique<QtSerialLine>();
}

void SetSerialLineFactory(SerialLineFactory f) { g_factory = std::move(f); }

}  // namespace platform
