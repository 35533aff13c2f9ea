#include "search_export/backup.h"

#include <QIODevice>
#include <sqlite3.h>

#include "platform/atomic_file.h"
#include "platform/exception_text.h"
#include "search_export/adif_writer.h"
#include "search_export/column_text.h"
#include "store/database.h"

namespace search_export {
namespace {

// A read transaction, unless the connection is already inside one.
class ReadTransaction {
 public:
  explicit ReadTransaction(store::Database& db) : db_(db) {
    if (sqlite3_get_autocommit(db.handle())) {
      db_.exec(QStringLiteral("BEGIN DEFERRED"));
      own_ = true;
    }
  }
  ~ReadTransaction() {
    if (!own_) return;
    try {
      db_.exec(QStringLiteral("COMMIT"));
    } catch (...) {
    }
  }

 private:
  store::Database& db_;
  bool own_ = false;
};

// A stored QSO, whatever it lacks: a mode, an own callsign or the station's callsign is enough.
// Only the header row that makes a log book exist has none of them. The count and the file use
// the same rule, so the window's total is what the file holds.
const QString kQsoRow = QStringLiteral("([Modo]<>'' OR [MyCall]<>'' OR [Estacion]<>'')");

bool writeAll(QIODevice& out, const QByteArray& bytes, QString& error) {
  if (out.write(bytes) == bytes.size()) return true;
  error = out.errorString();
  if (error.isEmpty()) error = QStringLiteral("error de escritura");
  return false;
}

}  // namespace

std::vector<LogBookCount> CountLogBooks(store::Database& db) {
  // The comparison is named, not left to the column: a file the start-up check could not bring up
  // to date compares bytes there, and "LOG A" would be a book apart from "Log A".
  store::Statement st = db.prepare(QStringLiteral("SELECT [Nombre Log], COUNT(CASE WHEN ") + kQsoRow +
                                    QStringLiteral(" THEN 1 END) FROM Tabla1 GROUP BY [Nombre Log] COLLATE NOCASE "
                                                   "ORDER BY [Nombre Log] COLLATE NOCASE ASC"));
  std::vector<LogBookCount> out;
  while (st.step()) out.push_back({st.text(0), st.integer(1)});
  return out;
}

BackupOutcome WriteBackup(store::Database& db, QIODevice& out, const QString& programVersion,
                          const QDateTime& createdUtc, const std::function<void(int64_t)>& progress) {
  BackupOutcome result;
  if (!writeAll(out, AdifHeader(programVersion, createdUtc), result.error)) return result;
  try {
    ReadTransaction snapshot(db);
    // Every QSO, also one without a mode (an import can store one) or without an own callsign
    // (an import or the editor can): the backup is for getting everything back.
    store::Statement st = db.prepare(
        QStringLiteral(
            "SELECT [MyCall], [Estacion], [Modo], [Banda], [Frecuencia], [Fecha], [Hora], [RSE], [RSR], [Nombre_Sat], "
            "[Operador], [Obs], [MiGrid], [SuGrid], [SOTA], [POTA], [MYSOTA], [IOTA], [LdA], [Nombre Log] "
            "FROM Tabla1 WHERE ") +
        kQsoRow + QStringLiteral(" ORDER BY [id]"));
    sqlite3_stmt* h = st.handle();
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray buffer;
    buffer.reserve(kChunk + 4096);
    // One text per row, reused, holds the 20 columns; the writer reads views into it.
    QString rowText;
    rowText.reserve(512);
    qsizetype start[21];
    while (st.step()) {
      rowText.truncate(0);
      for (int c = 0; c < 20; ++c) {
        start[c] = rowText.size();
        AppendColumnText(rowText, h, c);
      }
      start[20] = rowText.size();
      const auto col = [&](int c) { return QStringView(rowText).mid(start[c], start[c + 1] - start[c]); };
      AdifQsoView q;
      QStringView* fields[] = {&q.myCall, &q.call,   &q.mode,         &q.band,    &q.freq,   &q.date,  &q.time,
                               &q.rstSent, &q.rstRcvd, &q.satName,   &q.operatorCall, &q.comment, &q.myGrid, &q.grid,
                               &q.sota,   &q.pota,   &q.mySota,       &q.myPota,  &q.lda,    &q.logName};
      for (int c = 0; c < 20; ++c) *fields[c] = col(c);
      AppendAdifBackupRecord(buffer, q);
      ++result.written;
      if (const ExportRefusal why = BackupRefusalOf(q); why != ExportRefusal::None) {
        if (result.refused.size() < size_t(kListedRefusals))
          result.refused.push_back({q.date.toString(), q.time.toString(), q.call.toString(), why});
        ++result.refusedCount;
      }
      if (buffer.size() >= kChunk) {
        if (!writeAll(out, buffer, result.error)) return result;
        buffer.clear();
        if (progress) progress(result.written);
      }
    }
    buffer.append(kAdifEof);
    if (!writeAll(out, buffer, result.error)) return result;
  } catch (const std::exception& e) {
    // Only the database throws here; a failing write returns.
    result.error = platform::ExceptionText(e);
    result.logUnread = true;
    return result;
  }
  if (progress) progress(result.written);
  result.ok = true;
  return result;
}

QString BackupRefusalsText(const BackupOutcome& r) {
  const int64_t n = r.refusedCount;
  return QStringLiteral("\r\nSe guardaron %1 QSOs. ").arg(r.written) +
         (n == 1 ? QStringLiteral("Este QSO está en el archivo, pero la importación no lo tomaría:\r\n")
                 : QStringLiteral("Estos %1 QSOs están en el archivo, pero la importación no los tomaría:\r\n").arg(n)) +
         RefusedQsosText(r.refused, kListedRefusals, QStringLiteral("no se podría importar"), n);
}

BackupOutcome WriteBackupFile(store::Database& db, const QString& path, const QString& programVersion,
                              const QDateTime& createdUtc, const std::function<void(int64_t)>& progress) {
  platform::AtomicFile file(path);
  if (!file.open()) {
    BackupOutcome failed;
    failed.error = file.reason();
    return failed;
  }
  BackupOutcome result = WriteBackup(db, file, programVersion, createdUtc, progress);
  if (!result.ok) {
    file.cancel();
    return result;
  }
  if (!file.commit()) {
    result.ok = false;
    result.error = file.reason();
  }
  return result;
}

}  // namespace search_export
