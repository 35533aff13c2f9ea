#include "platform/serial_line.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {
SerialLineFactory g_factory;
std::function<SerialSystem()> g_system;

constexpr int kBothLines = TIOCM_DTR | TIOCM_RTS;

// What a signal handler needs of every real line open now: its descriptor and the record of its
// drop, written beforehand, as the handler may neither allocate nor lock. A slot is filled before
// its descriptor is published and emptied before the descriptor is closed.
struct OpenLineSlot {
  std::atomic<bool> taken{false};
  std::atomic<int> fd{-1};
  char dropRecord[512] = {};
  size_t dropRecordLength = 0;
};
constexpr int kLineSlots = 16;
OpenLineSlot g_openLines[kLineSlots];
char g_recordPath[1024] = {};
std::atomic<bool> g_droppedForGood{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

int PublishOpenLine(int fd, const QByteArray& port, const QByteArray& recordPath) {
  for (int i = 0; i < kLineSlots; ++i) {
    OpenLineSlot& slot = g_openLines[i];
    bool expected = false;
    if (!slot.taken.compare_exchange_strong(expected, true)) continue;
    slot.dropRecordLength = 0;
    if (!recordPath.isEmpty() && size_t(recordPath.size()) < sizeof g_recordPath) {
      std::memcpy(g_recordPath, recordPath.constData(), size_t(recordPath.size()) + 1);
      const QByteArray text = port + " DTR 0\n" + port + " RTS 0\n";
      if (size_t(text.size()) <= sizeof slot.dropRecord) {
        std::memcpy(slot.dropRecord, text.constData(), size_t(text.size()));
        slot.dropRecordLength = size_t(text.size());
      }
    }
    slot.fd.store(fd);
    return i;
  }
  return -1;  // more lines than slots: this one drops only through the normal exit
}

void WithdrawOpenLine(int slot) {
  if (slot < 0) return;
  g_openLines[slot].fd.store(-1);
  g_openLines[slot].taken.store(false);
}

// One line of the record file (see CreateSerialLine); one write onto a file opened for appending,
// so the lines of two ports never mix.
void AppendRecord(const QByteArray& file, const QByteArray& text) {
  if (file.isEmpty()) return;
  const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, text.constData(), size_t(text.size()));
  ::close(fd);
}

// The device is opened by hand so that nothing runs between the open and the lowering of the
// lines: Linux raises DTR and RTS on open, and a transmitter keyed from them would transmit.
class PosixSerialLine : public SerialLine {
 public:
  // record: a file each change is appended to (see CreateSerialLine); empty for none. A line on
  // the real system calls is dropped by DropAllLinesForGood() too; one on a test's calls is not,
  // as its descriptors are not the system's.
  PosixSerialLine(SerialSystem sys, QByteArray record, bool realSystem)
      : sys_(std::move(sys)), record_(std::move(record)), realSystem_(realSystem) {}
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
    if (realSystem_) slot_ = PublishOpenLine(fd, name_.toLocal8Bit(), record_);
    record("open");
    return true;
  }
  void close() override {
    if (fd_ < 0) return;
    WithdrawOpenLine(slot_);
    slot_ = -1;
    dropLines(fd_);
    sys_.close(fd_);
    fd_ = -1;
    record("close");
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
    if (fd_ < 0) return;
    // Once the program ends on a signal nothing is raised again; a drop for good that came between
    // this check and the raise is undone by the line itself right after.
    if (on && LinesDroppedForGood()) return;
    change(bit, on);
    if (on && LinesDroppedForGood()) change(bit, false);
  }
  void change(int bit, bool on) {
    if (modemLines_) sys_.modemBits(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);  // errors ignored, as with any line change
    record(bit == TIOCM_DTR ? (on ? "DTR 1" : "DTR 0") : (on ? "RTS 1" : "RTS 0"));
  }
  void record(const char* what) {
    if (!record_.isEmpty()) AppendRecord(record_, name_.toLocal8Bit() + ' ' + what + '\n');
  }

  SerialSystem sys_;
  QByteArray record_;
  bool realSystem_ = true;
  int slot_ = -1;
  int fd_ = -1;
  int error_ = 0;
  bool modemLines_ = false;
  QString name_;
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
  return std::make_unique<PosixSerialLine>(g_system ? g_system() : RealSerialSystem(),
                                           qgetenv("TOLVARAN_SERIAL_RECORD"), !g_system);
}

void DropAllLinesForGood() noexcept {
  g_droppedForGood.store(true);
  const int saved = errno;
  for (OpenLineSlot& slot : g_openLines) {
    const int fd = slot.fd.load();
    if (fd < 0) continue;
    int bits = kBothLines;
    ::ioctl(fd, TIOCMBIC, &bits);
    if (slot.dropRecordLength == 0) continue;
    const int record = ::open(g_recordPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (record < 0) continue;
    (void)!::write(record, slot.dropRecord, slot.dropRecordLength);
    ::close(record);
  }
  errno = saved;
}

bool LinesDroppedForGood() noexcept { return g_droppedForGood.load(); }

void AllowLinesAgain() { g_droppedForGood.store(false); }

void SetSerialLineFactory(SerialLineFactory f) { g_factory = std::move(f); }

}  // namespace platform
