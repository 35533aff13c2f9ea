#include "store/schema.h"

#include <sqlite3.h>

#include <optional>

namespace store {
namespace {

const QStringList kAdded = {QStringLiteral("Perfil"), QStringLiteral("SOTA"), QStringLiteral("IOTA"),
                            QStringLiteral("POTA"), QStringLiteral("MYSOTA")};

QString createTable(const QString& name, const QStringList& cols) {
  QStringList defs;
  for (const QString& c : cols) {
    if (c == QLatin1String("id"))
      defs << QStringLiteral("[id] INTEGER PRIMARY KEY AUTOINCREMENT");
    else if (kAdded.contains(c))
      defs << QStringLiteral("[%1] char(25) COLLATE NOCASE").arg(c);
    else
      defs << QStringLiteral("[%1] TEXT COLLATE NOCASE").arg(c);
  }
  return QStringLiteral("CREATE TABLE %1 (%2);").arg(name, defs.join(QStringLiteral(", ")));
}

// Our indexes: paging and date order per log book, and the per-callsign lookups (grid,
// duplicates, worked-before).
QStringList indexStatements() {
  return {
      // QSOs only (header rows have no mode); the id that every index ends with breaks ties, so
      // pages are read newest first straight from it.
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla1_log_day ON Tabla1([Nombre Log], %1, %2) WHERE [Modo]<>''")
          .arg(DateKeySql(), TimeKeySql()),
      QStringLiteral(
          "CREATE INDEX IF NOT EXISTS ix_tabla1_log_call ON Tabla1([Nombre Log], [Estacion], [Modo], [Banda], [MyCall])"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla1_call ON Tabla1([Estacion])"),
      // Contest logs: the worked-before check on every keystroke and the next serial of a mode.
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla2_station ON Tabla2([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora])"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla2_mode_time ON Tabla2([Nombre Log], [Modo], [Fecha], [Hora])"),
      // The highest serial sent in a mode (the number, not the text, orders it).
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tabla2_mode_serial ON Tabla2([Nombre Log], [Modo], "
                     "CAST([RSE] AS INTEGER) COLLATE BINARY)"),
  };
}

void ensureIndexes(Database& db) {
  // The day index is only of use with today's date and time keys; an older one (ix_tabla1_log_date
  // read "5/7/2024" wrongly, and times were once ordered as text) gives way.
  try {
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_tabla1_log_date"));
    Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name='ix_tabla1_log_day'"));
    if (st.step() && !(st.text(0).contains(DateKeySql()) && st.text(0).contains(TimeKeySql()))) {
      st.reset();
      db.exec(QStringLiteral("DROP INDEX ix_tabla1_log_day"));
    }
  } catch (const DbError&) {
  }
  for (const QString& sql : indexStatements()) {
    try {
      db.exec(sql);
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

// Rebuilds a table of an older file in its current form (SQLite cannot change a column's
// collation in place): same rows, same ids, same next id, same triggers. All or nothing.
void rebuildWithoutCase(Database& db, const QString& table, const QStringList& cols) {
  const QStringList present = db.columns(table);
  QStringList common;
  for (const QString& c : cols)
    if (present.contains(c, Qt::CaseInsensitive)) common << QLatin1Char('[') + c + QLatin1Char(']');
  const QString list = common.join(QLatin1Char(','));
  const QString fresh = table + QStringLiteral("_nuevo");
  Transaction t(db);
  std::optional<int64_t> seq;
  {
    Statement st = db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"));
    st.bind(1, table);
    if (st.step()) seq = st.integer(0);
  }
  // Triggers go with the dropped table (the per-log-book QSO counts keep theirs): made again after.
  QStringList triggers;
  {
    Statement st = db.prepare(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='trigger' AND tbl_name=? AND sql IS NOT NULL"));
    st.bind(1, table);
    while (st.step()) triggers << st.text(0);
  }
  db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + fresh);
  db.exec(createTable(fresh, cols));
  db.exec(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3").arg(fresh, list, table));
  db.exec(QStringLiteral("DROP TABLE ") + table);
  db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, table));
  for (const QString& sql : triggers) db.exec(sql);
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

void CreateCurrentSchema(Database& db) {
  Transaction t(db);
  db.exec(createTable(QStringLiteral("Tabla1"), Tabla1Columns()));
  db.exec(createTable(QStringLiteral("Tabla2"), Tabla2Columns()));
  db.exec(createTable(QStringLiteral("Tabla3"), Tabla3Columns()));
  for (const QString& sql : indexStatements()) db.exec(sql);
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
  for (const auto& [name, cols] : tables) {
    const QString table = QLatin1String(name);
    try {
      if (db.hasTable(table) && !comparesWithoutCase(db, table, *cols)) rebuildWithoutCase(db, table, *cols);
    } catch (const DbError&) {
      // A file that cannot be written (read-only) keeps working as it is; the next start retries.
    }
  }
  ensureIndexes(Db());
}

int64_t AddLogHeaderRow(const QString& logName) {
  Database& db = Db();
  Statement st = db.prepare(QStringLiteral("INSERT INTO Tabla1([Nombre Log]) VALUES (?)"));
  st.bind(1, logName);
  st.run();
  return db.lastInsertId();
}

}  // namespace store
