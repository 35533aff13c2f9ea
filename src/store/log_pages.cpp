#include "store/log_pages.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <map>

#include "store/count_table.h"
#include "store/database.h"
#include "store/qso_counts.h"
#include "store/schema.h"
#include "store/step_budget.h"
#include "store/stored_date.h"

namespace store {
namespace {

QString orderBy(bool newestFirst) {
  const QString dir = newestFirst ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  // The order of the log-book/day index, which ends with the id: ties go newest first.
  return QStringLiteral(" ORDER BY ") + store::DateKeySql() + dir + QStringLiteral(", ") + store::TimeKeySql() + dir +
         QStringLiteral(", [id]") + dir;
}

// The rows after the row (?3 day key, ?4 time key, ?5 id) in the order above are three plain
// ranges of the index, one after the other: the rest of its time, the rest of its day, the days
// beyond it. Rows skipped in a plain range cost what the plain OFFSET query pays for them; one
// condition over all three would be tested on every row skipped (and ties of one time would be
// passed again at every step).
enum class Part { kTime, kDay, kBeyond };

// The condition and order of a part.
QString partSql(Part part, bool newestFirst) {
  const QString dir = newestFirst ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
  const QString past = newestFirst ? QStringLiteral(" < ") : QStringLiteral(" > ");
  const QString key = store::DateKeySql(), time = store::TimeKeySql();
  switch (part) {
    case Part::kTime:
      return QStringLiteral(" AND ") + key + QStringLiteral(" = ?3 AND ") + time + QStringLiteral(" = ?4 AND [id]") + past +
             QStringLiteral("?5 ORDER BY [id]") + dir;
    case Part::kDay:
      return QStringLiteral(" AND ") + key + QStringLiteral(" = ?3 AND ") + time + past + QStringLiteral("?4 ORDER BY ") +
             time + dir + QStringLiteral(", [id]") + dir;
    case Part::kBeyond:
      break;
  }
  return QStringLiteral(" AND ") + key + past + QStringLiteral("?3") + orderBy(newestFirst);
}

// A row of the order, as far as seeking past it needs, with the number of rows of the log book
// that come at or before it in the direction it was found in. The row itself may be gone: the
// rows after it are still the rows after its place in the order.
struct Edge {
  QByteArray key;  // the day key (UTF-8)
  int64_t time = 0;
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
  bool noted = false;  // the triggers note this connection's writes; otherwise any change drops
  int64_t stamp = -1;  // total changes of the connection when last brought up to date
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

QByteArray bytes(const store::Statement& st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), col));
  return t ? QByteArray(t, sqlite3_column_bytes(st.handle(), col)) : QByteArray("");
}

// The day key and time key as the database compares them; false for values of other types, whose
// order this code does not reproduce.
bool readKey(const store::Statement& st, int keyCol, int timeCol, Edge& e) {
  if (sqlite3_column_type(st.handle(), keyCol) != SQLITE_TEXT ||
      sqlite3_column_type(st.handle(), timeCol) != SQLITE_INTEGER)
    return false;
  e.key = bytes(st, keyCol);
  e.time = st.integer(timeCol);
  return true;
}

// Ascending order of (day key, time key, id); the day key compares as bytes.
int compareRows(const Edge& a, const Edge& b) {
  const int n = int(std::min(a.key.size(), b.key.size()));
  const int k = n ? std::memcmp(a.key.constData(), b.key.constData(), size_t(n)) : 0;
  if (k) return k;
  if (a.key.size() != b.key.size()) return a.key.size() < b.key.size() ? -1 : 1;
  if (a.time != b.time) return a.time < b.time ? -1 : 1;
  return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

// The page reader's statements, kept prepared for the connection they belong to: the day and time
// keys are long expressions, and preparing a statement with them costs more than reading a page.
struct PreparedStatements {
  uint64_t connection = 0;
  std::map<int, store::Statement> byKind;
};

PreparedStatements& prepared() {
  static PreparedStatements p;
  return p;
}

// Statements an idle turn may still prepare (-1: any number). Preparing one costs as much as a
// whole turn's walk, so a turn prepares one at the most and ends where it would need another.
int& preparesLeft() {
  static int left = -1;
  return left;
}
struct TurnOver {};

// The statement of a kind for this connection, prepared from `sql()` the first time.
template <class Sql>
store::Statement& preparedStatement(store::Database& db, int kind, Sql&& sql) {
  PreparedStatements& p = prepared();
  if (p.connection != db.serial()) {
    p.byKind.clear();
    p.connection = db.serial();
  }
  auto it = p.byKind.find(kind);
  if (it == p.byKind.end()) {
    if (preparesLeft() == 0) throw TurnOver{};
    if (preparesLeft() > 0) --preparesLeft();
    it = p.byKind.emplace(kind, db.prepare(sql())).first;
  }
  it->second.reset();
  return it->second;
}

// The columns of Tabla1 that the list shows, in the order rowOfList reads them.
const QString kListColumns = QStringLiteral(
    "[id],[Estacion],[Banda],[Frecuencia],[Modo],[RSE],[RSR],[Fecha],[Hora],[MyCall],[Operador],[Obs],[MiGrid],"
    "[SuGrid],[LdA],[Nombre_Sat],[SOTA],[IOTA],[POTA],[MYSOTA]");

QString trimmed(const store::Statement& st, int col) { return st.text(col).trimmed(); }

LogPageRow rowOfList(const store::Statement& st) {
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
  return r;
}

// Reads the rows of a log book in one direction of the order, from its start or after an edge.
class OrderReader {
 public:
  // What each row read holds: its id; the id, day key and time key; or the columns of the list.
  enum class Columns { kIds, kKeys, kRows };

  OrderReader(store::Database& db, const QString& logName, bool newestFirst, Columns columns)
      : db_(db), logName_(logName), newestFirst_(newestFirst), columns_(columns) {}

  // Prepares the statements that reading a page may need, so that the first far page does not pay
  // for them (with one prepare a turn, TurnOver ends the turn at the next one).
  void prepareAll() {
    preparedStatement(db_, kind(kWhole), [&] { return rowsSql(kWhole); });
    for (Part part : {Part::kTime, Part::kDay, Part::kBeyond}) {
      preparedStatement(db_, kind(int(part)), [&] { return rowsSql(int(part)); });
      if (part != Part::kBeyond) preparedStatement(db_, countKind(part), [&] { return countSql(part); });
    }
  }

  // Up to `limit` rows after skipping `skip` of them; `take` gets each row (id, and with keys
  // the day key and time key in columns 1 and 2) and returns false to stop. Returns the rows read.
  template <class Take>
  int64_t read(const Edge* from, int64_t skip, int64_t limit, Take&& take) {
    if (!from) return run(kWhole, nullptr, skip, limit, take);
    int64_t got = 0;
    for (Part part : {Part::kTime, Part::kDay, Part::kBeyond}) {
      const int64_t n = run(int(part), from, skip, limit - got, take);
      got += n;
      if (got == limit || part == Part::kBeyond) break;
      if (n > 0) {
        skip = 0;
      } else if (skip > 0) {
        // The rows start beyond this part: its rows are counted off.
        store::Statement& count = preparedStatement(db_, countKind(part), [&] { return countSql(part); });
        bindFrom(count, *from);
        skip -= count.step() ? count.integer(0) : 0;
        count.reset();
      }
    }
    return got;
  }

 private:
  static constexpr int kWhole = 3, kCount = 4;  // after the parts' own numbers

  // The rows of a part (or, for kWhole, of the whole order from its start).
  QString rowsSql(int k) const {
    // The table is read only for the rows returned, not for those skipped.
    const QString columns =
        columns_ == Columns::kKeys   ? QStringLiteral("[id], ") + store::DateKeySql() + QStringLiteral(", ") + store::TimeKeySql()
        : columns_ == Columns::kRows ? kListColumns
                                     : QStringLiteral("[id]");
    const QString tail = k == kWhole ? orderBy(newestFirst_) : partSql(Part(k), newestFirst_);
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''") +
           tail + QStringLiteral(" LIMIT ?6 OFFSET ?7");
  }

  // The number of rows of a part.
  QString countSql(Part part) const {
    QString where = partSql(part, newestFirst_);
    where.truncate(where.indexOf(QStringLiteral(" ORDER BY ")));
    return QStringLiteral("SELECT count(*) FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''") + where;
  }

  int kind(int k) const { return k * 8 + (newestFirst_ ? 4 : 0) + int(columns_); }
  // A part's count is the same statement whatever columns its rows are read with.
  int countKind(Part part) const { return (kCount + int(part)) * 8 + (newestFirst_ ? 4 : 0); }

  void bindFrom(store::Statement& st, const Edge& from) {
    const int params = sqlite3_bind_parameter_count(st.handle());
    st.bind(1, logName_);
    bindBytes(st, 3, from.key);
    if (params >= 4) st.bind(4, from.time);
    if (params >= 5) st.bind(5, from.id);
  }

  template <class Take>
  int64_t run(int k, const Edge* from, int64_t skip, int64_t limit, Take& take) {
    store::Statement& st = preparedStatement(db_, kind(k), [&] { return rowsSql(k); });
    if (from) bindFrom(st, *from);
    else st.bind(1, logName_);
    st.bind(6, limit).bind(7, skip);
    int64_t got = 0;
    while (st.step()) {
      ++got;
      if (!take(st)) break;
    }
    // A statement left part-way would keep a read transaction open.
    st.reset();
    return got;
  }

  store::Database& db_;
  const QString logName_;
  const bool newestFirst_;
  const Columns columns_;
};

// Adds edges, each `step` rows past the one before (the first `step` rows into the order), until
// the last one lies past `offset` rows or the rows run out. The database skips the rows between;
// only each edge is read from the table. False when a row has values of an unexpected type.
bool walkEdges(store::Database& db, const QString& logName, bool newestFirst, int64_t step, int64_t offset,
               std::vector<Edge>& out) {
  OrderReader reader(db, logName, newestFirst, OrderReader::Columns::kKeys);
  bool ok = true;
  while ((out.empty() ? 0 : out.back().upTo) + step <= offset) {
    const int64_t upTo = (out.empty() ? 0 : out.back().upTo) + step;
    Edge e;
    const auto take = [&](const store::Statement& st) {
      e.id = st.integer(0);
      e.upTo = upTo;
      ok = readKey(st, 1, 2, e);
      return false;
    };
    if (reader.read(out.empty() ? nullptr : &out.back(), step - 1, 1, take) == 0) return true;
    if (!ok) return false;
    out.push_back(std::move(e));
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
// write they belong to. False when they cannot be made or the table compares log-book names in a
// way not reproduced here.
bool noteWrites(store::Database& db) {
  if (collationOf(db, "Nombre Log") != "NOCASE") return false;
  {
    store::Statement enc = db.prepare(QStringLiteral("PRAGMA encoding"));
    if (!enc.step() || enc.text(0) != QLatin1String("UTF-8")) return false;
  }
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
  KeepQsoCountsOverWrite(db.handle(), before);
}

// Moves the edges past the rows noted since the last page; false when they must be found afresh.
bool applyNotes(store::Database& db, PageEdges& e, const QString& logName) {
  store::Statement st = db.prepare(QStringLiteral("SELECT op, ") + store::DateKeySql() + QStringLiteral(", ") +
                                   store::TimeKeySql() +
                                   QStringLiteral(", id, book = ?1 COLLATE NOCASE FROM page_edge_log ORDER BY rowid"));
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
                                     [&](const Edge& t) { return compareRows(row, t) < 0; });
    for (; from != down.end(); ++from) from->upTo += op;
    std::vector<Edge>& up = e.rows[1];
    from = std::partition_point(up.begin(), up.end(), [&](const Edge& t) { return compareRows(row, t) > 0; });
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
  const QString book = QsoCountKey(logName);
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
  e = PageEdges{};
  e.connection = db.serial();
  e.book = book;
  e.step = step;
  e.dataVersion = dataVersion;
  e.schemaVersion = schemaVersion;
  e.noted = noted || noteWrites(db);
  if (e.noted) {
    try {
      clearNotes(db);
    } catch (const store::DbError&) {
      e.noted = false;
    }
  }
  e.stamp = sqlite3_total_changes64(db.handle());
}

// Whether the log book's day index is there to seek through, asked once per connection and change
// of the schema.
bool hasDayIndex(store::Database& db) {
  static uint64_t connection = 0;
  static int64_t schemaVersion = -1;
  static bool has = false;
  const int64_t version = pragma(db, "schema_version");
  if (connection != db.serial() || schemaVersion != version) {
    has = store::HasDayIndex(db);
    connection = db.serial();
    schemaVersion = version;
  }
  return has;
}

// The `want` rows of the list from position `offset` (counted from 0) in one direction, read from
// the nearest remembered row before them. No rows are walked here: walking costs more than skipping
// the same rows at once, so a far page read before the idle turns have found its rows costs what
// the plain OFFSET query costs, and no more.
std::vector<LogPageRow> pageRows(store::Database& db, const QString& logName, bool newestFirst, int64_t offset,
                                 int64_t want, int64_t step) {
  // Inside a transaction of another write the notes could be rolled back after they were used:
  // the rows remembered then are dropped after this page.
  const bool inTransaction = !sqlite3_get_autocommit(db.handle());
  validateEdges(db, logName, step);
  PageEdges& e = edges();
  const std::vector<Edge>& known = e.rows[newestFirst ? 0 : 1];
  // The nearest edge with no more than `offset` rows up to it.
  const auto past = std::partition_point(known.begin(), known.end(), [&](const Edge& t) { return t.upTo <= offset; });
  const Edge* use = past == known.begin() ? nullptr : &*(past - 1);
  std::vector<LogPageRow> rows;
  rows.reserve(size_t(want));
  OrderReader(db, logName, newestFirst, OrderReader::Columns::kRows)
      .read(use, offset - (use ? use->upTo : 0), want, [&](const store::Statement& st) {
        rows.push_back(rowOfList(st));
        return true;
      });
  if (inTransaction) e.connection = 0;
  return rows;
}

}  // namespace

void ForgetLogPageReader() {
  edges() = PageEdges{};
  prepared() = PreparedStatements{};
}

QString ListDate(const QString& stored) {
  // The same reading as every other place that shows, sorts or exports a date (trimming more
  // than blanks here would show as a date what the list's order takes for none).
  return StoredDateCell(stored);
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

void ForgetLogPageEdges() {
  edges() = PageEdges{};
  store::Database* db = store::OpenDbOrNull();
  if (!db) return;
  try {
    // Dropping them is no write of the log: the kept QSO counts stay valid.
    db->exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.page_edge_insert; DROP TRIGGER IF EXISTS temp.page_edge_delete;"
                            "DROP TRIGGER IF EXISTS temp.page_edge_update; DROP TABLE IF EXISTS temp.page_edge_log"));
  } catch (const store::DbError&) {
    // They stay and keep noting; the rows are found afresh all the same.
  }
}

bool FindLogPageEdges(const QString& logName, int64_t qsoCount, int64_t rows, int64_t edgeStep, int64_t steps,
                      int64_t* stepsUsed) {
  if (stepsUsed) *stepsUsed = 0;
  store::Database* open = store::OpenDbOrNull();
  if (!open || !sqlite3_get_autocommit(open->handle()) || edgeStep < 1) return true;
  store::Database& db = *open;
  StepBudget budget(db, steps);
  NoWaitForLocks noWait(db);
  struct Report {
    const StepBudget& budget;
    int64_t* out;
    ~Report() {
      if (out) *out = budget.used();
    }
  } report{budget, stepsUsed};
  PageEdges& e = edges();
  bool validated = false;
  size_t had[2] = {0, 0};
  const auto found = [&] { return e.rows[0].size() != had[0] || e.rows[1].size() != had[1]; };
  try {
    // Without it every row found would cost a sort of the whole book: pages are read the plain way.
    if (!hasDayIndex(db)) return true;
    validateEdges(db, logName, edgeStep);
    validated = true;
    had[0] = e.rows[0].size();
    had[1] = e.rows[1].size();
    struct OnePrepare {
      OnePrepare() { preparesLeft() = 1; }
      ~OnePrepare() { preparesLeft() = -1; }
    } onePrepare;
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
    if (!done) return false;
    // Then, one a turn, the statements a far page is read with.
    for (bool newestFirst : {true, false})
      OrderReader(db, logName, newestFirst, OrderReader::Columns::kRows).prepareAll();
    return true;
  } catch (const TurnOver&) {
    // The next turn goes on from here with one more statement prepared.
    return false;
  } catch (const store::DbError&) {
    if (!budget.exhausted()) throw;
    // Stopped at the bound. Rows are remembered only whole, so those found stay right; remembered
    // rows being brought up to date are dropped. A turn that found nothing ends the idle work: the
    // next would stop at the same place.
    if (!validated) e = PageEdges{};
    return !found();
  }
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
  rows = pageRows(db, logName, fromNewest, offset, want, std::max<int64_t>(1, edgeStep));
  if (!fromNewest) std::reverse(rows.begin(), rows.end());
  return rows;
}

}  // namespace store
