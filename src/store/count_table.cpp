#include "store/count_table.h"

#include <sqlite3.h>

#include <QFile>
#include <array>
#include <optional>

#include "store/log_pages.h"
#include "store/qso_counts.h"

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

// The stamp of the last close: the file's change counter as the stamping write left it.
constexpr char kStampSql[] = "CREATE TABLE IF NOT EXISTS LogBookQsoCountsStamp(id INTEGER PRIMARY KEY, counter INTEGER NOT NULL)";

// The change counter of the file's header, which every committed write of any program moves; none
// for a file in write-ahead-log mode (whose writes leave it as it is) or one that cannot be read.
std::optional<int64_t> changeCounter(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray h = f.read(28);
  if (h.size() < 28 || !h.startsWith("SQLite format 3") || h[18] == 2 || h[19] == 2) return std::nullopt;
  const auto b = [&](int i) { return int64_t(static_cast<unsigned char>(h[i])); };
  return (b(24) << 24) | (b(25) << 16) | (b(26) << 8) | b(27);
}

std::optional<int64_t> storedStamp(Database& db) {
  try {
    Statement st = db.prepare(QStringLiteral("SELECT counter FROM LogBookQsoCountsStamp WHERE id=1"));
    if (st.step() && !st.isNull(0)) return st.integer(0);
  } catch (const DbError&) {
  }
  return std::nullopt;
}

int64_t dataVersion(Database& db) {
  Statement st = db.prepare(QStringLiteral("PRAGMA data_version"));
  return st.step() ? st.integer(0) : -1;
}

// Counts known right on a connection, and its data version then (others' writes move it).
struct KnownRight {
  uint64_t connection = 0;
  int64_t dataVersion = -1;
};
KnownRight& knownRight() {
  static KnownRight k;
  return k;
}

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

QHash<QString, int64_t> QsoCountDifferences(Database& db) {
  // One pass over an index of the QSOs, book by book as the database tells them apart, and the
  // kept counts (a row a book), in one statement: one moment of the file.
  QHash<QString, int64_t> difference;
  Statement st = db.prepare(QStringLiteral(
      "SELECT [Nombre Log], COUNT(*) FROM Tabla1 WHERE [Modo]<>'' AND [Nombre Log] IS NOT NULL "
      "GROUP BY [Nombre Log] COLLATE NOCASE UNION ALL SELECT [Nombre Log], -n FROM LogBookQsoCounts"));
  while (st.step()) difference[QsoCountKey(st.text(0))] += st.integer(1);
  difference.removeIf([](const QHash<QString, int64_t>::iterator& it) { return it.value() == 0; });
  return difference;
}

bool QsoCountsMatchRows(Database& db) { return QsoCountDifferences(db).isEmpty(); }

bool QsoCountsUnchangedSinceStamp(Database& db) {
  const std::optional<int64_t> now = changeCounter(db.path());
  if (!now) return false;
  const std::optional<int64_t> stamp = storedStamp(db);
  return stamp && *stamp == *now;
}

namespace {

// One statement on the connection without asking the operator about another program's lock (the
// connection's own short wait applies): the stamp is worth no question.
bool quietly(sqlite3* h, const char* sql, std::optional<int64_t> value = std::nullopt) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  if (value) sqlite3_bind_int64(st, 1, *value);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Stamps the file with the change counter its stamping write leaves, when the counts are known
// right on this connection and nobody else wrote since.
void stamp(Database& db) {
  const KnownRight k = knownRight();
  sqlite3* h = db.handle();
  if (k.connection != db.serial() || dataVersion(db) != k.dataVersion || !sqlite3_get_autocommit(h)) return;
  const std::optional<int64_t> before = changeCounter(db.path());
  if (!before || storedStamp(db) == before || !QsoCountTableIsRight(db)) return;
  const int64_t after = (*before + 1) & 0xffffffff;
  if (!quietly(h, "BEGIN IMMEDIATE")) return;
  if (!quietly(h, kStampSql) ||
      !quietly(h, "INSERT OR REPLACE INTO LogBookQsoCountsStamp(id, counter) VALUES (1, ?)", after) ||
      !quietly(h, "COMMIT")) {
    quietly(h, "ROLLBACK");
    return;
  }
  // Anything else that wrote in between, or a counter moved otherwise: no stamp.
  if (changeCounter(db.path()) != std::optional<int64_t>(after)) quietly(h, "DELETE FROM LogBookQsoCountsStamp");
}

}  // namespace

void NoteQsoCountsRight(Database& db) {
  knownRight() = {db.serial(), dataVersion(db)};
  // Stamped at once: a program that ends without closing (a crash, a kill) still leaves a stamp,
  // and the next start does not compare the counts again.
  try {
    stamp(db);
  } catch (...) {
  }
}

void StampQsoCountsAtClose(Database& db) {
  try {
    stamp(db);
  } catch (...) {
  }
  knownRight() = {};
}

bool RepairCountTableAfterFailedWrite(sqlite3* handle) {
  static bool repairing = false;
  Database* db = OpenDbOrNull();
  if (repairing || !db || db->handle() != handle) return false;
  repairing = true;
  bool repaired = false;
  try {
    if (db->hasTable(QStringLiteral("Tabla1")) && !QsoCountTableIsRight(*db)) {
      RebuildQsoCountTable(*db);
      ForgetQsoCounts();
      repaired = true;
    }
  } catch (...) {
  }
  repairing = false;
  return repaired;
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
