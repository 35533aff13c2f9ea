#include "store/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/dialogs.h"

namespace store {
namespace {

const QStringList kAdded = {QStringLiteral("Perfil"), QStringLiteral("SOTA"), QStringLiteral("IOTA"),
                            QStringLiteral("POTA"), QStringLiteral("MYSOTA")};

QString createTable(const QString& name, const QStringList& cols, const QStringList& more = {}) {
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
       QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla1_log_day ON Tabla1([Nombre Log], %1, [Hora]) WHERE [Modo]<>''")
           .arg(DateKeySql())},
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

// Drops a day index built on another date key than today's (an older one, ix_tabla1_log_date,
// read "5/7/2024" wrongly); ensureIndexes then builds it again.
void dropOutdatedDayIndex(Database& db) {
  try {
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_tabla1_log_date"));
    Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name='ix_tabla1_log_day'"));
    if (st.step() && !st.text(0).contains(DateKeySql())) {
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

void ensureIndexes(Database& db, const std::function<void(double)>& done) {
  const std::vector<IndexStatement> missing = missingIndexes(db);
  for (size_t i = 0; i < missing.size(); ++i) {
    if (done) done(double(i) / double(missing.size()));
    try {
      db.exec(missing[i].sql);
    } catch (const DbError&) {
      // A file without Tabla1 (or read-only) works without our indexes.
    }
  }
}

// True when every text column of the table compares without regard to case, as in a new file.
bool comparesWithoutCase(Database& db, const QString& table, const QStringList& cols) {
  const QByteArray t = table.toUtf8();
  for (const QString& c : cols) {
    if (c == QLatin1String("id")) continue;
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db.handle(), "main", t.constData(), c.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK)
      continue;  // a column this file lacks
    if (!collation || qstricmp(collation, "NOCASE") != 0) return false;
  }
  return true;
}

QString quoted(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// What a table holds beyond the program's own columns, for the rebuild to carry across.
struct OwnAdditions {
  QStringList columnNames;  // quoted, in the table's order
  QStringList definitions;  // column definitions, then UNIQUE constraints
};

// The columns (and unique constraints) another program added to a table, each with its
// declaration. nullopt when the table holds what a rebuild cannot carry faithfully (a generated
// column, a key other than id, a foreign key): such a table is left as it is.
std::optional<OwnAdditions> additionsOf(Database& db, const QString& table, const QStringList& known) {
  OwnAdditions out;
  const QByteArray t = table.toUtf8();
  Statement st = db.prepare(
      QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)"));
  st.bind(1, table);
  while (st.step()) {
    const QString name = st.text(0);
    if (st.integer(5) != 0) return std::nullopt;
    if (st.integer(4) != 0 && name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) return std::nullopt;
    if (known.contains(name, Qt::CaseInsensitive)) continue;
    QString def = quoted(name);
    if (!st.text(1).isEmpty()) def += QLatin1Char(' ') + st.text(1);
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db.handle(), "main", t.constData(), name.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation && qstricmp(collation, "BINARY") != 0)
      def += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
    if (st.integer(2) != 0) def += QStringLiteral(" NOT NULL");
    if (!st.isNull(3)) def += QStringLiteral(" DEFAULT ") + st.text(3);
    out.columnNames << quoted(name);
    out.definitions << def;
  }
  if (db.prepare(QStringLiteral("SELECT 1 FROM pragma_foreign_key_list(?)")).bind(1, table).step()) return std::nullopt;
  // UNIQUE constraints of the table itself (their indexes have no statement of their own).
  Statement ix = db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin='u'"));
  ix.bind(1, table);
  while (ix.step()) {
    QStringList cols;
    Statement info = db.prepare(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
    info.bind(1, ix.text(0));
    while (info.step()) cols << quoted(info.text(0));
    if (!cols.isEmpty()) out.definitions << QStringLiteral("UNIQUE(%1)").arg(cols.join(QLatin1Char(',')));
  }
  return out;
}

// The statements of a table's own indexes and triggers (dropped with the table), except our own
// indexes, which are made afresh after.
QStringList indexesAndTriggersOf(Database& db, const QString& table) {
  QStringList out;
  Statement st = db.prepare(QStringLiteral(
      "SELECT name, sql FROM sqlite_master WHERE type IN ('index','trigger') AND tbl_name=? COLLATE NOCASE "
      "AND sql IS NOT NULL ORDER BY type, rowid"));
  st.bind(1, table);
  while (st.step())
    if (!st.text(0).startsWith(QLatin1String("ix_tabla"))) out << st.text(1);
  return out;
}

// Names of the file's views that can be read now: they must still be readable after a rebuild.
QStringList readableViews(Database& db) {
  QStringList names, out;
  {
    Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    while (st.step()) names << st.text(0);
  }
  for (const QString& v : names) {
    try {
      db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(v)));
      out << v;
    } catch (const DbError&) {
      // A view that was broken before is no concern of the rebuild.
    }
  }
  return out;
}

// A name for the new table that no object of the file has.
QString freshName(Database& db, const QString& table) {
  for (int n = 0;; ++n) {
    const QString name = table + QStringLiteral("_nuevo") + (n ? QString::number(n) : QString());
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE"));
    st.bind(1, name);
    if (!st.step()) return name;
  }
}

// Renaming the new table to the old name leaves every view and trigger that names the table as
// it is (the modern rename checks and rewrites them, and fails on a view of the dropped table).
class LegacyRename {
 public:
  explicit LegacyRename(Database& db) : db_(db) { db_.exec(QStringLiteral("PRAGMA legacy_alter_table=ON")); }
  ~LegacyRename() {
    try {
      db_.exec(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    } catch (const DbError&) {
    }
  }

 private:
  Database& db_;
};

// Rebuilds a table of an older file in its current form (SQLite cannot change a column's
// collation in place): same rows, same ids, same next id; the columns, indexes, triggers and
// unique constraints another program added come along, and the file's views keep working. All
// or nothing. False when the table holds what a rebuild cannot carry (it is left as it is).
bool rebuildWithoutCase(Database& db, const QString& table, const QStringList& cols,
                        const std::function<void(double)>& done) {
  const std::optional<OwnAdditions> additions = additionsOf(db, table, cols);
  if (!additions) return false;
  const QStringList present = db.columns(table);
  QStringList common;
  for (const QString& c : cols)
    if (present.contains(c, Qt::CaseInsensitive)) common << QLatin1Char('[') + c + QLatin1Char(']');
  common << additions->columnNames;
  const QString list = common.join(QLatin1Char(','));
  Transaction t(db);
  const QString fresh = freshName(db, table);
  std::optional<int64_t> seq;
  {
    Statement st = db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"));
    st.bind(1, table);
    if (st.step()) seq = st.integer(0);
  }
  const QStringList views = readableViews(db);
  const QStringList dependents = indexesAndTriggersOf(db, table);
  db.exec(createTable(fresh, cols, additions->definitions));
  // Copied in slices of rows, so that the share done can be shown.
  {
    constexpr int64_t kSlice = 50000;
    int64_t total = 0;
    {
      Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
      if (st.step()) total = st.integer(0);
    }
    Statement next = db.prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid>=? ORDER BY rowid LIMIT 1 OFFSET %2").arg(table).arg(kSlice));
    Statement slice = db.prepare(
        QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3 WHERE rowid>=? AND rowid<?").arg(fresh, list, table));
    Statement rest = db.prepare(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3 WHERE rowid>=?").arg(fresh, list, table));
    int64_t from = std::numeric_limits<int64_t>::min();
    for (int64_t copied = 0;; copied += kSlice) {
      if (done) done(total > 0 ? double(copied) / double(total) : 0.0);
      next.reset();
      next.bind(1, from);
      if (!next.step()) {
        rest.bind(1, from);
        rest.run();
        break;
      }
      const int64_t end = next.integer(0);
      next.reset();
      slice.reset();
      slice.bind(1, from);
      slice.bind(2, end);
      slice.run();
      from = end;
    }
  }
  db.exec(QStringLiteral("DROP TABLE ") + table);
  {
    LegacyRename legacy(db);
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, table));
  }
  for (const QString& sql : dependents) db.exec(sql);
  for (const QString& v : views) db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(v)));
  if (seq) {
    Statement del = db.prepare(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"));
    del.bind(1, table);
    del.run();
    Statement ins = db.prepare(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)"));
    ins.bind(1, table);
    ins.bind(2, *seq);
    ins.run();
  }
  t.commit();
  return true;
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
  void at(double share) {
    percent_ = std::clamp(int(share * 100.0), 0, 100);
    if (shown_) startupProgress().step(percent_);
  }
  void finish() {
    if (!shown_) return;
    shown_ = false;
    sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    if (startupProgress().end) startupProgress().end();
  }

 private:
  static int tick(void* self) {
    auto* w = static_cast<LongWork*>(self);
    startupProgress().step(w->percent_);
    return 0;
  }
  Database& db_;
  bool shown_;
  int percent_ = 0;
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
    if (!db.hasTable(QLatin1String(name))) db.exec(createTable(QLatin1String(name), *cols));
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
      } catch (const DbError&) {
        // The column exists already, or the table is missing: nothing to do.
      }
    }
  } catch (...) {
    // A file that cannot be opened stays as it is.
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
    if (db.hasTable(table) && !comparesWithoutCase(db, table, *cols)) rebuilds.emplace_back(table, cols);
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
      rebuildWithoutCase(db, table, *cols, [&](double f) { work.at(start + width * f); });
    } catch (const DbError& e) {
      // Nothing changed; the file keeps working as it is and the next start tries again. A file
      // that cannot be written at all (read-only) says so when a QSO is stored.
      if (e.number() != kErrReadOnly && failure.isEmpty()) failure = e.message();
    }
  }
  ensureIndexes(db, [&](double f) { work.at(rebuildShare + (0.9 - rebuildShare) * f); });
  // The rebuilt table's old pages stay in the file as free space: given back when they are a
  // good share of it (what the new indexes take is no waste, and compacting for a little would
  // cost another long wait).
  if (freeShare(db) >= 0.25 && safeToCompact(db)) {
    work.at(0.9);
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
