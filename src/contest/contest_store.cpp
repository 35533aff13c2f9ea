/*
 * Reads and writes the contest logs in Tabla2 and copies their QSOs into the main log. Statements
 * are prepared through contestDb(), which first sees to the indexes of the open file. Queries that
 * return whole rows select kColumns and read them back by position in readRow, so those two must
 * change together. A contest's header row lives among its QSOs, which is why the QSO lists test
 * for a mode that is not empty, while the name check and the deletion of a contest take the header
 * in as well.
 */
#include "contest/contest_store.h"

#include <algorithm>
#include <limits>

#include "contest/contest_rules.h"
#include "store/database.h"
#include "store/main_log_ops.h"

namespace contest {
namespace {

using store::Database;
using store::Db;
using store::Statement;

// Our indexes for the per-keystroke worked-before check and the next serial of a mode; made once
// per database file.
Database& contestDb() {
  static sqlite3* indexedHandle = nullptr;
  static QString indexedPath;
  Database& db = Db();
  // Both are compared because a database opened later may get the same handle address as one
  // closed earlier; the path then still shows the change.
  if (indexedHandle != db.handle() || indexedPath != db.path()) {
    try {
      db.exec(QStringLiteral(
          "CREATE INDEX IF NOT EXISTS ix_tabla2_station ON Tabla2([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora]);"
          "CREATE INDEX IF NOT EXISTS ix_tabla2_mode_time ON Tabla2([Nombre Log], [Modo], [Fecha], [Hora]);"
          "CREATE INDEX IF NOT EXISTS ix_tabla2_mode_serial ON Tabla2([Nombre Log], [Modo], CAST([RSE] AS INTEGER) COLLATE BINARY)"));
    } catch (const store::DbError&) {
      // A read-only file works without them.
    }
    // Remembered after a failed attempt too, so a read-only file is not tried again at every
    // query.
    indexedHandle = db.handle();
    indexedPath = db.path();
  }
  return db;
}

// The order is a contract with readRow: [id] is column 0 and [Nombre_Sat] column 13. A column
// added in the middle shifts the numbers there.
const QString kColumns = QStringLiteral(
    "[id], [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], [Nombre Log], "
    "[Frecuencia], [LdA], [Nombre_Sat]");

// Needs a statement that has just stepped onto a row and whose SELECT list is kColumns.
ContestRow readRow(const Statement& st) {
  ContestRow r;
  r.id = st.integer(0);
  r.mode = st.text(1);
  r.band = st.text(2);
  r.myCall = st.text(3);
  r.station = st.text(4);
  r.date = st.text(5);
  r.time = st.text(6);
  r.sent = st.text(7);
  r.received = st.text(8);
  r.remark = st.text(9);
  r.contestName = st.text(10);
  r.frequency = st.text(11);
  r.lda = st.text(12);
  r.serialType = st.text(13);
  return r;
}

std::vector<ContestRow> readRows(Statement& st) {
  std::vector<ContestRow> rows;
  while (st.step()) rows.push_back(readRow(st));
  return rows;
}

// Lets a search for "PH" find the QSOs stored as "SSB"; other modes pass unchanged.
QString phAsSsb(const QString& mode) { return mode == QLatin1String("PH") ? QStringLiteral("SSB") : mode; }

// Empty values are stored as empty text, so "[Modo]<>''" tells the header row apart.
QString nn(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// The id comes last to break ties: times have minute precision, so two QSOs at 1432 on the same
// day are ordered by entry.
const QString kTimeOrderDesc = QStringLiteral(" ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC");

// Finds the newest QSO in which the column is filled, not simply the newest QSO: if the last row
// has no band, the band comes from the one before it. A column name cannot be a bound parameter,
// so it goes into the SQL text; the callers pass fixed literals.
QString lastOf(const QString& column, const QString& name) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT [%1] FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>'' "
                                                    "AND IFNULL([%1],'')<>''").arg(column) + kTimeOrderDesc +
                                     QStringLiteral(" LIMIT 1"));
  st.bind(1, name);
  return st.step() ? st.text(0) : QString();
}

}  // namespace

// Leaves the mode empty, which is what marks the row as a header; the contest name goes into both
// name columns.
ContestRow ContestHeaderRow(const QString& name, const QString& serialType) {
  ContestRow r;
  r.contestName = name;
  r.lda = name;
  r.serialType = serialType;
  return r;
}

int64_t AddContestRow(const ContestRow& r) {
  Database& db = contestDb();
  Statement st = db.prepare(QStringLiteral(
      "INSERT INTO Tabla2([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
      "[Nombre Log], [Frecuencia], [LdA], [Nombre_Sat]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
  // Thirteen values in the order of the column list above; the id is left to the database and read
  // back after the run.
  st.bindAll({nn(r.mode), nn(r.band), nn(r.myCall), nn(r.station), nn(r.date), nn(r.time), nn(r.sent),
              nn(r.received), nn(r.remark), nn(r.contestName), nn(r.frequency), nn(r.lda), nn(r.serialType)});
  st.run();
  return db.lastInsertId();
}

// One row of each group is the header, so a contest with 41 rows reports 40 QSOs. MAX picks a
// filled serial type over empty ones, since empty text sorts lowest.
std::vector<ContestSummary> ListContests() {
  Statement st = contestDb().prepare(QStringLiteral(
      "SELECT [Nombre Log], MAX(TRIM(IFNULL([Nombre_Sat],''))), COUNT(*) - 1 FROM Tabla2 "
      "WHERE IFNULL([Nombre Log],'')<>'' GROUP BY [Nombre Log] ORDER BY [Nombre Log]"));
  std::vector<ContestSummary> out;
  while (st.step()) out.push_back({st.text(0), st.text(1), st.integer(2)});
  return out;
}

bool ContestNameExists(const QString& name) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT 1 FROM Tabla2 WHERE [Nombre Log]=? LIMIT 1"));
  st.bind(1, name);
  return st.step();
}

std::vector<ContestRow> ContestQsosNewestFirst(const QString& name) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT ") + kColumns +
                                     QStringLiteral(" FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY [id] DESC"));
  st.bind(1, name);
  return readRows(st);
}

std::vector<ContestRow> ContestQsosInTimeOrder(const QString& name) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT ") + kColumns +
                                     QStringLiteral(" FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>'' "
                                                    "ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC"));
  st.bind(1, name);
  return readRows(st);
}

int64_t ContestQsoCount(const QString& name) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>''"));
  st.bind(1, name);
  // COUNT without GROUP BY yields one row even for an unknown contest, so the result of the step
  // needs no test.
  st.step();
  return st.integer(0);
}

std::optional<ContestRow> NewestContestQso(const QString& name) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT ") + kColumns +
                                     QStringLiteral(" FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>''") + kTimeOrderDesc +
                                     QStringLiteral(" LIMIT 1"));
  st.bind(1, name);
  if (!st.step()) return std::nullopt;
  return readRow(st);
}

std::optional<ContestRow> ContestRowById(int64_t id) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM Tabla2 WHERE [id]=?"));
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return readRow(st);
}

QString LastContestMode(const QString& name) { return lastOf(QStringLiteral("Modo"), name); }
QString LastContestBand(const QString& name) { return lastOf(QStringLiteral("Banda"), name); }

QString NextContestSerial(const QString& name, const QString& mode) {
  // The same expression as the index ix_tabla2_mode_serial, so the highest is one index probe (the
  // column's NOCASE would otherwise cling to the number and keep the index out of the ORDER BY).
  // Only serials the box can hold count: a longer number (typed before the box had a limit, or by
  // another program) is read at most as the largest integer, and one more than that would be the
  // same number again for every QSO.
  Statement st = contestDb().prepare(QStringLiteral("SELECT CAST([RSE] AS INTEGER) FROM Tabla2 WHERE [Nombre Log]=? "
                                                    "AND [Modo]=? AND CAST([RSE] AS INTEGER) COLLATE BINARY <= ? "
                                                    "ORDER BY CAST([RSE] AS INTEGER) COLLATE BINARY DESC LIMIT 1"));
  // Fills the first two parameters; the limit is bound separately as number 3 because it is an
  // integer, not text.
  st.bindAll({name, phAsSsb(mode)});
  st.bind(3, kHighestSerial);
  // No matching row gives 0, and a negative number is raised to 0, so the first serial is 1. With
  // "007" and "12?" sent in the mode, the highest is 12 and the answer is "13".
  const int64_t highest = st.step() ? std::max<int64_t>(st.integer(0), 0) : 0;
  // After 999999 no serial fits the box: the operator types one.
  return highest < kHighestSerial ? QString::number(highest + 1) : QString();
}

std::vector<ContestRow> ContestWorkedBefore(const QString& name, const QString& station, const QString& mode,
                                            const QString& band) {
  Statement st = contestDb().prepare(QStringLiteral("SELECT ") + kColumns +
                                     QStringLiteral(" FROM Tabla2 WHERE [Nombre Log]=? AND [Estacion]=? AND [Modo]=? "
                                                    "AND [Banda]=?") + kTimeOrderDesc);
  // The mode is translated here, but the band and the station must match as given.
  st.bindAll({name, station, phAsSsb(mode), band});
  return readRows(st);
}

bool ContestQsoExists(const QString& myCall, const QString& station, const QString& date,
                      const QString& contestName, const QString& band, const QString& mode) {
  if (date.isEmpty()) return false;
  Statement st = contestDb().prepare(QStringLiteral(
      "SELECT 1 FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]=? AND [Banda]=? AND [MyCall]=? AND [Estacion]=? LIMIT 1"));
  st.bindAll({contestName, mode, band, myCall, station});
  return st.step();
}

bool UpdateContestQso(int64_t id, const ContestQsoEdit& e) {
  Database& db = contestDb();
  Statement st = db.prepare(QStringLiteral(
      "UPDATE Tabla2 SET [Modo]=?, [Banda]=?, [MyCall]=?, [Estacion]=?, [Fecha]=?, [Hora]=?, [RSE]=?, [RSR]=?, "
      "[Frecuencia]=?, [LdA]=?, [Nombre_Sat]=? WHERE [id]=?"));
  st.bindAll({nn(e.mode), nn(e.band), nn(e.myCall), nn(e.station), nn(e.date), nn(e.time), nn(e.sent),
              nn(e.received), nn(e.frequency), nn(e.lda), nn(e.serialType)});
  // The eleven edited columns take parameters 1 to 11, so the id is the twelfth.
  st.bind(12, id);
  st.run();
  // SQLite counts a matched row as changed even when the new values equal the old ones, so saving
  // an unaltered QSO still returns true.
  return db.changes() > 0;
}

bool DeleteContestRow(int64_t id) {
  Database& db = contestDb();
  Statement st = db.prepare(QStringLiteral("DELETE FROM Tabla2 WHERE [id]=?"));
  st.bind(1, id);
  st.run();
  return db.changes() > 0;
}

// There is no test on the mode, so the header goes with the QSOs and the count returned includes
// it.
int DeleteContest(const QString& name) {
  Database& db = contestDb();
  Statement st = db.prepare(QStringLiteral("DELETE FROM Tabla2 WHERE [Nombre Log]=?"));
  st.bind(1, name);
  st.run();
  return db.changes();
}

TransferResult TransferContestToLogBook(const QString& contestName, const QString& logName) {
  Database& db = contestDb();
  // All rows are read into memory and the SELECT is finished with before the inserts begin.
  const std::vector<ContestRow> rows = [&] {
    Statement st = db.prepare(QStringLiteral("SELECT ") + kColumns +
                              QStringLiteral(" FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY [id]"));
    st.bind(1, contestName);
    return readRows(st);
  }();
  TransferResult result;
  store::Transaction tx(db);
  store::DuplicateQsoFinder finder(db);
  for (const ContestRow& r : rows) {
    // Tested before the duplicate search, so an overlong call is reported as too long and never
    // counted as a duplicate.
    if (r.station.size() > kContestCallLength || r.myCall.size() > kContestCallLength) {
      result.tooLong.push_back(r);
      continue;
    }
    store::QsoRecord q;
    q.station = r.station;
    q.band = r.band;
    q.mode = r.mode;
    // Both reports are derived from the mode; the serials exchanged in the contest are not carried
    // over.
    q.reportSent = q.reportReceived = ContestReport(r.mode);
    q.date = LogBookDate(r.date);
    q.time = LogBookTime(r.time);
    q.myCall = r.myCall;
    q.remarks = QStringLiteral("Concurso ") + contestName;
    // Derived from the band; the frequency stored in the contest row is not used.
    q.frequency = TransferFrequency(r.band);
    // Compares the converted date and time, so the conversion above has to come first.
    if (finder.exists(logName, q.myCall, q.station, q.date, q.time, q.band, q.mode)) {
      ++result.duplicates;
      continue;
    }
    result.lastCopiedId = store::AddQsoToMainLog(logName, q);
    ++result.copied;
  }
  tx.commit();
  return result;
}

QString TransferSummary(const TransferResult& r) {
  QString text = QStringLiteral("Transferencia:\r\nCopiados: %1\r\nDuplicados: %2").arg(r.copied).arg(r.duplicates);
  if (r.tooLong.empty()) return text;
  text += QStringLiteral("\r\nNo copiados (señal distintiva de más de %1 caracteres): %2").arg(kContestCallLength).arg(r.tooLong.size());
  // With 23 overlong QSOs the text states 23, lists the first 20 and ends with "...".
  const size_t shown = std::min<size_t>(r.tooLong.size(), 20);
  for (size_t i = 0; i < shown; ++i) {
    const ContestRow& q = r.tooLong[i];
    text += QStringLiteral("\r\n") + q.date + u' ' + q.time + u' ' + q.mode + u' ' + q.band + u' ' + q.station;
  }
  if (r.tooLong.size() > shown) text += QStringLiteral("\r\n...");
  return text;
}

}  // namespace contest
