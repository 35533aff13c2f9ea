#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system_error.h"

namespace platform {
namespace {

FileFault& fault() {
  static FileFault f;
  return f;
}

// The injected error of a step, or 0.
int injected(FileStep step, const QString& target) { return fault() ? fault()(step, target) : 0; }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString folderOf(const QString& path) {
  const QString dir = QFileInfo(path).absolutePath();
  return dir.isEmpty() ? QStringLiteral(".") : dir;
}

// Flushes a folder's entry list so that a rename survives a power cut. Best effort: some file
// systems refuse it, and the rename itself has already succeeded.
void syncFolder(const QString& folder) {
  const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// fsync, retried when interrupted; the errno of a failure, or 0.
int syncFd(int fd, const QString& target) {
  if (const int e = injected(FileStep::Sync, target)) return e;
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int renameOver(const QString& from, const QString& to) {
  if (const int e = injected(FileStep::Rename, to)) return e;
  return std::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

constexpr char kTemporaryMark[] = ".tmp";
constexpr int kTemporaryLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kMaxLinks = 40;  // as the system itself follows at most

// The start of the temporaries' names of a file: its own name, cut (at a whole character) so
// that a temporary's name still fits in the longest name a folder takes.
QString temporaryBase(const QString& fileName) {
  constexpr qsizetype room = NAME_MAX - qsizetype(sizeof kTemporaryMark - 1) - kTemporaryLetters;
  QString base = fileName;
  while (!base.isEmpty() && native(base).size() > room)
    base.chop(base.size() >= 2 && base.back().isLowSurrogate() && base.at(base.size() - 2).isHighSurrogate() ? 2 : 1);
  return base;
}

// True for a name this writer gives the temporaries of `base`: base, ".tmp", six letters or digits.
bool isOurTemporaryName(const QString& name, const QString& base) {
  const qsizetype mark = qsizetype(sizeof kTemporaryMark) - 1;
  if (name.size() != base.size() + mark + kTemporaryLetters || !name.startsWith(base) ||
      QStringView(name).mid(base.size(), mark) != QLatin1String(kTemporaryMark))
    return false;
  for (QChar c : QStringView(name).mid(base.size() + mark))
    if (c.unicode() > 0x7f || !std::strchr(kLetters, char(c.unicode()))) return false;
  return true;
}

}  // namespace

bool IsHeldOpenHere(const QString& path) {
  struct stat target;
  if (::stat(native(path).constData(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return false;
  const int own = ::dirfd(fds);
  bool held = false;
  while (const dirent* e = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd == own) continue;
    struct stat s;
    if (::fstat(int(fd), &s) == 0 && s.st_dev == target.st_dev && s.st_ino == target.st_ino) {
      held = true;
      break;
    }
  }
  ::closedir(fds);
  return held;
}

QString ResolveLinks(const QString& path, int* error) {
  if (error) *error = 0;
  // Each link is read from the folder it really lies in: its folder's own links resolved first,
  // so a relative target with ".." climbs out of that real folder, as the system climbs it, and
  // not out of the folder the path spelled.
  QByteArray at = native(path);
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    const qsizetype slash = at.lastIndexOf('/');
    const QByteArray name = slash < 0 ? at : at.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") return QFile::decodeName(at);
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : at.left(slash);
    char real[PATH_MAX];
    if (!::realpath(folder.constData(), real)) {
      if (errno == ELOOP) break;
      return QFile::decodeName(at);  // a folder that is not there: the write says so itself
    }
    QByteArray file(real);
    if (!file.endsWith('/')) file += '/';
    file += name;
    struct stat st;
    if (::lstat(file.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return QFile::decodeName(file);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(file.constData(), target, sizeof target - 1);
    if (n < 0) return QFile::decodeName(file);
    const QByteArray to(target, n);
    at = to.startsWith('/') ? to : file.left(file.lastIndexOf('/') + 1) + to;
  }
  if (error) *error = ELOOP;
  return path;
}

void RemoveStaleTemporaries(const QString& target) {
  const QFileInfo info(target);
  const QString base = temporaryBase(info.fileName());
  const QDir dir = info.absoluteDir();
  // Every name is looked at: a name filter would read "[", "*" and "?" in the file's own name as
  // a pattern and miss its temporaries.
  QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  while (it.hasNext()) {
    const QString name = it.nextFileInfo().fileName();
    if (!isOurTemporaryName(name, base)) continue;
    const QByteArray file = native(dir.filePath(name));
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer still at work holds its temporary locked; one that died let go of it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(file.constData());
    ::close(fd);
  }
}

int CreateTemporaryFor(const QString& target, QString* temporary, int* error) {
  RemoveStaleTemporaries(target);
  // A new name in the target's folder, created exclusively; the mode follows the umask like any
  // new file.
  const QString fileName = QFileInfo(target).fileName();
  const QString start = target.left(target.size() - fileName.size()) + temporaryBase(fileName);
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString name = start + QLatin1String(kTemporaryMark);
    for (int i = 0; i < kTemporaryLetters; ++i)
      name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    const int fd = ::open(native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held while this process lives: a temporary nobody holds was left by a write that never ended.
      ::flock(fd, LOCK_EX | LOCK_NB);
      *temporary = name;
      return fd;
    }
    if (errno != EEXIST) {
      *error = errno;
      return -1;
    }
  }
  *error = EEXIST;
  return -1;
}

void SetFileFaultForTests(FileFault f) { fault() = std::move(f); }

AtomicFile::AtomicFile(const QString& path, Durability durability) : path_(path), durability_(durability) {
  target_ = ResolveLinks(path, &loopError_);
}

AtomicFile::~AtomicFile() { cancel(); }

bool AtomicFile::fail(int errnum) {
  if (!failed_) setErrorString(SystemErrorText(errnum));
  failed_ = true;
  return false;
}

bool AtomicFile::open(OpenMode mode) {
  if (isOpen() || (mode & ~(WriteOnly | Unbuffered)) != 0 || !(mode & WriteOnly)) return fail(EINVAL);
  failed_ = false;
  setErrorString(QString());
  if (loopError_ != 0) return fail(loopError_);
  if (const int e = injected(FileStep::Create, target_)) return fail(e);
  if (IsHeldOpenHere(target_)) return fail(ETXTBSY);
  int error = 0;
  fd_ = CreateTemporaryFor(target_, &temporary_, &error);
  if (fd_ < 0) return fail(error);
  struct stat old;
  if (::stat(native(target_).constData(), &old) == 0) ::fchmod(fd_, old.st_mode & 07777);
  return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 AtomicFile::writeData(const char* data, qint64 len) {
  if (failed_ || fd_ < 0) return -1;
  qint64 done = 0;
  while (done < len) {
    if (const int e = injected(FileStep::Write, target_)) {
      fail(e);
      return -1;
    }
    const ssize_t n = ::write(fd_, data + done, size_t(len - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return -1;
    }
    if (n == 0) {
      fail(EIO);
      return -1;
    }
    done += n;
  }
  return done;
}

bool AtomicFile::commit() {
  if (fd_ < 0) return failed_ ? false : fail(EBADF);
  if (failed_) {
    cancel();
    return false;
  }
  if (durability_ == Durability::Synced) {
    if (const int e = syncFd(fd_, target_)) {
      fail(e);
      cancel();
      return false;
    }
  }
  const int fd = fd_;
  fd_ = -1;
  int closeError = injected(FileStep::Close, target_);
  if (::close(fd) != 0 && closeError == 0) closeError = errno;
  QIODevice::close();
  if (closeError != 0) {
    fail(closeError);
    removeTemporary();
    return false;
  }
  if (const int e = renameOver(temporary_, target_)) {
    fail(e);
    removeTemporary();
    return false;
  }
  temporary_.clear();
  if (durability_ == Durability::Synced) syncFolder(folderOf(target_));
  return true;
}

void AtomicFile::cancel() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (isOpen()) QIODevice::close();
  removeTemporary();
}

void AtomicFile::removeTemporary() {
  if (temporary_.isEmpty()) return;
  ::unlink(native(temporary_).constData());
  temporary_.clear();
}

bool ReplaceWithTemporary(const QString& temporary, const QString& target, QString* reason) {
  const auto failed = [&](int e) {
    if (reason) *reason = SystemErrorText(e);
    return false;
  };
  const int fd = ::open(native(temporary).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  int e = syncFd(fd, target);
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) return failed(e);
  if ((e = renameOver(temporary, target)) != 0) return failed(e);
  syncFolder(folderOf(target));
  return true;
}

}  // namespace platform
