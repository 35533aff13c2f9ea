#include "store/log_pages.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "store/database.h"

namespace store {
namespace {

// Log-book names compare without regard to ASCII letter case, as the database does.
QString countKey(const QString& name) {
  QString k = name;
  for (QChar& c : k)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  return k;
}

struct CountCache {
  QHash<QString, int64_t> counts;
  bool countTable = false;  // the connection's database keeps its counts in LogBookQsoCounts
  sqlite3* handle = nullptr;
  QString path;
  int64_t stamp = -1;  // total changes of the connection when the counts were last known right
  int64_t dataVersion = -1;  // changes committed by other connections (another program) show here
};

CountCache& cache() {
  static CountCache c;
  return c;
}

// Drops the counts when the connection changed or saw writes nobody reported.
void validate(store::Database& db) {
  CountCache& c = cache();
  const int64_t now = sqlite3_total_changes64(db.handle());
  int64_t dataVersion = -1;
  {
    store::Statement st = db.prepare(QStringLiteral("PRAGMA data_version"));
    if (st.step()) dataVersion = st.integer(0);
  }
  if (c.handle != db.handle() || c.path != db.path() || c.stamp != now || c.dataVersion != dataVersion) {
    c.counts.clear();
    c.dataVersion = dataVersion;
    if (c.handle != db.handle() || c.path != db.path()) c.countTable = db.hasTable(QStringLiteral("LogBookQsoCounts"));
    c.handle = db.handle();
    c.path = db.path();
    c.stamp = now;
  }
}

QString orderBy(bool newestFirst) {
  const QString dir = newestFirst ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  // The order of the log-book/day index, which ends with the id: ties go newest first.
  return QStringLiteral(" ORDER BY ") + store::DateKeySql() + dir + QStringLiteral(", [Hora]") + dir +
         QStringLiteral(", [id]") + dir;
}

// Rows that come after the row (?key, ?hora, ?id) in the order above; null times sort lowest.
QString afterEdge(bool newestFirst) {
  const QString key = store::DateKeySql();
  if (newestFirst)
    return QStringLiteral(" AND ") + key + QStringLiteral(" <= ?3 AND (") + key +
           QStringLiteral(" < ?3 OR [Hora] < ?4 OR ([Hora] IS NULL AND ?4 IS NOT NULL) OR ([Hora] IS ?4 AND [id] < ?5))");
  return QStringLiteral(" AND ") + key + QStringLiteral(" >= ?3 AND (") + key +
         QStringLiteral(" > ?3 OR [Hora] > ?4 OR ([Hora] IS NOT NULL AND ?4 IS NULL) OR ([Hora] IS ?4 AND [id] > ?5))");
}

// A row of the order, as far as seeking past it needs, with the number of rows of the log book
// that come at or before it in the direction it was found in. The row itself may be gone: the
// rows after it are still the rows after its place in the order.
struct Edge {
  QByteArray key, hora;  // as stored (UTF-8)
  bool horaNull = false;
  int64_t id = 0;
  int64_t upTo = 0;
};

// Every edgeStep-th row of a log book from either end, found by walking the index. Writes of
// this connection to Tabla1 are noted by temporary triggers, so a QSO stored, deleted or edited
// moves the counts of the rows it passes instead of making every row be found again; anything
// else (another connection, a change of the tables, many rows at once) drops them.
struct PageEdges {
  uint64_t connection = 0;
  QString book;
  int64_t step = 0;
  bool noted = false;      // the triggers note this connection's writes; otherwise any change drops
  bool horaNoCase = true;  // how [Hora] compares
  int64_t stamp = -1;      // total changes of the connection when last brought up to date
  int64_t dataVersion = -1, schemaVersion = -1;
  std::vector<Edge> rows[2];  // [0] newest first, [1] oldest first
};

PageEdges& edges() {
  static PageEdges e;
  return e;
}

// More noted rows than this (an import, a renamed log book) and the rows are found afresh.
constexpr int64_t kMaxNotedRows = 5000;

void bindBytes(store::Statement& st, int index, const QByteArray& b) {
  sqlite3_bind_text(st.handle(), index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void bindEdge(store::Statement& st, const Edge& e) {
  bindBytes(st, 3, e.key);
  if (e.horaNull) st.bindNull(4);
  else bindBytes(st, 4, e.hora);
  st.bind(5, e.id);
}

QByteArray bytes(const store::Statement& st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), col));
  return t ? QByteArray(t, sqlite3_column_bytes(st.handle(), col)) : QByteArray("");
}

// The key and time as the database compares them; false for values of other types, whose order
// this code does not reproduce.
bool readKey(const store::Statement& st, int keyCol, int horaCol, Edge& e) {
  const int horaType = sqlite3_column_type(st.handle(), horaCol);
  if (sqlite3_column_type(st.handle(), keyCol) != SQLITE_TEXT || (horaType != SQLITE_TEXT && horaType != SQLITE_NULL))
    return false;
  e.key = bytes(st, keyCol);
  e.horaNull = horaType == SQLITE_NULL;
  e.hora = e.horaNull ? QByteArray() : bytes(st, horaCol);
  return true;
}

// SQLite's BINARY and NOCASE collations on UTF-8 text.
int compareText(const QByteArray& a, const QByteArray& b, bool noCase) {
  const int n = int(std::min(a.size(), b.size()));
  const auto* x = reinterpret_cast<const unsigned char*>(a.constData());
  const auto* y = reinterpret_cast<const unsigned char*>(b.constData());
  if (!noCase) {
    const int r = n ? std::memcmp(x, y, size_t(n)) : 0;
    return r ? r : int(a.size() - b.size());
  }
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
  int i = 0;
  while (i < n && x[i] != 0 && lower(x[i]) == lower(y[i])) ++i;
  const int r = i < n ? lower(x[i]) - lower(y[i]) : 0;
  return r ? r : int(a.size() - b.size());
}

// Ascending order of (date key, time with no time lowest, id).
int compareRows(const Edge& a, const Edge& b, bool horaNoCase) {
  if (const int k = compareText(a.key, b.key, false)) return k;
  if (a.horaNull != b.horaNull) return a.horaNull ? -1 : 1;
  if (!a.horaNull)
    if (const int h = compareText(a.hora, b.hora, horaNoCase)) return h;
  return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

// Adds edges, each `step` rows past the one before (the first `step` rows into the order), until
// the last one lies past `offset` rows or the rows run out. The database skips the rows between;
// only each edge is read from the table. False when a row has values of an unexpected type.
bool walkEdges(store::Database& db, const QString& logName, bool newestFirst, int64_t step, int64_t offset,
               std::vector<Edge>& out) {
  const QString select = QStringLiteral("SELECT [id], ") + store::DateKeySql() +
                         QStringLiteral(", [Hora] FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''");
  const QString tail = orderBy(newestFirst) + QStringLiteral(" LIMIT 1 OFFSET ?6");
  const auto read = [&](const store::Statement& st, int64_t upTo) {
    Edge e;
    e.id = st.integer(0);
    e.upTo = upTo;
    if (!readKey(st, 1, 2, e)) return false;
    out.push_back(std::move(e));
    return true;
  };
  if (out.empty()) {
    if (step > offset) return true;
    store::Statement first = db.prepare(select + tail);
    first.bind(1, logName).bind(6, step - 1);
    if (!first.step()) return true;
    if (!read(first, step)) return false;
  }
  if (out.back().upTo + step > offset) return true;
  store::Statement next = db.prepare(select + afterEdge(newestFirst) + tail);
  while (out.back().upTo + step <= offset) {
    next.reset();
    next.bind(1, logName).bind(6, step - 1);
    bindEdge(next, out.back());
    if (!next.step()) return true;
    if (!read(next, out.back().upTo + step)) return false;
  }
  return true;
}

int64_t pragma(store::Database& db, const char* name) {
  store::Statement st = db.prepare(QStringLiteral("PRAGMA ") + QLatin1String(name));
  return st.step() ? st.integer(0) : -1;
}

// The collation of a column of Tabla1 ("" when it cannot be read).
QByteArray collationOf(store::Database& db, const char* column) {
  const char* coll = nullptr;
  if (sqlite3_table_column_metadata(db.handle(), "main", "Tabla1", column, nullptr, &coll, nullptr, nullptr,
                                    nullptr) != SQLITE_OK || !coll)
    return {};
  return QByteArray(coll).toUpper();
}

// Temporary triggers (of this connection only) that note every QSO row that Tabla1 gains or loses,
// an edit of its log book, mode, date, time or id being a loss and a gain. Rolled back with the
// write they belong to. False when they cannot be made or the table compares in a way not
// reproduced here.
bool noteWrites(store::Database& db, PageEdges& e) {
  const QByteArray book = collationOf(db, "Nombre Log"), hora = collationOf(db, "Hora");
  if (book != "NOCASE" || (hora != "NOCASE" && hora != "BINARY")) return false;
  {
    store::Statement enc = db.prepare(QStringLiteral("PRAGMA encoding"));
    if (!enc.step() || enc.text(0) != QLatin1String("UTF-8")) return false;
  }
  e.horaNoCase = hora == "NOCASE";
  const QString room = QStringLiteral("coalesce((SELECT max(rowid) FROM page_edge_log), 0) < %1").arg(kMaxNotedRows);
  const auto values = [](const char* row) {
    return QStringLiteral("%1.[Nombre Log], %1.[Fecha], %1.[Hora], %1.[id]").arg(QLatin1String(row));
  };
  try {
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS page_edge_log(op, book, Fecha, Hora, id);"
                           "CREATE TEMP TRIGGER IF NOT EXISTS page_edge_insert AFTER INSERT ON main.Tabla1 "
                           "  WHEN NEW.[Modo]<>'' AND ") + room +
            QStringLiteral(" BEGIN INSERT INTO page_edge_log VALUES (1, ") + values("NEW") +
            QStringLiteral("); END;"
                           "CREATE TEMP TRIGGER IF NOT EXISTS page_edge_delete AFTER DELETE ON main.Tabla1 "
                           "  WHEN OLD.[Modo]<>'' AND ") + room +
            QStringLiteral(" BEGIN INSERT INTO page_edge_log VALUES (-1, ") + values("OLD") +
            QStringLiteral("); END;"
                           "CREATE TEMP TRIGGER IF NOT EXISTS page_edge_update AFTER UPDATE ON main.Tabla1 WHEN ("
                           "  OLD.[Nombre Log] IS NOT NEW.[Nombre Log] COLLATE BINARY OR OLD.[Modo] IS NOT NEW.[Modo] COLLATE BINARY"
                           "  OR OLD.[Fecha] IS NOT NEW.[Fecha] COLLATE BINARY OR OLD.[Hora] IS NOT NEW.[Hora] COLLATE BINARY"
                           "  OR OLD.[id] IS NOT NEW.[id]) AND ") + room +
            QStringLiteral(" BEGIN"
                           "  INSERT INTO page_edge_log SELECT -1, ") + values("OLD") +
            QStringLiteral(" WHERE OLD.[Modo]<>'';"
                           "  INSERT INTO page_edge_log SELECT 1, ") + values("NEW") +
            QStringLiteral(" WHERE NEW.[Modo]<>''; END;"));
    store::Statement st = db.prepare(QStringLiteral(
        "SELECT count(*) FROM sqlite_temp_master WHERE type='trigger' AND name IN "
        "('page_edge_insert','page_edge_delete','page_edge_update')"));
    return st.step() && st.integer(0) == 3;
  } catch (const store::DbError&) {
    return false;
  }
}

// Empties the notes. That write is no change of the log: the kept QSO counts stay valid.
void clearNotes(store::Database& db) {
  const int64_t before = sqlite3_total_changes64(db.handle());
  db.exec(QStringLiteral("DELETE FROM page_edge_log"));
  CountCache& c = cache();
  if (c.handle == db.handle() && c.stamp == before) c.stamp = sqlite3_total_changes64(db.handle());
}

// Moves the edges past the rows noted since the last page; false when they must be found afresh.
bool applyNotes(store::Database& db, PageEdges& e, const QString& logName) {
  store::Statement st = db.prepare(QStringLiteral("SELECT op, ") + store::DateKeySql() +
                                   QStringLiteral(", Hora, id, book = ?1 COLLATE NOCASE FROM page_edge_log ORDER BY rowid"));
  st.bind(1, logName);
  int64_t seen = 0;
  bool ok = true;
  while (st.step()) {
    if (++seen >= kMaxNotedRows) ok = false;
    if (!ok || st.integer(4) != 1) continue;
    Edge row;
    row.id = st.integer(3);
    if (!readKey(st, 1, 2, row)) {
      ok = false;
      continue;
    }
    const int64_t op = st.integer(0);
    // Newest first, the edges descend: the row lies at or before each edge from the first one
    // not above it. Oldest first they ascend.
    std::vector<Edge>& down = e.rows[0];
    auto from = std::partition_point(down.begin(), down.end(),
                                     [&](const Edge& t) { return compareRows(row, t, e.horaNoCase) < 0; });
    for (; from != down.end(); ++from) from->upTo += op;
    std::vector<Edge>& up = e.rows[1];
    from = std::partition_point(up.begin(), up.end(), [&](const Edge& t) { return compareRows(row, t, e.horaNoCase) > 0; });
    for (; from != up.end(); ++from) from->upTo += op;
  }
  if (seen) {
    try {
      clearNotes(db);
    } catch (const store::DbError&) {
      return false;
    }
  }
  return ok;
}

// Brings the remembered rows up to date with the database, or drops them.
void validateEdges(store::Database& db, const QString& logName, int64_t step) {
  PageEdges& e = edges();
  const QString book = countKey(logName);
  const bool sameConnection = e.connection == db.serial();
  const int64_t dataVersion = pragma(db, "data_version"), schemaVersion = pragma(db, "schema_version");
  bool keep = sameConnection && e.book == book && e.step == step && e.dataVersion == dataVersion &&
              e.schemaVersion == schemaVersion;
  // Notes come only with writes of this connection, which its total changes count.
  const int64_t stamp = sqlite3_total_changes64(db.handle());
  if (keep && e.stamp != stamp) keep = e.noted && applyNotes(db, e, logName);
  if (keep) {
    e.stamp = sqlite3_total_changes64(db.handle());
    return;
  }
  const bool noted = sameConnection && e.schemaVersion == schemaVersion && e.noted;
  const bool horaNoCase = e.horaNoCase;
  e = PageEdges{};
  e.horaNoCase = horaNoCase;
  e.connection = db.serial();
  e.book = book;
  e.step = step;
  e.dataVersion = dataVersion;
  e.schemaVersion = schemaVersion;
  e.noted = noted || noteWrites(db, e);
  if (e.noted) {
    try {
      clearNotes(db);
    } catch (const store::DbError&) {
      e.noted = false;
    }
  }
  e.stamp = sqlite3_total_changes64(db.handle());
}

// The ids of `want` rows from position `offset` (counted from 0) in one direction.
std::vector<int64_t> pageIds(store::Database& db, const QString& logName, bool newestFirst, int64_t offset,
                             int64_t want, int64_t step) {
  // Inside a transaction of another write the notes could be rolled back after they were used:
  // the rows remembered then are dropped after this page.
  const bool inTransaction = !sqlite3_get_autocommit(db.handle());
  validateEdges(db, logName, step);
  PageEdges& e = edges();
  std::vector<Edge>& known = e.rows[newestFirst ? 0 : 1];
  if (!walkEdges(db, logName, newestFirst, step, offset, known)) {
    known.clear();
    e.connection = 0;
  }
  // The nearest edge with no more than `offset` rows up to it.
  const auto past = std::partition_point(known.begin(), known.end(), [&](const Edge& t) { return t.upTo <= offset; });
  const Edge* use = past == known.begin() ? nullptr : &*(past - 1);

  const QString where = QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''");
  store::Statement st = db.prepare(where + (use ? afterEdge(newestFirst) : QString()) + orderBy(newestFirst) +
                                   QStringLiteral(" LIMIT ?6 OFFSET ?7"));
  st.bind(1, logName);
  if (use) bindEdge(st, *use);
  st.bind(6, want).bind(7, offset - (use ? use->upTo : 0));
  std::vector<int64_t> ids;
  ids.reserve(size_t(want));
  while (st.step()) ids.push_back(st.integer(0));
  if (inTransaction) e.connection = 0;
  return ids;
}

QString trimmed(const store::Statement& st, int col) { return st.text(col).trimmed(); }

}  // namespace

int64_t QsoCount(const QString& logName) {
  store::Database& db = store::Db();
  validate(db);
  const QString key = countKey(logName);
  auto it = cache().counts.constFind(key);
  if (it != cache().counts.constEnd()) return *it;
  store::Statement st =
      cache().countTable
          ? db.prepare(QStringLiteral("SELECT n FROM LogBookQsoCounts WHERE [Nombre Log]=?"))
          : db.prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"));
  st.bind(1, logName);
  int64_t n = 0;
  if (st.step()) n = st.integer(0);
  cache().counts.insert(key, n);
  return n;
}

void EnsureQsoCountTable() {
  store::Database& db = store::Db();
  if (db.hasTable(QStringLiteral("LogBookQsoCounts")) || !db.hasTable(QStringLiteral("Tabla1"))) return;
  try {
    store::Transaction t(db);
    db.exec(QStringLiteral(
        "CREATE TABLE LogBookQsoCounts([Nombre Log] TEXT PRIMARY KEY COLLATE NOCASE, n INTEGER NOT NULL);"
        "INSERT INTO LogBookQsoCounts([Nombre Log], n) SELECT [Nombre Log], COUNT(*) FROM Tabla1 "
        "  WHERE [Modo]<>'' AND [Nombre Log] IS NOT NULL GROUP BY [Nombre Log];"
        "CREATE TRIGGER tr_tabla1_count_insert AFTER INSERT ON Tabla1 "
        "  WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
        "  INSERT INTO LogBookQsoCounts([Nombre Log], n) VALUES (NEW.[Nombre Log], 1) "
        "    ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END;"
        "CREATE TRIGGER tr_tabla1_count_delete AFTER DELETE ON Tabla1 "
        "  WHEN OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL BEGIN "
        "  UPDATE LogBookQsoCounts SET n = n - 1 WHERE [Nombre Log] = OLD.[Nombre Log]; END;"
        "CREATE TRIGGER tr_tabla1_count_update AFTER UPDATE OF [Nombre Log], [Modo] ON Tabla1 BEGIN "
        "  UPDATE LogBookQsoCounts SET n = n - 1 "
        "    WHERE OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL AND [Nombre Log] = OLD.[Nombre Log];"
        "  INSERT INTO LogBookQsoCounts([Nombre Log], n) SELECT NEW.[Nombre Log], 1 "
        "    WHERE NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL "
        "    ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END;"));
    t.commit();
  } catch (const store::DbError&) {
    // A read-only file: the counts are taken from the rows.
  }
  ForgetQsoCounts();
  cache().handle = nullptr;
}

void ReportQsoCountChange(const QString& logName, int64_t delta) {
  CountCache& c = cache();
  if (!c.handle) return;
  const int64_t now = sqlite3_total_changes64(c.handle);
  auto it = c.counts.find(countKey(logName));
  if (it != c.counts.end()) *it = std::max<int64_t>(0, *it + delta);
  c.stamp = now;
}

void ForgetQsoCounts() {
  edges() = PageEdges{};
  cache().counts.clear();
  cache().stamp = -1;
}

QString ListDate(const QString& stored) {
  const QString s = stored.trimmed();
  if (s.isEmpty()) return {};
  // Stored as d/m/yyyy (any of "/", "-", "." or blank between the parts).
  const QStringList p = s.split(QRegularExpression(QStringLiteral("[/\\-. ]")), Qt::SkipEmptyParts);
  if (p.size() == 3) {
    bool okD, okM, okY;
    const int d = p[0].toInt(&okD), m = p[1].toInt(&okM), y = p[2].toInt(&okY);
    if (okD && okM && okY && d >= 1 && d <= 31 && m >= 1 && m <= 12 && p[2].size() == 4)
      return QStringLiteral("%1/%2/%3")
          .arg(d, 2, 10, QLatin1Char('0'))
          .arg(m, 2, 10, QLatin1Char('0'))
          .arg(y, 4, 10, QLatin1Char('0'));
  }
  return s;
}

QString ListTime(const QString& stored) {
  const QString s = stored.trimmed();
  const QStringList p = s.split(QLatin1Char(':'));
  if (p.size() >= 2) {
    bool okH, okM;
    const int h = p[0].toInt(&okH), m = p[1].toInt(&okM);
    if (okH && okM && h >= 0 && h < 24 && m >= 0 && m < 60)
      return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
  }
  return s;
}

bool FindLogPageEdges(const QString& logName, int64_t qsoCount, int64_t rows, int64_t edgeStep) {
  store::Database* open = store::OpenDbOrNull();
  if (!open || !sqlite3_get_autocommit(open->handle()) || edgeStep < 1) return true;
  store::Database& db = *open;
  validateEdges(db, logName, edgeStep);
  PageEdges& e = edges();
  // Pages past the middle are read from the oldest end: each end needs rows up to the middle.
  const int64_t middle = (qsoCount + 1) / 2;
  bool done = true;
  for (int side = 0; side < 2; ++side) {
    std::vector<Edge>& known = e.rows[side];
    const auto reached = [&] { return known.empty() ? int64_t(0) : known.back().upTo; };
    const int64_t before = reached();
    if (before + edgeStep > middle) continue;
    if (!walkEdges(db, logName, side == 0, edgeStep, std::min(middle, before + rows), known)) {
      known.clear();
      e.connection = 0;
      return true;
    }
    // Not done while the walk still moves and the middle is not reached.
    if (reached() != before && reached() + edgeStep <= middle) done = false;
  }
  return done;
}

std::vector<LogPageRow> ReadLogPage(const QString& logName, int64_t firstRow, int64_t qsoCount, int64_t edgeStep) {
  std::vector<LogPageRow> rows;
  if (firstRow < 1) firstRow = 1;
  if (firstRow > qsoCount) return rows;
  const int64_t lastRow = std::min<int64_t>(firstRow + kPageSize - 1, qsoCount);
  const int64_t want = lastRow - firstRow + 1;
  // Read from whichever end is nearer.
  const bool fromNewest = firstRow - 1 <= qsoCount - lastRow;
  const int64_t offset = fromNewest ? firstRow - 1 : qsoCount - lastRow;

  store::Database& db = store::Db();
  std::vector<int64_t> order = pageIds(db, logName, fromNewest, offset, want, std::max<int64_t>(1, edgeStep));
  if (!fromNewest) std::reverse(order.begin(), order.end());
  if (order.empty()) return rows;

  QString marks;
  for (size_t i = 0; i < order.size(); ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
  store::Statement st = db.prepare(
      QStringLiteral("SELECT [id],[Estacion],[Banda],[Frecuencia],[Modo],[RSE],[RSR],[Fecha],[Hora],[MyCall],"
                     "[Operador],[Obs],[MiGrid],[SuGrid],[LdA],[Nombre_Sat],[SOTA],[IOTA],[POTA],[MYSOTA] "
                     "FROM Tabla1 WHERE [id] IN (") +
      marks + QStringLiteral(")"));
  for (size_t i = 0; i < order.size(); ++i) st.bind(int(i) + 1, order[i]);
  QHash<int64_t, LogPageRow> byId;
  while (st.step()) {
    LogPageRow r;
    r[0] = QStringLiteral("nombre1");
    r[1] = QString::number(st.integer(0));
    r[2] = st.text(1);
    r[3] = st.text(2);
    r[4] = st.text(3);
    r[5] = st.text(4);
    r[6] = st.text(5);
    r[7] = st.text(6);
    r[8] = ListDate(st.text(7));
    r[9] = ListTime(st.text(8));
    r[10] = st.text(9);
    r[11] = st.text(10);
    r[12] = st.text(11);
    r[13] = st.text(12);
    r[14] = st.text(13);
    r[15] = trimmed(st, 14);
    r[16] = trimmed(st, 15);
    // Column 17 ("Argentina") stays empty.
    r[18] = trimmed(st, 16);
    r[19] = trimmed(st, 17);  // own POTA reference
    r[20] = trimmed(st, 18);
    r[21] = trimmed(st, 19);
    byId.insert(st.integer(0), r);
  }
  rows.reserve(order.size());
  for (int64_t id : order) {
    auto it = byId.constFind(id);
    if (it != byId.constEnd()) rows.push_back(*it);
  }
  return rows;
}

}  // namespace store
