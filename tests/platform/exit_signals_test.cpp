// SIGTERM, SIGINT and SIGHUP sent to a real process that holds a keyed CW line and PTT on two
// pseudo-terminals: the lines drop and the ports close before it ends, through its normal exit.
// The same signals while a message box of a start is open: every loop ends, those opened after it
// too. The child is this test program again, told by the environment which program to play.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <pty.h>
#include <unistd.h>
#include <utility>

#include "dialogs/ptt_line.h"
#include "keyer/keying_port.h"
#include "keyer/state.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/exit_signals.h"

namespace platform {
namespace {

const char kChildVariable[] = "EXIT_SIGNALS_TEST_CHILD";

// The child: a CW key down and PTT up on two pseudo-terminals, the program's signal ending, then
// the event loop. Its exit status is the loop's.
TEST(ExitSignalsChild, KeysAndWaitsForASignal) {
  if (qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "run by ExitSignals";
  int master[2], slave[2];
  char names[2][128];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::openpty(&master[i], &slave[i], names[i], nullptr, nullptr), 0);
  ASSERT_TRUE(keyer::KeyerPort().choosePort(QString::fromLocal8Bit(names[0])));
  keyer::KeyerPort().keyDown();
  ASSERT_TRUE(dialogs::OpenPttPort(QString::fromLocal8Bit(names[1])));
  dialogs::PttGuard ptt(QStringLiteral("RTS"));
  EndOnSignals([] { keyer::ReleaseTransmitters(); });
  std::printf("ready %s %s\n", names[0], names[1]);
  std::fflush(stdout);
  const int code = QCoreApplication::exec();
  std::fflush(nullptr);
  ::_exit(code);
}

TEST(ExitSignals, DropTheLinesAndCloseThePortsThenEnd) {
  if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    QTemporaryDir dir;
    const QString record = dir.filePath("lines.txt");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    env.insert("TOLVARAN_SERIAL_RECORD", record);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ExitSignalsChild.*"});
    ASSERT_TRUE(child.waitForStarted(20000));
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      child.waitForReadyRead(100);
      out += child.readAllStandardOutput();
      return (out.contains("ready") && out.endsWith('\n')) || child.state() == QProcess::NotRunning;
    }, 30000));
    const QList<QByteArray> ready = out.mid(out.indexOf("ready")).trimmed().split(' ');
    ASSERT_EQ(ready.size(), 3) << out.toStdString();
    const QByteArray key = ready[1], ptt = ready[2];
    ASSERT_EQ(::kill(pid_t(child.processId()), sig), 0);
    ASSERT_TRUE(child.waitForFinished(30000)) << sig;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << sig;
    EXPECT_EQ(child.exitCode(), 128 + sig) << sig;
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    // Each port: raised while the child waited, then dropped, then closed; nothing after.
    for (const auto& [port, line] : {std::pair{key, QByteArray("DTR")}, std::pair{ptt, QByteArray("RTS")}}) {
      QList<QByteArray> mine;
      for (const QByteArray& l : lines)
        if (l.startsWith(port + ' ')) mine << l.mid(port.size() + 1);
      const qsizetype up = mine.lastIndexOf(line + " 1");
      ASSERT_GE(up, 0) << sig << " " << port.toStdString();
      const QList<QByteArray> after = mine.mid(up + 1);
      EXPECT_TRUE(after.contains(line + " 0")) << sig << " " << port.toStdString();
      ASSERT_FALSE(after.isEmpty());
      EXPECT_EQ(after.last(), "close") << sig << " " << port.toStdString();
    }
  }
}

const char kStartChildVariable[] = "EXIT_SIGNALS_START_CHILD";

// The child plays a start: before the program's own loop runs, a message box is open when the
// signal (named by the environment) lands. The code the box returns into then opens boxes of every
// style, an input box, a dialog and an event loop of its own, yields, and only then reaches the
// program's loop. Prints what each box answered; its exit status is the program's loop's.
TEST(ExitSignalsChild, SignalWhileABoxOfTheStartIsOpen) {
  if (qEnvironmentVariableIsEmpty(kStartChildVariable)) GTEST_SKIP() << "run by ExitSignals";
  const int sig = qEnvironmentVariableIntValue(kStartChildVariable);
  EndOnSignals({});
  QTimer::singleShot(100, [sig] { ::raise(sig); });
  std::printf("first %d\n", MsgBox(QStringLiteral("¿Reintentar?"), vbRetryCancel | vbExclamation));
  for (int style : {vbOKOnly, vbOKCancel, vbAbortRetryIgnore, vbYesNoCancel, vbYesNo, vbRetryCancel})
    std::printf("style %d %d\n", style, MsgBox(QStringLiteral("Pregunta"), style));
  std::printf("input [%s]\n", qPrintable(InputBox(QStringLiteral("Nombre"), {}, QStringLiteral("algo"))));
  QDialog dialog;
  dialog.exec();
  QEventLoop loop;
  loop.exec();
  DoEvents();  // the start yields on its way
  std::printf("loops ended\n");
  std::fflush(stdout);
  const int code = QCoreApplication::exec();
  std::fflush(nullptr);
  ::_exit(code);
}

// Every loop of a start ends on the signal, those opened after it included, and the program ends
// with 128 + the signal. Every box answers as if closed, without a choice (Esc's answer).
TEST(ExitSignals, EndEveryLoopOfAStartOpenOrStartedLater) {
  if (!qEnvironmentVariableIsEmpty(kChildVariable) || !qEnvironmentVariableIsEmpty(kStartChildVariable))
    GTEST_SKIP();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kStartChildVariable, QString::number(sig));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ExitSignalsChild.SignalWhileABoxOfTheStartIsOpen"});
    ASSERT_TRUE(child.waitForStarted(20000));
    const bool ended = child.waitForFinished(30000);
    if (!ended) {
      child.kill();
      child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "still running after signal " << sig;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << sig;
    EXPECT_EQ(child.exitCode(), 128 + sig) << sig;
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    QString expected = QStringLiteral("first %1\n").arg(vbCancel);
    const std::pair<int, int> answers[] = {{vbOKOnly, vbOK},          {vbOKCancel, vbCancel}, {vbAbortRetryIgnore, vbAbort},
                                           {vbYesNoCancel, vbCancel}, {vbYesNo, vbNo},        {vbRetryCancel, vbCancel}};
    for (const auto& [style, answer] : answers) expected += QStringLiteral("style %1 %2\n").arg(style).arg(answer);
    expected += QStringLiteral("input []\nloops ended\n");
    EXPECT_TRUE(out.contains(expected)) << sig << "\n" << out.toStdString();
  }
}

}  // namespace
}  // namespace platform
