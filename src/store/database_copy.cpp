#include "store/database_copy.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "platform/program_folder.h"
#include "platform/system_error.h"
#include "store/database.h"

namespace store {
namespace {

// Writes a consistent copy of the database into the empty file `tmp`: only committed data, even
// while another operation of ours holds the file open. A failure of the system (a full disk) is
// told in its Spanish words, other failures in the database's.
QString writeCopy(const QString& tmp) {
  Database source(DatabasePath());  // never creates a missing database
  try {
    Statement st = source.prepare(QStringLiteral("VACUUM INTO ?"));
    st.bind(1, tmp);
    st.run();
  } catch (const DbError& e) {
    const int code = sqlite3_errcode(source.handle()) & 0xff;
    const int sys = sqlite3_system_errno(source.handle());
    if (code == SQLITE_FULL) return platform::SystemErrorText(ENOSPC);
    if ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && sys != 0) return platform::SystemErrorText(sys);
    return e.message();
  }
  return {};
}

// True when `target` is the log database itself, by any path; it is then open (or opened at any
// moment) and must never be replaced by its own copy.
bool isTheDatabase(const QString& target) {
  if (platform::IsHeldOpenHere(target)) return true;
  struct stat a, b;
  return ::stat(QFile::encodeName(target).constData(), &a) == 0 &&
         ::stat(QFile::encodeName(DatabasePath()).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

QString DatedCopyPath(const QDate& localDate) {
  return platform::ProgramFolder() + QStringLiteral("/base0_") + localDate.toString(QStringLiteral("dd_MM_yy")) +
         QStringLiteral(".mdb");
}

bool MakeDatedDatabaseCopy() {
  const QString dest = DatedCopyPath(platform::NowLocal().date());
  // A link in the folder (to a copy kept elsewhere) stays a link: the file it leads to is replaced.
  int loop = 0;
  const QString target = platform::ResolveLinks(dest, &loop);
  // The day's earlier copy stays in place until the new one is safely written beside it, in a
  // file of its own: a copy made at the same time by another window of the program takes
  // another, so neither replaces the earlier copy with the other's unfinished file. It is made
  // here first: when the folder refuses it (a read-only disk, no right to write) the system's own
  // reason is known, which the database would tell only vaguely.
  QString tmp, error;
  int sysError = loop;
  // The day's name leading to the open database (a link, a hard link): as every other save does,
  // it is refused as a file in use.
  if (sysError == 0 && isTheDatabase(target)) sysError = ETXTBSY;
  const int held = sysError != 0 ? -1 : platform::CreateTemporaryFor(target, &tmp, &sysError);
  if (held < 0) {
    error = platform::SystemErrorText(sysError);
  } else {
    try {
      error = writeCopy(tmp);
      if (error.isEmpty()) platform::ReplaceWithTemporary(tmp, target, &error);
    } catch (const DbError& e) {
      error = e.message();
    } catch (const std::exception& e) {
      error = platform::ExceptionText(e);
    }
    if (!error.isEmpty()) QFile::remove(tmp);
    ::close(held);
  }
  if (!error.isEmpty()) {
    platform::MsgBox(dest + QStringLiteral("\r\nNo se pudo crear la copia: ") + error, platform::vbOKOnly);
    return false;
  }
  platform::MsgBox(dest + QStringLiteral(" creada!"), platform::vbInformation);
  return true;
}

}  // namespace store
