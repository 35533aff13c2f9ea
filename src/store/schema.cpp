#include "store/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/dialogs.h"
#include "store/table_rebuild.h"

namespace store {
namespace {

const QStringList kAdded = {QStringLiteral("Perfil"), QStringLiteral("SOTA"), QStringLiteral("IOTA"),
                            QStringLiteral("POTA"), QStringLiteral("MYSOTA")};

}  // namespace

QString CreateTableSql(const QString& name, const QStringList& cols, const QStringList& more) {
  QStringList defs;
  for (const QString& c : cols) {
    if (c == QLatin1String("id"))
      defs << QStringLiteral("[id] INTEGER PRIMARY KEY AUTOINCREMENT");
    else if (kAdded.contains(c))
      defs << QStringLiteral("[%1] char(25) COLLATE NOCASE").arg(c);
    else
      defs << QStringLiteral("[%1] TEXT COLLATE NOCASE").arg(c);
  }
  defs << more;
  return QStringLiteral("CREATE TABLE %1 (%2);").arg(name, defs.join(QStringLiteral(", ")));
}

namespace {

struct IndexStatement {
  const char* name;
  QString sql;
};

// Our indexes: paging and date order per log book, and the per-callsign lookups (grid,
// duplicates, worked-before).
std::vector<IndexStatement> indexStatements() {
  return {
      // QSOs only (header rows have no mode); the id that every index ends with breaks ties, so
      // pages are read newest first straight from it.
      {"ix_tabla1_log_day",
       QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla1_log_day ON Tabla1([Nombre Log], %1, %2) WHERE [Modo]<>''")
           .arg(DateKeySql(), TimeKeySql())},
      {"ix_tabla1_log_call",
       QStringLiteral(
           "CREATE INDEX IF NOT EXISTS ix_tabla1_log_call ON Tabla1([Nombre Log], [Estacion], [Modo], [Banda], [MyCall])")},
      {"ix_tabla1_call", QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla1_call ON Tabla1([Estacion])")},
      // Contest logs: the worked-before check on every keystroke and the next serial of a mode.
      {"ix_tabla2_station",
       QStringLiteral(
           "CREATE INDEX IF NOT EXISTS ix_tabla2_station ON Tabla2([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora])")},
      {"ix_tabla2_mode_time",
       QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla2_mode_time ON Tabla2([Nombre Log], [Modo], [Fecha], [Hora])")},
      // The highest serial sent in a mode (the number, not the text, orders it).
      {"ix_tabla2_mode_serial", QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla2_mode_serial ON Tabla2([Nombre Log], [Modo], "
                                               "CAST([RSE] AS INTEGER) COLLATE BINARY)")},
  };
}

// Drops a day index built on other date or time keys than today's (an older one, ix_tabla1_log_date,
// read "5/7/2024" wrongly, and times were once ordered as text); ensureIndexes then builds it again.
void dropOutdatedDayIndex(Database& db) {
  try {
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_tabla1_log_date"));
    Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name='ix_tabla1_log_day'"));
    if (st.step() && !(st.text(0).contains(DateKeySql()) && st.text(0).contains(TimeKeySql()))) {
      st.reset();
      db.exec(QStringLiteral("DROP INDEX ix_tabla1_log_day"));
    }
  } catch (const DbError&) {
  }
}

// Our indexes the file lacks.
std::vector<IndexStatement> missingIndexes(Database& db) {
  QStringList present;
  {
    Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
    while (st.step()) present << st.text(0);
  }
  std::vector<IndexStatement> out;
  for (IndexStatement& ix : indexStatements())
    if (!present.contains(QLatin1String(ix.name))) out.push_back(std::move(ix));
  return out;
}

// `done` hears the share of the indexes made before each one and after it.
void ensureIndexes(Database& db, const std::function<void(double, double)>& done) {
  const std::vector<IndexStatement> missing = missingIndexes(db);
  for (size_t i = 0; i < missing.size(); ++i) {
    if (done) done(double(i) / double(missing.size()), double(i + 1) / double(missing.size()));
    try {
      db.exec(missing[i].sql);
    } catch (const DbError&) {
      // A file without Tabla1 (or read-only) works without our indexes.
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
    auto* w = static_cast<LongWork*>(self);
    w->share_ += (w->stepEnd_ - w->share_) / 24.0;
    w->show();
    return 0;
  }
  Database& db_;
  bool shown_;
  double share_ = 0.0, stepEnd_ = 0.0;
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
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' AND sql NOT LIKE '%WITHOUT ROWID%'"));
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
  for (const IndexStatement& ix : indexStatements()) {
    try {
      db.exec(ix.sql);
    } catch (const DbError& e) {
      // A table of the file lacking a column of our index: it is upgraded later, the index made then.
      if (e.number() != kErrMissingColumn) throw;
    }
  }
  t.commit();
}

void UpgradeSchema() {
  try {
    Database& db = Db();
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
        // The column exists already, or the table is missing: nothing to do. But once the operator
        // has declined to wait for another program, every step would ask again: stop, and say so.
        if (e.number() == kErrBusy) {
          tellRebuildFailed(e.message());
          return;
        }
      }
    }
  } catch (const DbError& e) {
    // A file that cannot be opened stays as it is; one another program keeps closed is told.
    if (e.number() == kErrBusy) tellRebuildFailed(e.message());
  } catch (...) {
  }
}

void SetStartupProgress(StartupProgress progress) { startupProgress() = std::move(progress); }

void EnsureSchemaUpToDate() {
  Database& db = Db();  // failure to open goes to the caller
  // Read the tables' metadata, so an older file is upgraded whether it holds rows or not.
  bool needsUpgrade = false;
  for (const char* t : {"Tabla1", "Tabla2", "Tabla3"}) {
    const QStringList cols = db.columns(QLatin1String(t));
    if (cols.isEmpty()) continue;
    for (const QString& c : kAdded)
      if (!cols.contains(c, Qt::CaseInsensitive)) needsUpgrade = true;
  }
  if (needsUpgrade) UpgradeSchema();
  // A file made before text compared without regard to case gets the comparison of a new one,
  // so "LOG INICIAL" is "Log inicial" and a search for "lu1aa" finds LU1AA. Done once per file.
  const std::pair<const char*, const QStringList*> tables[] = {
      {"Tabla1", &Tabla1Columns()}, {"Tabla2", &Tabla2Columns()}, {"Tabla3", &Tabla3Columns()}};
  std::vector<std::pair<QString, const QStringList*>> rebuilds;
  for (const auto& [name, cols] : tables) {
    const QString table = QLatin1String(name);
    if (db.hasTable(table) && !ComparesWithoutCase(db, table, *cols)) rebuilds.emplace_back(table, cols);
  }
  dropOutdatedDayIndex(db);
  const size_t missing = missingIndexes(db).size();
  if (rebuilds.empty() && missing == 0) return;

  // Long work on a large log: the operator sees the progress line while it runs.
  LongWork work(db, rows(db) >= kRowsWorthProgress);
  const double rebuildShare = rebuilds.empty() ? 0.0 : 0.55;
  QString failure;
  for (size_t i = 0; i < rebuilds.size(); ++i) {
    const auto& [table, cols] = rebuilds[i];
    const double start = rebuildShare * double(i) / double(rebuilds.size());
    const double width = rebuildShare / double(rebuilds.size());
    try {
      RebuildWithoutCase(db, table, *cols, [&](double f) { work.at(start + width * f, start + width); });
    } catch (const DbError& e) {
      // Nothing changed; the file keeps working as it is and the next start tries again. A file
      // that cannot be written at all (read-only) says so when a QSO is stored.
      if (e.number() != kErrReadOnly && failure.isEmpty()) failure = e.message();
    }
  }
  ensureIndexes(db, [&](double from, double to) {
    work.at(rebuildShare + (0.9 - rebuildShare) * from, rebuildShare + (0.9 - rebuildShare) * to);
  });
  // The rebuilt table's old pages stay in the file as free space: given back when they are a
  // good share of it (what the new indexes take is no waste, and compacting for a little would
  // cost another long wait).
  if (freeShare(db) >= 0.2 && safeToCompact(db)) {
    work.at(0.9, 1.0);
    try {
      db.exec(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
      // No room for the compacted copy: the file stays larger, nothing else changes.
    }
  }
  work.at(1.0);
  work.finish();
  if (!failure.isEmpty()) tellRebuildFailed(failure);
}

int64_t AddLogHeaderRow(const QString& logName) {
  Database& db = Db();
  Statement st = db.prepare(QStringLiteral("INSERT INTO Tabla1([Nombre Log]) VALUES (?)"));
  st.bind(1, logName);
  st.run();
  return db.lastInsertId();
}

}  // namespace store
