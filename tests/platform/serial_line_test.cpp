#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial_line.h"

using namespace platform;

namespace {

QString Bits(int bits) {
  QStringList names;
  if (bits & TIOCM_DTR) names << "DTR";
  if (bits & TIOCM_RTS) names << "RTS";
  return names.join('|');
}

// System calls that record themselves in order; `failing` makes one call fail with an errno.
struct RecordingSystem {
  QStringList calls;
  QString failing;  // "open", "TIOCMBIC", "tcgetattr"
  int failErrno = 0;
  termios written{};

  bool fails(const QString& call) {
    if (failing != call) return false;
    errno = failErrno;
    return true;
  }
  SerialSystem system() {
    SerialSystem s;
    s.open = [this](const char* path, int flags) {
      calls << QStringLiteral("open %1%2%3").arg(QString::fromLocal8Bit(path),
                                                (flags & O_NOCTTY) ? " NOCTTY" : "", (flags & O_NONBLOCK) ? " NONBLOCK" : "");
      return fails("open") ? -1 : 7;
    };
    s.modemBits = [this](int, unsigned long request, int* bits) {
      const QString name = request == TIOCMBIC ? "TIOCMBIC" : request == TIOCMBIS ? "TIOCMBIS" : "?";
      calls << name + " " + Bits(*bits);
      return fails(name) ? -1 : 0;
    };
    s.exclusive = [this](int) {
      calls << "TIOCEXCL";
      return 0;
    };
    s.getAttributes = [this](int, termios* t) {
      calls << "tcgetattr";
      *t = termios{};
      return fails("tcgetattr") ? -1 : 0;
    };
    s.setAttributes = [this](int, const termios* t) {
      calls << "tcsetattr";
      written = *t;
      return 0;
    };
    s.close = [this](int) {
      calls << "close";
      return 0;
    };
    return s;
  }
};

class SerialLineCalls : public ::testing::Test {
 protected:
  SerialLineCalls() {
    SetSerialSystem([this] { return sys.system(); });
  }
  ~SerialLineCalls() override { SetSerialSystem(nullptr); }
  RecordingSystem sys;
};

TEST_F(SerialLineCalls, BothLinesGoLowRightAfterTheOpenAndBeforeAnySetUp) {
  auto line = CreateSerialLine();
  ASSERT_TRUE(line->open("COM3"));
  EXPECT_EQ(sys.calls, (QStringList{"open /dev/ttyS2 NOCTTY NONBLOCK", "TIOCMBIC DTR|RTS", "TIOCEXCL", "tcgetattr",
                                    "tcsetattr", "TIOCMBIC DTR|RTS"}));
  // Raw, and the driver drops the lines when the port is closed, whoever closes it.
  EXPECT_TRUE(sys.written.c_cflag & HUPCL);
  EXPECT_TRUE(sys.written.c_cflag & CLOCAL);
  sys.calls.clear();
  line->setRts(true);
  line->setRts(false);
  line->close();
  EXPECT_EQ(sys.calls, (QStringList{"TIOCMBIS RTS", "TIOCMBIC RTS", "TIOCMBIC DTR|RTS", "close"}));
  EXPECT_FALSE(line->isOpen());
}

// After the lines were dropped for good (the end on a signal) a line lowers but never raises,
// on either line, open before the drop or opened after it.
TEST_F(SerialLineCalls, AfterTheDropForGoodNothingIsRaised) {
  auto before = CreateSerialLine();
  ASSERT_TRUE(before->open("COM3"));
  DropAllLinesForGood();
  auto after = CreateSerialLine();
  ASSERT_TRUE(after->open("COM4"));
  sys.calls.clear();
  for (SerialLine* line : {before.get(), after.get()}) {
    line->setDtr(true);
    line->setRts(true);
    line->setDtr(false);
    line->setRts(false);
  }
  EXPECT_EQ(sys.calls, (QStringList{"TIOCMBIC DTR", "TIOCMBIC RTS", "TIOCMBIC DTR", "TIOCMBIC RTS"}));
  AllowLinesAgain();
  sys.calls.clear();
  before->setDtr(true);
  EXPECT_EQ(sys.calls, QStringList{"TIOCMBIS DTR"});
}

TEST_F(SerialLineCalls, FailuresLeaveThePortClosedWithTheReason) {
  struct Case {
    QString failing;
    int err;
    bool opens;
    QStringList calls;
    QString why;
  };
  const std::vector<Case> cases = {
      {"open", ENOENT, false, {"open /dev/ttyUSB0 NOCTTY NONBLOCK"}, "El puerto no existe."},
      {"open", EACCES, false, {"open /dev/ttyUSB0 NOCTTY NONBLOCK"}, "Acceso denegado al puerto."},
      {"open", EBUSY, false, {"open /dev/ttyUSB0 NOCTTY NONBLOCK"}, "El puerto ya está abierto."},
      // Lines that cannot be lowered: the port is not kept.
      {"TIOCMBIC", EIO, false, {"open /dev/ttyUSB0 NOCTTY NONBLOCK", "TIOCMBIC DTR|RTS", "close"}, "No se pudo abrir el puerto."},
      // A device without modem lines (a pseudo-terminal) is kept; its lines are never touched again.
      {"TIOCMBIC", ENOTTY, true,
       {"open /dev/ttyUSB0 NOCTTY NONBLOCK", "TIOCMBIC DTR|RTS", "TIOCEXCL", "tcgetattr", "tcsetattr"}, ""},
      // Not a terminal at all.
      {"tcgetattr", ENOTTY, false,
       {"open /dev/ttyUSB0 NOCTTY NONBLOCK", "TIOCMBIC DTR|RTS", "TIOCEXCL", "tcgetattr", "TIOCMBIC DTR|RTS", "close"},
       "El dispositivo no es un puerto serie."},
  };
  for (const Case& k : cases) {
    sys.calls.clear();
    sys.failing = k.failing;
    sys.failErrno = k.err;
    auto line = CreateSerialLine();
    EXPECT_EQ(line->open("/dev/ttyUSB0"), k.opens) << k.failing.toStdString() << " " << k.err;
    EXPECT_EQ(line->isOpen(), k.opens);
    EXPECT_EQ(sys.calls, k.calls) << k.failing.toStdString() << " " << k.err;
    EXPECT_EQ(line->errorString(), k.why);
    if (k.opens) {
      sys.calls.clear();
      line->setDtr(true);
      line->close();
      EXPECT_EQ(sys.calls, QStringList{"close"});
    }
  }
}

TEST(SerialLineReal, APseudoTerminalOpensKeysNothingAndCloses) {
  // A pty pair stands in for a serial device: open, set-up and close run for real. A pty has no
  // modem lines (lowering them fails with ENOTTY), which the line accepts.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const QString path = QString::fromLocal8Bit(ptsname(master));
  {
    auto line = CreateSerialLine();
    ASSERT_TRUE(line->open(path)) << line->errorString().toStdString();
    EXPECT_TRUE(line->isOpen());
    EXPECT_EQ(line->portName(), path);
    line->setDtr(true);
    line->setDtr(false);
    // A second opening of the same device is refused while the first holds it.
    auto second = CreateSerialLine();
    if (geteuid() != 0) {
      EXPECT_FALSE(second->open(path));
      EXPECT_EQ(second->errorString(), QStringLiteral("El puerto ya está abierto."));
    }
    line->close();
    EXPECT_FALSE(line->isOpen());
  }
  auto missing = CreateSerialLine();
  EXPECT_FALSE(missing->open("/dev/ttyUSB-none"));
  EXPECT_EQ(missing->errorString(), QStringLiteral("El puerto no existe."));
  ::close(master);
}

}  // namespace
