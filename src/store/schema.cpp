#include "store/schema.h"

#include <sqlite3.h>

#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "platform/exit_signals.h"
#include "store/count_table.h"
#include "store/log_pages.h"
#include "store/qso_counts.h"
#include "store/table_rebuild.h"

namespace store {
namespace {

const QStringList kAdded = {QStringLiteral("Perfil"), QStringLiteral("SOTA"), QStringLiteral("IOTA"),
                            QStringLiteral("POTA"), QStringLiteral("MYSOTA")};

}  // namespace

QString OwnColumnTypeSql(const QString& column) {
  if (column == QLatin1String("id")) return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
  if (kAdded.contains(column)) return QStringLiteral("char(25) COLLATE NOCASE");
  return QStringLiteral("TEXT COLLATE NOCASE");
}

QString OwnColumnSql(const QString& column) {
  return QLatin1Char('[') + column + QStringLiteral("] ") + OwnColumnTypeSql(column);
}

QString CreateTableSql(const QString& name, const QStringList& cols, const QStringList& more) {
  QStringList defs;
  for (const QString& c : cols) defs << OwnColumnSql(c);
  defs << more;
  return QStringLiteral("CREATE TABLE %1 (%2);").arg(name, defs.join(QStringLiteral(", ")));
}

namespace {

struct IndexStatement {
  const char* name;
  QString sql;  // exactly as the schema keeps it
};

// Our indexes: paging and date order per log book, and the per-callsign lookups (grid,
// duplicates, worked-before).
std::vector<IndexStatement> indexStatements() {
  return {
      // QSOs only (header rows have no mode); the id that every index ends with breaks ties, so
      // pages are read newest first straight from it.
      {"ix_tabla1_log_day",
       QStringLiteral("CREATE INDEX ix_tabla1_log_day ON Tabla1([Nombre Log], %1, %2) WHERE [Modo]<>''")
           .arg(DateKeySql(), TimeKeySql())},
      // The duplicate look-up seeks the minutes near a QSO among the station's QSOs on one day.
      {"ix_tabla1_log_call",
       QStringLiteral("CREATE INDEX ix_tabla1_log_call ON Tabla1([Nombre Log], [Estacion], [Modo], [Banda], [MyCall], %1, %2)")
           .arg(DateKeySql(), TimeKeySql())},
      {"ix_tabla1_call", QStringLiteral("CREATE INDEX ix_tabla1_call ON Tabla1([Estacion])")},
      // Contest logs: the worked-before check on every keystroke and the next serial of a mode.
      {"ix_tabla2_station",
       QStringLiteral("CREATE INDEX ix_tabla2_station ON Tabla2([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora])")},
      {"ix_tabla2_mode_time",
       QStringLiteral("CREATE INDEX ix_tabla2_mode_time ON Tabla2([Nombre Log], [Modo], [Fecha], [Hora])")},
      // The highest serial sent in a mode (the number, not the text, orders it).
      {"ix_tabla2_mode_serial", QStringLiteral("CREATE INDEX ix_tabla2_mode_serial ON Tabla2([Nombre Log], [Modo], "
                                               "CAST([RSE] AS INTEGER) COLLATE BINARY)")},
  };
}

// Indexes an older version of the program made and no longer uses.
const char* const kFormerIndexes[] = {"ix_tabla1_log_date"};

// Our indexes the file lacks or holds in another form than today's (an older day index read
// "5/7/2024" wrongly, times were once ordered as text, the callsign index had no date): each is
// made (again) from its statement. A few rows of the schema are read: constant time.
std::vector<IndexStatement> indexesToMake(Database& db) {
  QHash<QString, QString> present;
  {
    Statement st = db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index'"));
    while (st.step()) present.insert(st.text(0), st.text(1));
  }
  std::vector<IndexStatement> out;
  for (IndexStatement& ix : indexStatements()) {
    const auto it = present.constFind(QLatin1String(ix.name));
    if (it == present.constEnd() || *it != ix.sql) out.push_back(std::move(ix));
  }
  return out;
}

bool hasFormerIndexes(Database& db) {
  for (const char* name : kFormerIndexes) {
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?"));
    st.bind(1, QLatin1String(name));
    if (st.step()) return true;
  }
  return false;
}

// `done` hears the share of the indexes made before each one and after it. Another program's lock
// that the operator gave up waiting for is thrown; any other failure leaves that index out.
void ensureIndexes(Database& db, const std::function<void(double, double)>& done) {
  for (const char* name : kFormerIndexes) db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name));
  const std::vector<IndexStatement> missing = indexesToMake(db);
  for (size_t i = 0; i < missing.size(); ++i) {
    if (done) done(double(i) / double(missing.size()), double(i + 1) / double(missing.size()));
    try {
      Transaction t(db);
      db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(missing[i].name));
      db.exec(missing[i].sql);
      t.commit();
    } catch (const DbError& e) {
      // A file without Tabla1, a table lacking a column of it, or a read-only file works without it.
      if (e.number() == kErrBusy) throw;
    }
  }
}

// Told once per start when a table could not be brought to the current form.
void tellRebuildFailed(const QString& reason) {
  platform::MsgBox(QStringLiteral("No se pudo actualizar la base de datos\r\n") + DatabasePath() +
                       QStringLiteral("\r\n\r\n") + reason +
                       QStringLiteral("\r\n\r\nEl log sigue funcionando como hasta ahora; se intentará de nuevo "
                                      "al volver a abrir el programa."),
                   platform::vbExclamation);
}

StartupProgress& startupProgress() {
  static StartupProgress p;
  return p;
}

// From this many rows on, the start-up work is shown (below it takes no noticeable time).
constexpr int64_t kRowsWorthProgress = 20000;

int64_t rows(Database& db) {
  try {
    Statement st = db.prepare(QStringLiteral("SELECT max(rowid) FROM Tabla1"));
    return st.step() ? st.integer(0) : 0;
  } catch (const DbError&) {
    return 0;
  }
}

// Shows the share done of the start-up work, also while one long statement runs (the database
// calls back every so many steps; the display then only repaints, it touches no database).
class LongWork {
 public:
  LongWork(Database& db, bool shown) : db_(db), shown_(shown && startupProgress().begin && startupProgress().step) {
    if (!shown_) return;
    startupProgress().begin();
    sqlite3_progress_handler(db_.handle(), 2000000, &LongWork::tick, this);
  }
  ~LongWork() { finish(); }
  // The share done now, and the share the current step reaches when it ends: while one long
  // statement runs, the line creeps toward it.
  void at(double share, double stepEnd = -1.0) {
    share_ = std::max(share_, std::clamp(share, 0.0, 1.0));  // never back
    stepEnd_ = std::max(share_, std::min(stepEnd, 1.0));
    show();
  }
  void finish() {
    if (!shown_) return;
    shown_ = false;
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    if (startupProgress().end) startupProgress().end();
  }

 private:
  void show() {
    if (shown_) startupProgress().step(int(share_ * 100.0));
  }
  static int tick(void* self) {
    // A program ending on a signal stops here: the statement fails and its transaction is rolled
    // back, so the file is left as it was before that step.
    if (platform::EndSignal()) return 1;
    auto* w = static_cast<LongWork*>(self);
    w->share_ += (w->stepEnd_ - w->share_) / 24.0;
    w->show();
    return 0;
  }
  Database& db_;
  bool shown_;
  double share_ = 0.0, stepEnd_ = 0.0;
};

// While the one-time work builds indexes and copies rows, the page cache is small: SQLite sorts an
// index in pieces of the cache's size, and small pieces sort much faster (they fit the processor's
// own caches) and keep memory low. The cache that pages are read through comes back after.
class SmallCacheWhileBuilding {
 public:
  explicit SmallCacheWhileBuilding(Database& db) : db_(db) {
    Statement st = db_.prepare(QStringLiteral("PRAGMA cache_size"));
    if (st.step()) before_ = st.integer(0);
    st.reset();
    db_.exec(QStringLiteral("PRAGMA cache_size=-1024"));
  }
  ~SmallCacheWhileBuilding() {
    try {
      db_.exec(QStringLiteral("PRAGMA cache_size=%1").arg(before_));
    } catch (const DbError&) {
    }
  }

 private:
  Database& db_;
  int64_t before_ = -2000;
};

// The share of the file's pages that hold nothing.
double freeShare(Database& db) {
  Statement pages = db.prepare(QStringLiteral("PRAGMA page_count"));
  Statement free = db.prepare(QStringLiteral("PRAGMA freelist_count"));
  if (!pages.step() || !free.step() || pages.integer(0) <= 0) return 0.0;
  return double(free.integer(0)) / double(pages.integer(0));
}

// VACUUM gives rows of a table without its own integer key new row numbers; a table of another
// program that may rely on them keeps the file as it is.
bool safeToCompact(Database& db) {
  QStringList tables;
  {
    Statement st = db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' AND sql NOT LIKE '%WITHOUT ROWID%' "
        "AND name<>'LogBookQsoCounts'"));  // ours, keyed by the book's name
    while (st.step()) tables << st.text(0);
  }
  for (const QString& t : tables) {
    Statement st = db.prepare(QStringLiteral("SELECT count(*), max(upper(type)) FROM pragma_table_info(?) WHERE pk>0"));
    st.bind(1, t);
    if (!st.step() || st.integer(0) != 1 || st.text(1) != QLatin1String("INTEGER")) return false;
  }
  return true;
}

}  // namespace

const QStringList& Tabla1Columns() {
  static const QStringList c = {"id",   "Modo",     "Banda",      "MyCall",     "Estacion", "Fecha",
                                "Hora", "RSE",      "RSR",        "Obs",        "Operador", "Nombre Log",
                                "Frecuencia", "MiGrid", "SuGrid", "LdA",     "Nombre_Sat", "Argento",
                                "Perfil", "SOTA",   "IOTA",       "POTA",       "MYSOTA"};
  return c;
}

const QStringList& Tabla2Columns() {
  static const QStringList c = {"id",   "Modo", "Banda", "MyCall",   "Estacion",   "Fecha",      "Hora",
                                "RSE",  "RSR",  "Obs",   "Operador", "Nombre Log", "Frecuencia", "LdA",
                                "Nombre_Sat", "Argento", "Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"};
  return c;
}

const QStringList& Tabla3Columns() {
  static const QStringList c = {"id",   "Modo",     "Banda",      "MyCall",     "Estacion", "Fecha",
                                "Hora", "RSE",      "RSR",        "Obs",        "Operador", "Nombre Log",
                                "Frecuencia", "MiGrid", "SuGrid", "LdA",     "Nombre_Sat", "Argento",
                                "Dupe", "Perfil",   "SOTA",       "IOTA",       "POTA",     "MYSOTA"};
  return c;
}

void CreateCurrentSchema(Database& db) { CreateMissingTables(db); }

void CreateMissingTables(Database& db) {
  Transaction t(db);
  const std::pair<const char*, const QStringList*> tables[] = {
      {"Tabla1", &Tabla1Columns()}, {"Tabla2", &Tabla2Columns()}, {"Tabla3", &Tabla3Columns()}};
  for (const auto& [name, cols] : tables)
    if (!db.hasTable(QLatin1String(name))) db.exec(CreateTableSql(QLatin1String(name), *cols));
  for (const IndexStatement& ix : indexesToMake(db)) {
    try {
      db.exec(ix.sql);
    } catch (const DbError& e) {
      // A table of the file lacking a column of our index (or an index of another form under our
      // name): put right by the start-up check.
      if (e.number() == kErrBusy) throw;
    }
  }
  t.commit();
}

bool HasDayIndex(Database& db) {
  for (const IndexStatement& ix : indexStatements()) {
    if (qstrcmp(ix.name, "ix_tabla1_log_day") != 0) continue;
    Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name=?"));
    st.bind(1, QLatin1String(ix.name));
    return st.step() && st.text(0) == ix.sql;
  }
  return false;
}

bool IsOwnIndexName(const QString& name) {
  for (const IndexStatement& ix : indexStatements())
    if (name.compare(QLatin1String(ix.name), Qt::CaseInsensitive) == 0) return true;
  for (const char* former : kFormerIndexes)
    if (name.compare(QLatin1String(former), Qt::CaseInsensitive) == 0) return true;
  return false;
}

namespace {

// Adds the five later columns where they are missing. A step that fails (the column exists, the
// table is missing) is skipped; another program's lock the operator gave up waiting for is thrown.
void addLaterColumns(Database& db) {
  // Same order as the columns were introduced: Perfil on every table first, then the four
  // references table by table, so each table ends with Perfil, SOTA, IOTA, POTA, MYSOTA.
  QList<QPair<QString, QString>> steps;
  for (const char* t : {"Tabla1", "Tabla2", "Tabla3"}) steps.append({QLatin1String(t), QStringLiteral("Perfil")});
  for (const char* t : {"Tabla1", "Tabla2", "Tabla3"})
    for (const char* c : {"SOTA", "IOTA", "POTA", "MYSOTA"}) steps.append({QLatin1String(t), QLatin1String(c)});
  for (const auto& [table, column] : steps) {
    try {
      db.exec(QStringLiteral("ALTER TABLE %1 ADD [%2] char(25) COLLATE NOCASE").arg(table, column));
    } catch (const DbError& e) {
      if (e.number() == kErrBusy) throw;
    }
  }
}

bool lacksLaterColumns(Database& db) {
  for (const char* t : {"Tabla1", "Tabla2", "Tabla3"}) {
    const QStringList cols = db.columns(QLatin1String(t));
    if (cols.isEmpty()) continue;
    for (const QString& c : kAdded)
      if (!cols.contains(c, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// The books whose kept count differs from their rows (none: every count right): trusted at once
// when the file shows no write since the program stamped it at its last close, otherwise compared
// with the rows. Nothing when they could not be compared.
std::optional<QHash<QString, int64_t>> countDifferences(Database& db) {
  if (QsoCountsUnchangedSinceStamp(db)) return QHash<QString, int64_t>();
  try {
    return QsoCountDifferences(db);
  } catch (const DbError& e) {
    if (e.number() == kErrBusy) throw;
    return std::nullopt;  // a Tabla1 without the columns counted: made again below, or counted from the rows
  }
}

// The whole start-up check; another program's lock that the operator gave up waiting for is
// thrown at once, so that it is asked about once.
void bringUpToDate(Database& db) {
  // Read the tables' metadata, so an older file is upgraded whether it holds rows or not.
  if (lacksLaterColumns(db)) addLaterColumns(db);
  // A file made before text compared without regard to case gets the comparison of a new one,
  // so "LOG INICIAL" is "Log inicial" and a search for "lu1aa" finds LU1AA. Done once per file.
  const std::pair<const char*, const QStringList*> tables[] = {
      {"Tabla1", &Tabla1Columns()}, {"Tabla2", &Tabla2Columns()}, {"Tabla3", &Tabla3Columns()}};
  std::vector<std::pair<QString, const QStringList*>> rebuilds;
  for (const auto& [name, cols] : tables) {
    const QString table = QLatin1String(name);
    if (db.hasTable(table) && !ComparesWithoutCase(db, table, *cols)) rebuilds.emplace_back(table, cols);
  }
  const bool hasMain = db.hasTable(QStringLiteral("Tabla1"));
  // The counts follow the rows when the count table and its triggers are the program's and either
  // nobody wrote the file since the program left it, or the counts match the rows: another
  // program's writes may have passed the triggers (a replace over an existing id, a bulk load with
  // the triggers set aside and put back).
  std::optional<QHash<QString, int64_t>> differences;
  if (hasMain && QsoCountTableIsRight(db)) differences = countDifferences(db);
  const bool countsRight = !hasMain || (differences && differences->isEmpty());
  if (rebuilds.empty() && indexesToMake(db).empty() && !hasFormerIndexes(db) && countsRight) {
    if (hasMain) {
      NoteQsoCountsRight(db);
      NoteQsoCountsCompared(db, {});
    }
    return;
  }

  // A program ending on a signal starts no long work; the next start does it.
  if (platform::EndSignal()) return;
  SmallCacheWhileBuilding smallCache(db);
  // Long work on a large log: the operator sees the progress line while it runs.
  LongWork work(db, rows(db) >= kRowsWorthProgress);
  const double rebuildShare = rebuilds.empty() ? 0.0 : 0.45;
  QStringList failures;
  for (size_t i = 0; i < rebuilds.size(); ++i) {
    const auto& [table, cols] = rebuilds[i];
    const double start = rebuildShare * double(i) / double(rebuilds.size());
    const double width = rebuildShare / double(rebuilds.size());
    try {
      const QString notKept =
          RebuildWithoutCase(db, table, *cols, [&](double f) { work.at(start + width * f, start + width); });
      if (!notKept.isEmpty()) failures << notKept;
    } catch (const DbError& e) {
      // Nothing changed; the file keeps working as it is and the next start tries again. A file
      // that cannot be written at all (read-only) says so when a QSO is stored.
      if (e.number() == kErrBusy) throw;
      if (e.number() != kErrReadOnly) failures << e.message();
    }
  }
  // The rebuilt table's old pages stay in the file as free space: given back when they are a
  // good share of it, before our indexes are made, so the compaction copies no index of ours
  // (compacting for a little would cost another long wait).
  if (freeShare(db) >= 0.2 && safeToCompact(db)) {
    work.at(rebuildShare, rebuildShare + 0.1);
    try {
      db.exec(QStringLiteral("VACUUM"));
    } catch (const DbError& e) {
      if (e.number() == kErrBusy) throw;
      // No room for the compacted copy: the file stays larger, nothing else changes.
    }
  }
  const double indexesFrom = rebuildShare + 0.1;
  ensureIndexes(db, [&](double from, double to) {
    work.at(indexesFrom + (0.9 - indexesFrom) * from, indexesFrom + (0.9 - indexesFrom) * to);
  });
  // The count table and its triggers: made again from the rows when another program dropped or
  // changed any of them (a Tabla1 rebuilt the usual way has lost its triggers), so the counts
  // agree with the rows from here on.
  bool rebuilt = false;
  if (db.hasTable(QStringLiteral("Tabla1")) && (!countsRight || !QsoCountTableIsRight(db))) {
    work.at(0.9, 1.0);
    try {
      RebuildQsoCountTable(db);
      rebuilt = true;
    } catch (const DbError& e) {
      if (e.number() == kErrBusy) throw;
      // Read-only, or a Tabla1 without the columns counted: the counts are taken from the rows.
    }
    ForgetQsoCounts();
  }
  work.at(1.0);
  work.finish();
  if (db.hasTable(QStringLiteral("Tabla1")) && QsoCountTableIsRight(db)) {
    if (countsRight || rebuilt) {
      NoteQsoCountsRight(db);
      NoteQsoCountsCompared(db, {});
    } else if (differences) {
      // Found wrong and not stored right (a read-only file): held in memory for the session, and
      // never stamped as right.
      NoteQsoCountsCompared(db, *differences);
    }
  }
  if (!failures.isEmpty()) tellRebuildFailed(failures.join(QStringLiteral("\r\n\r\n")));
}

}  // namespace

void UpgradeSchema() {
  try {
    addLaterColumns(Db());
  } catch (const DbError& e) {
    // A file that cannot be opened stays as it is; one another program keeps closed is told.
    if (e.number() == kErrBusy) tellRebuildFailed(e.message());
  } catch (...) {
  }
}

void SetStartupProgress(StartupProgress progress) { startupProgress() = std::move(progress); }

void EnsureSchemaUpToDate() {
  Database& db = Db();  // failure to open goes to the caller
  try {
    bringUpToDate(db);
  } catch (const DbError& e) {
    // The operator gave up waiting for another program: asked once, told once; the log goes on
    // as it is and the next start tries again.
    if (e.number() != kErrBusy) throw;
    tellRebuildFailed(e.message());
  }
}

int64_t AddLogHeaderRow(const QString& logName) {
  Database& db = Db();
  Statement st = db.prepare(QStringLiteral("INSERT INTO Tabla1([Nombre Log]) VALUES (?)"));
  st.bind(1, logName);
  st.run();
  return db.lastInsertId();
}

}  // namespace store
