// The program's way out while it transmits: the voice CQ keying PTT, the contest window sending
// Morse, both, or the settings' PTT test held down, ended by the main window's close box, by
// "Salir", and by SIGTERM, SIGINT and
// SIGHUP (once, and twice) while the window thread is held busy. Each case is a child process
// (this test program again, told by the environment what to do) running the real windows, the
// real keying thread and real serial lines on pseudo-terminals that record every line change.
// It ends with status 0 or 128 + the signal, never a crash; a signal drops both lines of every
// port at once, while the window thread is still busy, and nothing is raised after that.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <pty.h>
#include <unistd.h>

#include "common/test_env.h"
#include "contest/contest_chooser.h"
#include "contest/contest_window.h"
#include "dialogs/ptt_line.h"
#include "dialogs/settings_dialog.h"
#include "keyer/contest_window_link.h"
#include "keyer/cw_sender.h"
#include "keyer/keying_port.h"
#include "keyer/state.h"
#include "main_window/fake_audio.h"
#include "main_window/main_window.h"
#include "main_window/program_run.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/exit_signals.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "store/database.h"

namespace {

const char kChildVariable[] = "EXIT_WHILE_TRANSMITTING_CHILD";  // "<what> <way>"
constexpr int kBusyMs = 3000;

void Say(const QByteArray& line) {
  std::fputs((line + '\n').constData(), stdout);
  std::fflush(stdout);
}

QStringList ReadLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The child: the main window with the voice CQ keying PTT on one pseudo-terminal and/or the
// contest window sending Morse on another, then the way out it was told, then the program's end.
TEST(ExitWhileTransmittingChild, Run) {
  const QStringList task = qEnvironmentVariable(kChildVariable).split(' ');
  if (task.size() != 2) GTEST_SKIP() << "run by ExitWhileTransmitting";
  const QString what = task[0], way = task[1];
  // "voice": F1 in the main window; "cw": the contest window sending; "both"; "ptttest": the
  // settings' "Prueba de PTT" held down.
  const bool voice = what == "voice" || what == "both", cw = what == "cw" || what == "both";
  const bool pttTest = what == "ptttest";

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  for (int i = 0; i < 8; ++i) dialogs.queueMsgAnswer(platform::vbYes);
  entrytest::FakeAudio audio;
  audio.log.loadLater = true;
  const QString cq = folder.file("cq.wav");
  audio.log.playable << cq;
  store::Settings settings;
  settings.estacion = "LU9ZZZ";
  settings.logenUso = "Mi log";
  ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile("config.ini"), settings));
  int master[2], slave[2];
  char names[2][128];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::openpty(&master[i], &slave[i], names[i], nullptr, nullptr), 0);
  const QString keyPort = QString::fromLocal8Bit(names[0]), pttPort = QString::fromLocal8Bit(names[1]);

  // As the program starts.
  platform::EndOnSignals([] { keyer::ReleaseTransmitters(); });
  keyer::InstallContestKeyer();
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  f.Timer2->stop();
  f.Timer2_Timer();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

  if (voice) {
    dialogs::Form2& s = platform::SingleForm<dialogs::Form2>();
    s.Label6->setText(cq);
    s.RTS->setChecked(true);
    ASSERT_TRUE(dialogs::OpenPttPort(pttPort));
    QTest::keyClick(f.Corresponsal, Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.log.calls.contains("play"); }, 10000));
  }
  if (pttTest) {
    dialogs::Form2& s = platform::SingleForm<dialogs::Form2>();
    s.RTS->setChecked(true);
    ASSERT_TRUE(dialogs::OpenPttPort(pttPort));
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QTest::mousePress(s.Command8, Qt::LeftButton);
    ASSERT_TRUE(s.Command8->isDown());
  }
  if (cw) {
    ASSERT_TRUE(keyer::SaveCwPortSettings(keyPort, 1));
    contest::OpenContestMode();
    contest::Form8& chooser = contest::ContestChooser();
    chooser.Text1->setText("PRUEBA");
    chooser.Option1->setChecked(true);
    chooser.Command1_Click();
    contest::Form4& c = contest::ContestWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer::KeyerPort().isOpen(); }, 10000));
    c.Combo1->setCurrentText("CW");
    c.Combo1_Click();
    QString text;
    for (int i = 0; i < 40; ++i) text += "CQ TEST LU9ZZZ ";
    keyer::Sender().send(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer::Sender().keyIsDown(); }, 10000));
  }
  Say("ready " + (cw ? keyPort.toLocal8Bit() : "-") + ' ' + (voice || pttTest ? pttPort.toLocal8Bit() : "-"));

  QTimer::singleShot(0, &f, [&f, way] {
    if (way == "close") {
      f.close();
    } else if (way == "salir") {
      f.salir->trigger();
    } else {
      // A long query, a slow box: the window thread does not return to its loop for a while.
      Say("busy");
      QElapsedTimer busy;
      busy.start();
      while (busy.elapsed() < kBusyMs) QThread::msleep(5);
      Say("free");
    }
  });
  const int code = main_window::RunUntilTheEnd();
  Say("ended " + QByteArray::number(code));
  std::fflush(nullptr);
  ::_exit(code);
}

// What the record says of one port, in order: "open", "DTR 1", "RTS 0", "close", ...
QStringList Of(const QStringList& lines, const QString& port) {
  QStringList mine;
  for (const QString& l : lines)
    if (l.startsWith(port + ' ')) mine << l.mid(port.size() + 1);
  return mine;
}

// Where a signal handler's drop of `port` begins at or after `from`: "DTR 0" then "RTS 0", both
// lines of the port in one write.
qsizetype HandlerDrop(const QStringList& lines, const QString& port, qsizetype from) {
  for (qsizetype i = std::max<qsizetype>(from, 0); i + 1 < lines.size(); ++i)
    if (lines[i] == port + " DTR 0" && lines[i + 1] == port + " RTS 0") return i;
  return -1;
}

struct Child {
  QTemporaryDir dir;
  QString record = dir.filePath("lines.txt");
  QProcess process;
  QByteArray out;
  QStringList ports;  // the ports in use ("-" dropped)

  void start(const QString& what, const QString& way) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, what + ' ' + way);
    env.insert("TOLVARAN_SERIAL_RECORD", record);
    // The child never removes its program folder (it ends with _exit): it goes with this one.
    env.insert("TMPDIR", dir.path());
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ExitWhileTransmittingChild.*"});
    ASSERT_TRUE(process.waitForStarted(20000));
    ASSERT_TRUE(waitFor("ready")) << out.toStdString();
    const QList<QByteArray> ready = out.mid(out.indexOf("ready")).split('\n').first().split(' ');
    ASSERT_EQ(ready.size(), 3) << out.toStdString();
    for (int i = 1; i < 3; ++i)
      if (ready[i] != "-") ports << QString::fromLocal8Bit(ready[i]);
  }
  bool waitFor(const QByteArray& word) {
    return QTest::qWaitFor([&] {
      process.waitForReadyRead(20);
      out += process.readAllStandardOutput();
      return out.contains(word + ' ') || out.contains(word + '\n') || process.state() == QProcess::NotRunning;
    }, 30000) && out.contains(word);
  }
  bool busy() {
    out += process.readAllStandardOutput();
    return out.contains("busy") && !out.contains("free") && process.state() == QProcess::Running;
  }
};

// Every port in use keyed before the way out, then dropped, and closed unless the program ended
// at once (then the system closes it); from `dropAt` on (where the drop for good begins; -1: none)
// no line goes up: a rise recorded there is only the record of one made before the drop, which
// the line itself lowers again right after. The status is the one expected.
void ExpectEndedClean(Child& c, const QString& what, const QString& way, int status, qsizetype dropAt,
                      bool closed = true) {
  const QString name = what + " / " + way;
  // A child that ended quickly may already have been seen ending while its output was read.
  ASSERT_TRUE(c.process.state() == QProcess::NotRunning || c.process.waitForFinished(30000)) << name.toStdString();
  c.out += c.process.readAll();
  EXPECT_EQ(c.process.exitStatus(), QProcess::NormalExit) << name.toStdString() << "\n" << c.out.toStdString();
  EXPECT_EQ(c.process.exitCode(), status) << name.toStdString() << "\n" << c.out.toStdString();
  const QStringList lines = ReadLines(c.record);
  for (const QString& port : c.ports) {
    const QStringList mine = Of(lines, port);
    const QString line = mine.contains("DTR 1") ? "DTR" : "RTS";
    const qsizetype up = mine.lastIndexOf(line + " 1");
    ASSERT_GE(up, 0) << name.toStdString() << " " << port.toStdString() << " never keyed";
    // PTT went up once, for its one F1 or the one press of the test button.
    if (line == "RTS") EXPECT_EQ(mine.count("RTS 1"), 1) << name.toStdString() << ": " << mine.join(", ").toStdString();
    EXPECT_TRUE(mine.mid(up + 1).contains(line + " 0")) << name.toStdString() << " " << port.toStdString();
    if (closed) EXPECT_EQ(mine.value(mine.size() - 1), "close") << name.toStdString() << " " << port.toStdString();
    if (dropAt < 0) continue;
    const QStringList after = Of(lines.mid(dropAt), port);
    for (qsizetype i = 0; i < after.size(); ++i)
      if (after[i].endsWith(" 1"))
        EXPECT_EQ(after.value(i + 1), after[i].left(3) + " 0")
            << name.toStdString() << " " << port.toStdString() << ": raised after the signal: " << after.join(", ").toStdString();
  }
}

const QStringList kWhat = {"voice", "cw", "both", "ptttest"};

TEST(ExitWhileTransmitting, CloseBoxAndSalirEndWithStatusZero) {
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP();
  for (const QString& what : kWhat) {
    for (const QString way : {"close", "salir"}) {
      Child c;
      c.start(what, way);
      if (HasFatalFailure()) return;
      ExpectEndedClean(c, what, way, 0, -1);
    }
  }
}

TEST(ExitWhileTransmitting, ASignalDropsEveryLineAtOnceWhileTheWindowIsBusy) {
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP();
  for (const QString& what : kWhat) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
      for (const bool twice : {false, true}) {
        const QString way = QString::number(sig) + (twice ? " twice" : "");
        Child c;
        c.start(what, "signal");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(c.waitFor("busy"));
        const qsizetype before = ReadLines(c.record).size();
        ASSERT_EQ(::kill(pid_t(c.process.processId()), sig), 0);
        // Both lines of every port drop while the window thread is still busy.
        qsizetype dropAt = -1;
        const bool dropped = QTest::qWaitFor([&] {
          const QStringList lines = ReadLines(c.record);
          qsizetype first = lines.size();
          for (const QString& port : c.ports) {
            const qsizetype at = HandlerDrop(lines, port, before);
            if (at < 0) return false;
            first = std::min(first, at);
          }
          dropAt = first;
          return true;
        }, kBusyMs / 2);
        EXPECT_TRUE(dropped) << what.toStdString() << " " << way.toStdString();
        EXPECT_TRUE(c.busy()) << what.toStdString() << " " << way.toStdString() << ": the drop waited for the window";
        if (twice) ASSERT_EQ(::kill(pid_t(c.process.processId()), sig), 0);
        ExpectEndedClean(c, what, way, 128 + sig, dropAt, !twice);
        // The second signal did not wait for the window either.
        if (twice) EXPECT_FALSE(c.out.contains("free")) << what.toStdString() << " " << way.toStdString();
      }
    }
  }
}

}  // namespace
