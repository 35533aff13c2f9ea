// Memory that runs out for real: "Abrir" in the ADIF import, in a child process whose address
// space is limited (setrlimit), on a file far larger than the limit (sparse, so it takes no disk).
// The operator reads why in Spanish, naming the file, and the window is ready for another file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "adif_import/import_window.h"
#include "common/test_env.h"
#include "main_window/state.h"
#include "platform/form_registry.h"

namespace {

const char kChildVariable[] = "OUT_OF_MEMORY_TEST_FILE";

// The child's own address space now, in bytes (first field of /proc/self/statm, in pages).
rlim_t addressSpace() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return rlim_t(f.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
}

TEST(OutOfMemoryChild, AbrirAFileLargerThanTheMemoryLeft) {
  const QString path = qEnvironmentVariable(kChildVariable);
  if (path.isEmpty()) GTEST_SKIP() << "run by OutOfMemory";
  testenv::TempProgramFolder dir;
  testenv::ScriptedDialogs dialogs;
  main_window::MainState().CurrentLogName = QStringLiteral("Log inicial");
  auto& form = platform::SingleForm<adif_import::Form12>();
  form.PrepareForShow();
  dialogs.queueFile(path);
  // Room for the work around the file, not for the file.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = addressSpace() + (rlim_t(512) << 20);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
  form.Command1_Click();
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
  for (const QString& text : dialogs.messageTexts()) std::printf("message [%s]\n", text.toUtf8().constData());
  std::printf("abrir %s\n", form.Command1->isEnabled() ? "enabled" : "disabled");
  std::fflush(stdout);
  platform::ResetAllForms();
}

TEST(OutOfMemory, AbrirSaysSoInSpanish) {
  if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP();
  testenv::TempProgramFolder dir;
  const QString path = dir.file(QStringLiteral("grande.adi"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(16) << 30));  // 16 GiB of holes
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, path);
  // Under AddressSanitizer a failed allocation ends the process unless its allocator is told to
  // answer as the C library's does, with no memory: the path under test is the program's answer.
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("allocator_may_return_null=1"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OutOfMemoryChild.*"});
  ASSERT_TRUE(child.waitForStarted(20000));
  const bool ended = child.waitForFinished(60000);
  if (!ended) {
    child.kill();
    child.waitForFinished();
  }
  ASSERT_TRUE(ended);
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("message [No hay memoria suficiente para abrir el archivo grande.adi.]\n")))
      << out.toStdString();
  EXPECT_EQ(out.count(QStringLiteral("message [")), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("abrir enabled\n"))) << out.toStdString();
}

}  // namespace
