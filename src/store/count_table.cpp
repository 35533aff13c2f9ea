#include "store/count_table.h"

#include <array>

namespace store {
namespace {

struct Object {
  const char* type;
  const char* name;
  const char* sql;  // exactly as the schema keeps it
};

const std::array<Object, 4> kObjects = {{
    {"table", "LogBookQsoCounts",
     "CREATE TABLE LogBookQsoCounts([Nombre Log] TEXT PRIMARY KEY COLLATE NOCASE, n INTEGER NOT NULL)"},
    {"trigger", "tr_tabla1_count_insert",
     "CREATE TRIGGER tr_tabla1_count_insert AFTER INSERT ON Tabla1 "
     "WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
     "INSERT INTO LogBookQsoCounts([Nombre Log], n) VALUES (NEW.[Nombre Log], 1) "
     "ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END"},
    {"trigger", "tr_tabla1_count_delete",
     "CREATE TRIGGER tr_tabla1_count_delete AFTER DELETE ON Tabla1 "
     "WHEN OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL BEGIN "
     "UPDATE LogBookQsoCounts SET n = n - 1 WHERE [Nombre Log] = OLD.[Nombre Log]; END"},
    {"trigger", "tr_tabla1_count_update",
     "CREATE TRIGGER tr_tabla1_count_update AFTER UPDATE OF [Nombre Log], [Modo] ON Tabla1 BEGIN "
     "UPDATE LogBookQsoCounts SET n = n - 1 "
     "WHERE OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL AND [Nombre Log] = OLD.[Nombre Log]; "
     "INSERT INTO LogBookQsoCounts([Nombre Log], n) SELECT NEW.[Nombre Log], 1 "
     "WHERE NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL "
     "ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END"},
}};

QString namesList() {
  QStringList names;
  for (const Object& o : kObjects) names << QLatin1Char('\'') + QLatin1String(o.name) + QLatin1Char('\'');
  return names.join(QLatin1Char(','));
}

}  // namespace

bool QsoCountTableIsRight(Database& db) {
  Statement st = db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name IN (%1) "
                                           "COLLATE NOCASE")
                                .arg(namesList()));
  size_t right = 0, seen = 0;
  while (st.step()) {
    ++seen;
    for (const Object& o : kObjects) {
      if (st.text(1) != QLatin1String(o.name)) continue;
      const bool onTable = o.type == QLatin1String("table") || st.text(2) == QLatin1String("Tabla1");
      if (st.text(0) == QLatin1String(o.type) && onTable && st.text(3) == QLatin1String(o.sql)) ++right;
    }
  }
  return seen == kObjects.size() && right == kObjects.size();
}

void RebuildQsoCountTable(Database& db) {
  db.exec(QStringLiteral("SAVEPOINT count_table"));
  try {
    // The count table (or a view another program left under its name) and the triggers go; they
    // are made again from the rows.
    bool view = false;
    {
      Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='view' AND name=? COLLATE NOCASE"));
      st.bind(1, QLatin1String(kObjects[0].name));
      view = st.step();
    }
    for (size_t i = 1; i < kObjects.size(); ++i)
      db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(kObjects[i].name));
    db.exec(view ? QStringLiteral("DROP VIEW IF EXISTS LogBookQsoCounts") : QStringLiteral("DROP TABLE IF EXISTS LogBookQsoCounts"));
    db.exec(QLatin1String(kObjects[0].sql));
    db.exec(QStringLiteral(
        "INSERT INTO LogBookQsoCounts([Nombre Log], n) SELECT [Nombre Log], COUNT(*) FROM Tabla1 "
        "WHERE [Modo]<>'' AND [Nombre Log] IS NOT NULL GROUP BY [Nombre Log]"));
    for (size_t i = 1; i < kObjects.size(); ++i) db.exec(QLatin1String(kObjects[i].sql));
    db.exec(QStringLiteral("RELEASE count_table"));
  } catch (...) {
    try {
      db.exec(QStringLiteral("ROLLBACK TO count_table; RELEASE count_table"));
    } catch (...) {
    }
    throw;
  }
}

}  // namespace store
