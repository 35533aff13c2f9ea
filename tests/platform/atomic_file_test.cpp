#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "common/file_faults.h"
#include "common/test_env.h"
#include "platform/atomic_file.h"
#include "platform/system_error.h"
#include "platform/text_file.h"

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace platform;

namespace {

QByteArray readAll(const QString& path) { return ReadFileBytes(path).value_or("<missing>"); }

// The names in the folder: a failed write leaves no temporary file behind.
QStringList entries(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot); }

// A real process that dies in the middle of its write of `path`: its temporary stays behind.
// True when the child got as far as writing.
bool WriteAndDie(const QString& path, const QByteArray& bytes) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The child starts with the parent's random state: step away from the names the parent draws next.
    for (int i = 0; i < 13; ++i) QRandomGenerator::global()->generate();
    AtomicFile f(path);
    if (!f.open()) _exit(1);
    f.write(bytes);
    _exit(0);  // no commit, no clean-up: as if killed
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

// A file the program holds open (as it holds its log database) is never replaced, whether named
// directly or through a link: the data in it would be lost with it. Once let go of, it can be.
TEST(AtomicFile, AFileTheProgramHoldsOpenIsNotReplaced) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("base0.mdb");
  ASSERT_TRUE(WriteFileAtomically(path, "datos"));
  const QString link = dir.file("enlace.adi");
  ASSERT_TRUE(QFile::link(path, link));
  {
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    for (const QString& target : {path, link}) {
      QString error;
      EXPECT_FALSE(WriteFileAtomically(target, "otra cosa", &error)) << target.toStdString();
      EXPECT_EQ(error, SystemErrorText(ETXTBSY));
    }
    EXPECT_EQ(readAll(path), "datos");
    EXPECT_EQ(entries(dir.path()), (QStringList{"base0.mdb", "enlace.adi"}));
  }
  ASSERT_TRUE(WriteFileAtomically(path, "nuevo"));
  EXPECT_EQ(readAll(path), "nuevo");
}

// Names holding the characters of a file pattern ("[", "]", "*", "?") are names like any other:
// a temporary left behind by a write of that file is removed, a look-alike of another file kept.
TEST(AtomicFile, TemporariesOfNamesWithPatternCharactersAreFoundToo) {
  const struct {
    const char* file;
    const char* lookAlike;  // what the name would match as a pattern
  } cases[] = {
      {"log[1].adi", "log1.adi.tmpabc123"},
      {"log*.adi", "logo.adi.tmpabc123"},
      {"log?.adi", "logx.adi.tmpabc123"},
      {"[ab]", "a.tmpabc123"},
  };
  for (const auto& c : cases) {
    testenv::TempProgramFolder dir;
    const QString path = dir.file(QString::fromUtf8(c.file));
    const QString stale = path + ".tmpabc123";
    for (const QString& p : {stale, dir.file(QString::fromUtf8(c.lookAlike))}) {
      QFile f(p);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.file;
    }
    ASSERT_TRUE(WriteFileAtomically(path, "nuevo")) << c.file;
    QStringList kept = entries(dir.path()), expected = {QString::fromUtf8(c.file), QString::fromUtf8(c.lookAlike)};
    kept.sort();
    expected.sort();
    EXPECT_EQ(kept.join(" | ").toStdString(), expected.join(" | ").toStdString()) << c.file;
  }
}

// A name as long as a folder takes (in bytes: plain letters, accented letters, characters
// outside the BMP) is saved like any other; the temporary's name is cut to fit, and one left
// behind by a write that never ended is cleaned up all the same.
TEST(AtomicFile, NamesAsLongAsTheFolderTakesAreSaved) {
  const QString names[] = {
      QString(251, QLatin1Char('a')) + ".adi",                       // 255 bytes
      QString(125, QChar(0x00F1)) + ".adi",                           // 254 bytes
      QString(62, QLatin1Char('x')) + QString::fromUtf8("😀").repeated(48),  // 254 bytes
  };
  for (const QString& name : names) {
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    testenv::TempProgramFolder dir;
    const QString path = dir.file(name);
    ASSERT_TRUE(WriteFileAtomically(path, "viejo")) << name.size();
    ASSERT_TRUE(WriteAndDie(path, "a medias")) << name.size();
    EXPECT_EQ(entries(dir.path()).size(), 2) << name.size();
    QString error;
    EXPECT_TRUE(WriteFileAtomically(path, "nuevo", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), "nuevo");
    EXPECT_EQ(entries(dir.path()), QStringList{name});
  }
}

// A chain of links (relative and absolute, into another folder) is followed to its end: every
// link stays a link, the real file gets the new text; a circle of links is refused.
TEST(AtomicFile, FollowsTheWholeChainOfLinks) {
  testenv::TempProgramFolder dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
  const QString real = dir.file("real/config.ini");
  ASSERT_TRUE(WriteFileAtomically(real, "viejo"));
  const QString link2 = dir.file("link2");
  const QString link1 = dir.file("config.ini");
  ASSERT_EQ(::symlink("real/config.ini", QFile::encodeName(link2).constData()), 0);  // relative
  ASSERT_TRUE(QFile::link(link2, link1));                                           // absolute
  ASSERT_TRUE(WriteFileAtomically(link1, "nuevo"));
  EXPECT_TRUE(QFileInfo(link1).isSymLink());
  EXPECT_TRUE(QFileInfo(link2).isSymLink());
  EXPECT_EQ(readAll(real), "nuevo");
  EXPECT_EQ(entries(dir.file("real")), QStringList{"config.ini"});
  // The end of the chain that does not exist yet is created there.
  const QString dangling = dir.file("nuevo.ini");
  ASSERT_EQ(::symlink("real/primero.ini", QFile::encodeName(dangling).constData()), 0);
  ASSERT_TRUE(WriteFileAtomically(dangling, "1"));
  EXPECT_EQ(readAll(dir.file("real/primero.ini")), "1");

  const QString a = dir.file("a"), b = dir.file("b");
  ASSERT_TRUE(QFile::link(b, a));
  ASSERT_TRUE(QFile::link(a, b));
  AtomicFile f(a);
  EXPECT_FALSE(f.open());
  EXPECT_EQ(f.reason(), SystemErrorText(ELOOP));
}

// A write that never ended (the process killed) leaves its temporary; the next write of the same
// file removes it, and only it: not a write still at work, not names of another pattern or file.
TEST(AtomicFile, TheNextWriteRemovesTemporariesLeftByAWriteThatNeverEnded) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("base.adi");
  ASSERT_TRUE(WriteFileAtomically(path, "viejo"));
  ASSERT_TRUE(WriteAndDie(path, QByteArray(100000, 'x')));
  QStringList left = entries(dir.path());
  left.removeAll("base.adi");
  ASSERT_EQ(left.size(), 1);
  const QString stale = left[0];
  EXPECT_TRUE(stale.startsWith("base.adi.tmp")) << stale.toStdString();

  // Names that look alike but are not ours, or not this file's.
  const QStringList foreign = {"base.adi.tmpabc12", "base.adi.tmpabc1234", "base.adi.tmpABC123",
                               "otro.adi.tmpabc123", "base.adi.tmp-bc123", "xbase.adi.tmpabc123"};
  for (const QString& n : foreign) {
    QFile f(dir.file(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A write of this file still at work in this process keeps its temporary.
  AtomicFile running(path);
  ASSERT_TRUE(running.open());
  running.write("en curso");

  ASSERT_TRUE(WriteFileAtomically(path, "nuevo"));
  QStringList now = entries(dir.path());
  EXPECT_FALSE(now.contains(stale));
  for (const QString& n : foreign) EXPECT_TRUE(now.contains(n)) << n.toStdString();
  EXPECT_EQ(readAll(path), "nuevo");
  EXPECT_TRUE(running.commit());
  EXPECT_EQ(readAll(path), "en curso");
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
