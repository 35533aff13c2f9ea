#pragma once
// The whole-database ADIF backup without any window: the log books with their counts, and every
// QSO of every log book written into one file.
#include <QString>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <vector>

#include "search_export/adif_export.h"

class QIODevice;

namespace store {
class Database;
}

namespace search_export {

struct LogBookCount {
  QString name;       // as stored (empty for rows without a name)
  int64_t count = 0;  // QSOs the backup writes of it
};

// Every log book of Tabla1 in name order with its number of QSOs, in one grouped query. A QSO is
// any row but a log book's header row: one with a mode, an own callsign or a station callsign.
std::vector<LogBookCount> CountLogBooks(store::Database& db);

struct BackupOutcome {
  bool ok = false;
  int64_t written = 0;
  QString error;            // what failed when not ok
  bool logUnread = false;   // the log could not be read (the database failed, not the file)
  // QSOs written that the program's own import would refuse (BackupRefusalOf): how many, and the
  // first kListedRefusals of them in the file's order.
  int64_t refusedCount = 0;
  std::vector<RefusedQso> refused;
};
inline constexpr int kListedRefusals = 20;

// Writes header, one line per QSO of every log book (every QSO CountLogBooks counts, also one
// without a mode or without an own callsign, and one the import would refuse) and <EOF> to `out`. The rows are read in one read transaction. `progress`
// is called now and then with the number of lines written.
BackupOutcome WriteBackup(store::Database& db, QIODevice& out, const QString& programVersion,
                          const QDateTime& createdUtc, const std::function<void(int64_t)>& progress = {});

// What the window says after a backup that wrote QSOs the import would refuse: how many QSOs the
// file holds, and which of them the import would not take back and why.
QString BackupRefusalsText(const BackupOutcome& result);

// The same into a file, all or nothing: on failure no file is left (an existing one is kept).
BackupOutcome WriteBackupFile(store::Database& db, const QString& path, const QString& programVersion,
                              const QDateTime& createdUtc, const std::function<void(int64_t)>& progress = {});

}  // namespace search_export
