#include "platform/serial_line.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {
SerialLineFactory g_factory;
std::function<SerialSystem()> g_system;

constexpr int kBothLines = TIOCM_DTR | TIOCM_RTS;

// The device is opened by hand so that nothing runs between the open and the lowering of the
// lines: Linux raises DTR and RTS on open, and a transmitter keyed from them would transmit.
class PosixSerialLine : public SerialLine {
 public:
  explicit PosixSerialLine(SerialSystem sys) : sys_(std::move(sys)) {}
  ~PosixSerialLine() override { close(); }

  bool open(const QString& portName) override {
    close();
    error_ = 0;
    const QByteArray path = SerialDevicePath(portName).toLocal8Bit();
    const int fd = sys_.open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return false;
    }
    // First of all: both lines low.
    int bits = kBothLines;
    modemLines_ = sys_.modemBits(fd, TIOCMBIC, &bits) == 0;
    if (!modemLines_ && errno != ENOTTY && errno != EINVAL) {
      // The lines may be up and cannot be lowered: do not keep such a port.
      error_ = errno;
      sys_.close(fd);
      return false;
    }
    // A device without modem lines (a pseudo-terminal) has nothing to key: it is kept.
    // Then the set-up: ours alone, raw, the lines dropped by the driver on the last close
    // (also when the program ends without closing).
    sys_.exclusive(fd);
    termios t{};
    if (sys_.getAttributes(fd, &t) != 0) {
      error_ = errno;  // not a terminal at all
      dropLines(fd);
      sys_.close(fd);
      return false;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | HUPCL;
    sys_.setAttributes(fd, &t);
    // A driver may raise the lines again when the settings change.
    dropLines(fd);
    fd_ = fd;
    name_ = portName;
    return true;
  }
  void close() override {
    if (fd_ < 0) return;
    dropLines(fd_);
    sys_.close(fd_);
    fd_ = -1;
    name_.clear();
  }
  bool isOpen() const override { return fd_ >= 0; }
  QString portName() const override { return name_; }
  QString errorString() const override {
    switch (error_) {
      case 0: return {};
      case ENOENT:
      case ENXIO:
      case ENODEV: return QStringLiteral("El puerto no existe.");
      case EACCES:
      case EPERM: return QStringLiteral("Acceso denegado al puerto.");
      case EBUSY: return QStringLiteral("El puerto ya está abierto.");
      case ENOTTY: return QStringLiteral("El dispositivo no es un puerto serie.");
      default: return QStringLiteral("No se pudo abrir el puerto.");
    }
  }
  void setDtr(bool on) override { setLine(TIOCM_DTR, on); }
  void setRts(bool on) override { setLine(TIOCM_RTS, on); }

 private:
  void dropLines(int fd) {
    if (!modemLines_) return;
    int bits = kBothLines;
    sys_.modemBits(fd, TIOCMBIC, &bits);
  }
  void setLine(int bit, bool on) {
    if (fd_ < 0 || !modemLines_) return;
    sys_.modemBits(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);  // errors ignored, as with any line change
  }

  SerialSystem sys_;
  int fd_ = -1;
  int error_ = 0;
  bool modemLines_ = false;
  QString name_;
};
// Passes everything to the real line and appends what it did to a file (see CreateSerialLine).
class RecordedSerialLine : public SerialLine {
 public:
  RecordedSerialLine(std::unique_ptr<SerialLine> line, QByteArray file) : line_(std::move(line)), file_(std::move(file)) {}
  ~RecordedSerialLine() override { close(); }
  bool open(const QString& portName) override {
    if (line_->isOpen()) record("close");
    const bool ok = line_->open(portName);
    if (ok) record("open");
    return ok;
  }
  void close() override {
    if (!line_->isOpen()) return;
    line_->close();
    record("close", portName_);
  }
  bool isOpen() const override { return line_->isOpen(); }
  QString portName() const override { return line_->portName(); }
  void setDtr(bool on) override {
    line_->setDtr(on);
    if (line_->isOpen()) record(on ? "DTR 1" : "DTR 0");
  }
  void setRts(bool on) override {
    line_->setRts(on);
    if (line_->isOpen()) record(on ? "RTS 1" : "RTS 0");
  }
  QString errorString() const override { return line_->errorString(); }

 private:
  void record(const char* what, QString port = {}) {
    if (port.isEmpty()) port = portName_ = line_->portName();
    // One write per line onto a file opened for appending: lines of two ports never mix.
    const QByteArray text = port.toLocal8Bit() + ' ' + what + '\n';
    const int fd = ::open(file_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, text.constData(), size_t(text.size()));
    ::close(fd);
  }
  std::unique_ptr<SerialLine> line_;
  QByteArray file_;
  QString portName_;
};
}  // namespace

SerialSystem RealSerialSystem() {
  SerialSystem s;
  s.open = [](const char* path, int flags) { return ::open(path, flags); };
  s.modemBits = [](int fd, unsigned long request, int* bits) { return ::ioctl(fd, request, bits); };
  s.exclusive = [](int fd) { return ::ioctl(fd, TIOCEXCL); };
  s.getAttributes = [](int fd, termios* t) { return ::tcgetattr(fd, t); };
  s.setAttributes = [](int fd, const termios* t) { return ::tcsetattr(fd, TCSANOW, t); };
  s.close = [](int fd) { return ::close(fd); };
  return s;
}

void SetSerialSystem(std::function<SerialSystem()> system) { g_system = std::move(system); }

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
  auto line = std::make_unique<PosixSerialLine>(g_system ? g_system() : RealSerialSystem());
  const QByteArray record = qgetenv("TOLVARAN_SERIAL_RECORD");
  if (record.isEmpty()) return line;
  return std::make_unique<RecordedSerialLine>(std::move(line), record);
}

void SetSerialLineFactory(SerialLineFactory f) { g_factory = std::move(f); }

}  // namespace platform
