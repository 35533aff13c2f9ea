#include "store/database_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "store/database.h"

namespace store {
namespace {

// Flushes a file (or a folder's entry list) to the disk.
bool syncPath(const QString& path, bool directory) {
  const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

QString systemError(const QString& what) {
  return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Writes a consistent copy of the database to `tmp`: only committed data, even while another
// operation of ours holds the file open.
void writeCopy(const QString& tmp) {
  Database source(DatabasePath());  // never creates a missing database
  Statement st = source.prepare(QStringLiteral("VACUUM INTO ?"));
  st.bind(1, tmp);
  st.run();
}

}  // namespace

QString DatedCopyPath(const QDate& localDate) {
  return platform::ProgramFolder() + QStringLiteral("/base0_") + localDate.toString(QStringLiteral("dd_MM_yy")) +
         QStringLiteral(".mdb");
}

bool MakeDatedDatabaseCopy() {
  const QString dest = DatedCopyPath(platform::NowLocal().date());
  // The day's earlier copy stays in place until the new one is safely written beside it.
  const QString tmp = dest + QStringLiteral(".tmp");
  QFile::remove(tmp);
  QString error;
  try {
    writeCopy(tmp);
    if (!syncPath(tmp, false)) error = systemError(tmp);
    else if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(dest).constData()) != 0)
      error = systemError(dest);
    else syncPath(platform::ProgramFolder(), true);
  } catch (const DbError& e) {
    error = e.message();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  if (!error.isEmpty()) {
    QFile::remove(tmp);
    platform::MsgBox(error, platform::vbOKOnly);
    return false;
  }
  platform::MsgBox(dest + QStringLiteral(" creada!"), platform::vbInformation);
  return true;
}

}  // namespace store
