/*
 * Reads the main list one page at a time and keeps the number of contacts per log book at hand.
 * ReadLogPage picks the nearer end of the log, lets pageIds find the row ids there, and then
 * fetches and formats those rows. QsoCount answers from a cache, from the LogBookQsoCounts table
 * that triggers keep, or by counting rows. Both the cache and the page edges are dropped when the
 * connection's change total moves, so code that writes contacts either reports the change or pays
 * for a fresh read.
 */
#include "main_window/log_pages.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "main_window/state.h"
#include "store/database.h"

namespace main_window {
namespace {

// Log-book names compare without regard to ASCII letter case, as the database does.
QString countKey(const QString& name) {
  // Only A to Z are folded, by adding 32: 'A' (65) becomes 'a' (97), while "Ñ" stays as it is.
  // Folding more would give two names one cache entry where the database's NOCASE keeps them
  // apart.
  QString k = name;
  for (QChar& c : k)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  return k;
}

// The counts hold only for this handle, path and stamp together; validate() compares all three
// before a count is used.
struct CountCache {
  QHash<QString, int64_t> counts;
  bool countTable = false;  // the connection's database keeps its counts in LogBookQsoCounts
  sqlite3* handle = nullptr;
  QString path;
  int64_t stamp = -1;  // total changes of the connection when the counts were last known right
};

CountCache& cache() {
  static CountCache c;
  return c;
}

// Drops the counts when the connection changed or saw writes nobody reported.
void validate(store::Database& db) {
  // The total grows with each row the connection inserts, updates or deletes, so an equal stamp
  // means that it wrote nothing since. Whether the count table exists is asked again only for a
  // new handle or path, which spares a schema query after each write.
  CountCache& c = cache();
  const int64_t now = sqlite3_total_changes64(db.handle());
  if (c.handle != db.handle() || c.path != db.path() || c.stamp != now) {
    c.counts.clear();
    if (c.handle != db.handle() || c.path != db.path()) c.countTable = db.hasTable(QStringLiteral("LogBookQsoCounts"));
    c.handle = db.handle();
    c.path = db.path();
    c.stamp = now;
  }
}

// All three columns run in the same direction, so ascending is the exact reverse of descending.
// ReadLogPage counts on that when it reads from the old end and turns the result round.
QString orderBy(bool newestFirst) {
  const QString dir = newestFirst ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  // The order of the log-book/day index, which ends with the id: ties go newest first.
  return QStringLiteral(" ORDER BY ") + store::DateKeySql() + dir + QStringLiteral(", [Hora]") + dir +
         QStringLiteral(", [id]") + dir;
}

// Rows that come after the row (?key, ?hora, ?id) in the order above; null times sort lowest.
QString afterEdge(bool newestFirst) {
  // The plain bound on the key gives the index a place to start; the bracket then settles ties.
  // For an edge at 12:30 with id 7, newest first, a row of the same day at 12:30 with id 6 passes,
  // id 8 does not, and a row with a null time passes because it sorts last. IS is used since = is
  // not true between two nulls.
  const QString key = store::DateKeySql();
  if (newestFirst)
    return QStringLiteral(" AND ") + key + QStringLiteral(" <= ?3 AND (") + key +
           QStringLiteral(" < ?3 OR [Hora] < ?4 OR ([Hora] IS NULL AND ?4 IS NOT NULL) OR ([Hora] IS ?4 AND [id] < ?5))");
  return QStringLiteral(" AND ") + key + QStringLiteral(" >= ?3 AND (") + key +
         QStringLiteral(" > ?3 OR [Hora] > ?4 OR ([Hora] IS NOT NULL AND ?4 IS NULL) OR ([Hora] IS ?4 AND [id] > ?5))");
}

// A row of the order, as far as seeking past it needs.
struct Edge {
  // horaNull keeps a null time apart from an empty text, which SQL sorts differently.
  QString key, hora;
  bool horaNull = false;
  int64_t id = 0;
};

// Every edgeStep-th row of a log book from either end, found once by walking the index and kept
// until the database changes; a page far from both ends then seeks to the nearest edge instead
// of skipping every row before it.
struct PageEdges {
  // An edge is good for one connection, log book, change stamp and step; pageIds starts over when
  // one of them differs. rows[d][k - 1] is row k·step of that direction.
  uint64_t connection = 0;
  QString book;
  int64_t stamp = -1;
  int64_t step = 0;
  std::vector<Edge> rows[2];  // [0] newest first, [1] oldest first: rows step, 2·step, ...
};

PageEdges& edges() {
  static PageEdges e;
  return e;
}

// Numbers 3 to 5 are those afterEdge() writes into its SQL, so the two must change together.
void bindEdge(store::Statement& st, const Edge& e) {
  st.bind(3, e.key);
  if (e.horaNull) st.bindNull(4);
  else st.bind(4, e.hora);
  st.bind(5, e.id);
}

// Adds edges, each `step` rows past the one before (the first `step` rows into the order), until
// `out` holds `want` of them or the rows run out. The database skips the rows between; only each
// edge is read from the table.
void walkEdges(store::Database& db, const QString& logName, bool newestFirst, int64_t step, size_t want,
               std::vector<Edge>& out) {
  // [Modo]<>'' leaves out rows whose mode is empty or null. The counts use the same condition; if
  // the two differed, offsets worked out from the count would point at the wrong rows.
  const QString select = QStringLiteral("SELECT [id], ") + store::DateKeySql() +
                         QStringLiteral(", [Hora] FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''");
  const QString tail = orderBy(newestFirst) + QStringLiteral(" LIMIT 1 OFFSET ?6");
  const auto read = [](const store::Statement& st) {
    Edge e;
    e.id = st.integer(0);
    e.key = st.text(1);
    e.horaNull = st.isNull(2);
    e.hora = st.text(2);
    return e;
  };
  // The first edge has nothing to seek past, so it is found by offset alone. With a step of 1000,
  // OFFSET 999 gives row 1000; the loop below then starts after that row, skips 999 more and gives
  // row 2000.
  if (out.empty()) {
    store::Statement first = db.prepare(select + tail);
    first.bind(1, logName).bind(6, step - 1);
    if (!first.step()) return;
    out.push_back(read(first));
  }
  store::Statement next = db.prepare(select + afterEdge(newestFirst) + tail);
  while (out.size() < want) {
    // A statement that has been stepped must be reset before it takes new values.
    next.reset();
    next.bind(1, logName).bind(6, step - 1);
    bindEdge(next, out.back());
    if (!next.step()) return;
    out.push_back(read(next));
  }
}

// The ids of `want` rows from position `offset` (counted from 0) in one direction.
std::vector<int64_t> pageIds(store::Database& db, const QString& logName, bool newestFirst, int64_t offset,
                             int64_t want, int64_t step) {
  PageEdges& e = edges();
  const int64_t now = sqlite3_total_changes64(db.handle());
  const QString book = countKey(logName);
  if (e.connection != db.serial() || e.stamp != now || e.book != book || e.step != step) {
    e = PageEdges{};
    e.connection = db.serial();
    e.stamp = now;
    e.book = book;
    e.step = step;
  }
  std::vector<Edge>& known = e.rows[newestFirst ? 0 : 1];
  // With a step of 1000, offset 2345 needs 2 edges: the query starts after row 2000 and skips 345
  // rows. An offset below the step needs none and reads straight from the end.
  const size_t need = size_t(offset / step);
  if (need > known.size()) walkEdges(db, logName, newestFirst, step, need, known);
  // The walk may stop short when rows run out. Fewer edges are then used and the remaining offset
  // grows to match, so the position asked for stays the same.
  const size_t use = std::min(need, known.size());

  const QString where = QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''");
  store::Statement st = db.prepare(where + (use ? afterEdge(newestFirst) : QString()) + orderBy(newestFirst) +
                                   QStringLiteral(" LIMIT ?6 OFFSET ?7"));
  st.bind(1, logName);
  if (use) bindEdge(st, known[use - 1]);
  st.bind(6, want).bind(7, offset - int64_t(use) * step);
  std::vector<int64_t> ids;
  ids.reserve(size_t(want));
  while (st.step()) ids.push_back(st.integer(0));
  return ids;
}

QString trimmed(const store::Statement& st, int col) { return st.text(col).trimmed(); }

}  // namespace

int64_t QsoCount(const QString& logName) {
  store::Database& db = store::Db();
  validate(db);
  const QString key = countKey(logName);
  // A count of 0 is cached too, so a log book without contacts is not queried again until
  // something is written.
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
    // Table, first counts and triggers go in together or not at all; a table without its triggers
    // would be taken for valid and go stale. The update trigger takes 1 from the old log and adds
    // 1 to the new, so a change of mode from one non-empty value to another leaves the count as it
    // was.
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
  // A null handle makes the next validate() look for the count table again; clearing the counts
  // alone would leave countTable at its old value.
  cache().handle = nullptr;
}

// Call it after the write: the current total becomes the stamp, so the other cached counts
// survive. As that stamp covers all writes so far, a write that touches several log books needs a
// report for each. A log book that is not cached is left for QsoCount to read.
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
  // No real total is -1, so the next validate() takes a fresh stamp.
  cache().stamp = -1;
}

const QStringList& LogColumnHeaders() {
  // The position is the index ReadLogPage fills in each row: r[8] is "Fecha", r[12]
  // "Observaciones".
  static const QStringList h = {
      QStringLiteral("Indice"),   QStringLiteral("ID"),       QStringLiteral("Estación"),
      QStringLiteral("Banda"),    QStringLiteral("Frec"),     QStringLiteral("Modo"),
      QStringLiteral("RSe"),      QStringLiteral("RSr"),      QStringLiteral("Fecha"),
      QStringLiteral("Hora UTC"), QStringLiteral("MiCall"),   QStringLiteral("Operador"),
      QStringLiteral("Observaciones"), QStringLiteral("Mi Grilla"), QStringLiteral("Su Grilla"),
      QStringLiteral("LdA"),      QStringLiteral("Satélite"), QStringLiteral("Argentina"),
      QStringLiteral("SOTA"),     QStringLiteral("MYPOTA"),   QStringLiteral("POTA"),
      QStringLiteral("MYSOTA")};
  return h;
}

const std::array<int, kLogColumns>& LogColumnWidthsTwips() {
  static const std::array<int, kLogColumns> w = {0,    0,    1000, 750,  1000, 1000, 700,  700,
                                                 1500, 1000, 1300, 1300, 5000, 1000, 1000, 500,
                                                 1000, 1000, 1500, 1500, 1500, 1500};
  return w;
}

// "5/3/2024" and "5-3-2024" both become "05/03/2024". What does not read as day, month and
// four-digit year, such as "5/3/24" or "2024-03-05", comes back trimmed but otherwise as stored.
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

// "9:5" and "9:5:30" both become "09:05", as parts after the minutes are dropped. Text without a
// colon, or out of range like "24:00", is returned trimmed.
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

std::vector<LogPageRow> ReadLogPage(const QString& logName, int64_t firstRow, int64_t qsoCount, int64_t edgeStep) {
  std::vector<LogPageRow> rows;
  if (firstRow < 1) firstRow = 1;
  if (firstRow > qsoCount) return rows;
  // Rows count from 1 with the newest first. With pages of 20 and 1005 contacts, a page from row
  // 1001 ends at 1005 and holds 5 rows; it is read from the old end at offset 0 instead of
  // skipping 1000 rows.
  const int64_t lastRow = std::min<int64_t>(firstRow + kPageSize - 1, qsoCount);
  const int64_t want = lastRow - firstRow + 1;
  // Read from whichever end is nearer.
  const bool fromNewest = firstRow - 1 <= qsoCount - lastRow;
  const int64_t offset = fromNewest ? firstRow - 1 : qsoCount - lastRow;

  store::Database& db = store::Db();
  // The step is at least 1 because pageIds divides by it.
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
  // IN returns rows in no promised order, so they are gathered by id and then put out in the order
  // of the ids. An id whose row is not found is passed over.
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
    // The value is read from the [IOTA] column and goes under the "MYPOTA" header.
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

}  // namespace main_window
