#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "common/file_faults.h"
#include "common/test_env.h"
#include "platform/atomic_file.h"
#include "platform/system_error.h"
#include "platform/text_file.h"

using namespace platform;

namespace {

QByteArray readAll(const QString& path) { return ReadFileBytes(path).value_or("<missing>"); }

// The names in the folder: a failed write leaves no temporary file behind.
QStringList entries(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }

}  // namespace

// Whatever step fails, the old file stays whole, nothing else is left, and the reason is the
// system's, in Spanish.
TEST(AtomicFile, AFailureAtAnyStepKeepsTheOldFile) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("config.ini");
  ASSERT_TRUE(WriteFileAtomically(path, "viejo\r\n"));
  const struct {
    FileStep step;
    int errnum;
    const char* reason;
  } cases[] = {
      {FileStep::Create, EACCES, "Permiso denegado"},
      {FileStep::Create, EROFS, "El disco es de solo lectura"},
      {FileStep::Write, ENOSPC, "No queda espacio en el disco"},
      {FileStep::Write, EDQUOT, "Se superó la cuota de disco del usuario"},
      {FileStep::Sync, EIO, "Error de lectura o escritura en el disco"},
      {FileStep::Close, ENOSPC, "No queda espacio en el disco"},  // a delayed write, seen on close
      {FileStep::Rename, EXDEV, "No se puede mover un archivo a otro disco"},
  };
  for (const auto& c : cases) {
    testenv::FailingWrites fault("config.ini", c.step, c.errnum);
    QString error;
    EXPECT_FALSE(WriteTextLines(path, {"nuevo", QString(100000, 'x')}, &error)) << c.reason;
    EXPECT_EQ(error, QString::fromUtf8(c.reason));
    EXPECT_EQ(readAll(path), "viejo\r\n") << c.reason;
    EXPECT_EQ(entries(dir.path()), QStringList{"config.ini"}) << c.reason;
  }
  // The next write, without faults, replaces the file.
  ASSERT_TRUE(WriteFileAtomically(path, "nuevo\r\n"));
  EXPECT_EQ(readAll(path), "nuevo\r\n");
}

// A real refusal of the system part-way through a large file: the first bytes were written, the
// rest is refused. The old file stays whole.
TEST(AtomicFile, ARealWriteFailureKeepsTheOldFile) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("respaldo.adi");
  ASSERT_TRUE(WriteFileAtomically(path, "viejo"));
  QString error;
  {
    testenv::FileSizeLimit limit(4096);
    AtomicFile f(path);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.write(QByteArray(3000, 'a')), 3000);
    EXPECT_EQ(f.write(QByteArray(3000, 'b')), -1);
    EXPECT_FALSE(f.commit());
    error = f.reason();
    EXPECT_FALSE(WriteFileAtomically(path, QByteArray(10000, 'c')));
  }
  EXPECT_EQ(error, QString::fromUtf8("El archivo es demasiado grande"));
  EXPECT_EQ(readAll(path), "viejo");
  EXPECT_EQ(entries(dir.path()), QStringList{"respaldo.adi"});
}

TEST(AtomicFile, KeepsTheFilesModeAndItsSymbolicLink) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("macros.cfg");
  ASSERT_TRUE(WriteFileAtomically(path, "1"));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "2"));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const QString link = dir.file("enlace.cfg");
  ASSERT_TRUE(QFile::link(path, link));
  ASSERT_TRUE(WriteFileAtomically(link, "3"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readAll(path), "3");
}

// An abandoned file leaves nothing: neither a half target nor a temporary file.
TEST(AtomicFile, AnUncommittedFileIsDropped) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("x.txt");
  {
    AtomicFile f(path);
    ASSERT_TRUE(f.open());
    f.write("parcial");
  }
  EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(SystemErrorText, SpanishForEveryNumber) {
  for (int e = 1; e < 200; ++e) {
    const QString t = SystemErrorText(e);
    EXPECT_FALSE(t.isEmpty()) << e;
    EXPECT_FALSE(t.contains("Unknown", Qt::CaseInsensitive)) << e;
  }
  EXPECT_EQ(SystemErrorText(ENOSPC), QString::fromUtf8("No queda espacio en el disco"));
  EXPECT_EQ(SystemErrorText(EACCES), QString::fromUtf8("Permiso denegado"));
  EXPECT_EQ(SystemErrorText(12345), QString::fromUtf8("Error del sistema número 12345"));
}
