#include "search_export/result_sort.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "search_export/cell_text.h"
#include "search_export/result_rows.h"
#include "store/cell_order.h"
#include "store/database.h"
#include "store/utf8_text.h"

namespace search_export {
namespace {

// Each id's position in the list: a table by id when the ids are dense enough, else a hash.
class Positions {
 public:
  explicit Positions(const std::vector<int64_t>& ids) {
    int64_t top = -1;
    bool dense = true;
    for (int64_t id : ids) {
      if (id < 0) dense = false;
      top = std::max(top, id);
    }
    dense = dense && top < int64_t(4) * int64_t(ids.size()) + 65536;
    if (dense) {
      byId_.assign(size_t(top + 1), -1);
      for (size_t i = 0; i < ids.size(); ++i) byId_[size_t(ids[i])] = int(i);
    } else {
      hash_.reserve(ids.size());
      for (size_t i = 0; i < ids.size(); ++i) hash_.emplace(ids[i], int(i));
    }
  }
  // The position of an id, once: a second look-up of the same one gives -1 (one read of the table
  // per row, where a separate "seen" mark would cost a second random access).
  int take(int64_t id) {
    if (hash_.empty()) {
      if (id < 0 || size_t(id) >= byId_.size()) return -1;
      return std::exchange(byId_[size_t(id)], -1);
    }
    const auto it = hash_.find(id);
    return it == hash_.end() ? -1 : std::exchange(it->second, -1);
  }
  // Asks for the memory of an id's entry ahead of its look-up.
  void prefetch(int64_t id) const {
    if (id >= 0 && size_t(id) < byId_.size()) __builtin_prefetch(&byId_[size_t(id)], 1);
  }

 private:
  std::vector<int> byId_;
  std::unordered_map<int64_t, int> hash_;
};

// The number of a cell of plain digits with at most one decimal point or comma between them, as
// most frequencies are stored ("14.074", "7,05"), read without making a text of it: the number
// the general reading (SortKeyOf) gives, both rounding the decimal to the nearest double.
std::optional<double> plainDecimal(const char* p, int n) {
  char digits[32];
  if (n <= 0 || n > int(sizeof digits)) return std::nullopt;
  bool point = false;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9') {
      digits[i] = c;
    } else if ((c == '.' || c == ',') && !point && i > 0 && i + 1 < n) {
      digits[i] = '.';
      point = true;
    } else {
      return std::nullopt;
    }
  }
  double v = 0;
  const auto [end, error] = std::from_chars(digits, digits + n, v);
  if (error != std::errc() || end != digits + n) return std::nullopt;
  return v;
}

// What a result cell is ordered by. Frec (1 as the second argument 0): the frequency, as 8 bytes
// that compare as the numbers do, after every cell without one, which gives its text (the engine
// orders texts before bytes); LdA of the search (1): the leading number.
void numberFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  std::optional<double> number;
  if (sqlite3_value_int(argv[1]) == 1) {
    const QString cell = text ? store::StoredUtf8(text, bytes) : QString();
    sqlite3_result_int64(ctx, LeadingNumber(QStringView(cell).trimmed()));
    return;
  }
  if (text) number = plainDecimal(text, bytes);
  if (!number) {
    const store::SortKey k =
        store::SortKeyOf(store::CellOrder::Number, text ? store::StoredUtf8(text, bytes) : QString());
    if (!k.hasNumber) {
      sqlite3_result_text(ctx, text ? text : "", text ? bytes : 0, SQLITE_TRANSIENT);
      return;
    }
    number = k.number;
  }
  uint64_t bits = 0;
  const double v = *number == 0 ? 0.0 : *number;  // -0 and 0 are one number
  std::memcpy(&bits, &v, sizeof bits);
  bits = bits >> 63 ? ~bits : bits ^ (uint64_t(1) << 63);
  unsigned char key[8];
  for (int i = 0; i < 8; ++i) key[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  sqlite3_result_blob(ctx, key, 8, SQLITE_TRANSIENT);
}

// The time as its cell shows it ("hh:mm", or the stored text when it is no time).
void horaFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const QString cell = text ? HoraCell(store::StoredUtf8(text, sqlite3_value_bytes(argv[0]))) : QString();
  const QByteArray utf8 = cell.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Two cells as a header click compares them: without regard to letter case, each character
// folded (ASCII at the speed of the engine's own NOCASE, anything else through the full fold).
int cellCollation(void*, int n1, const void* v1, int n2, const void* v2) {
  const auto* a = static_cast<const unsigned char*>(v1);
  const auto* b = static_cast<const unsigned char*>(v2);
  const int n = std::min(n1, n2);
  for (int i = 0; i < n; ++i) {
    if (a[i] >= 0x80 || b[i] >= 0x80) {
      const QString x = store::StoredUtf8(reinterpret_cast<const char*>(a), n1).toCaseFolded();
      const QString y = store::StoredUtf8(reinterpret_cast<const char*>(b), n2).toCaseFolded();
      return QStringView(x).compare(QStringView(y));
    }
    const int ca = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
    const int cb = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
    if (ca != cb) return ca - cb;
  }
  return n1 - n2;
}

// The functions and the collation stay on the connection once made: taking a function away, or
// making it again, has the engine prepare every statement of the connection again, the list's
// page readers among them.
void ensureSortFunctions(sqlite3* db) {
  sqlite3_stmt* probe = nullptr;
  const int rc = sqlite3_prepare_v2(db, "SELECT cell_number(NULL, 0), hora_cell(NULL), '' COLLATE RESULT_CELL", -1,
                                    &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc == SQLITE_OK) return;
  sqlite3_create_function_v2(db, "cell_number", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numberFunction,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "hora_cell", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, horaFunction, nullptr,
                             nullptr, nullptr);
  sqlite3_create_collation_v2(db, "RESULT_CELL", SQLITE_UTF8, nullptr, cellCollation, nullptr);
}

QString text(const char* column) {
  return QStringLiteral("IFNULL([%1],'') COLLATE RESULT_CELL").arg(QLatin1String(column));
}
QString trimmed(const char* column) {
  return QStringLiteral("TRIM(IFNULL([%1],'')) COLLATE RESULT_CELL").arg(QLatin1String(column));
}

// The ORDER BY keys of a column, each a result column after the position.
struct SortKeys {
  QStringList exprs;
  // The engine's own NOCASE order of the plain column (an index may give it): right for cells of
  // ASCII text only, so a cell with any other character sends the sort to the full fold.
  bool asciiOnly = false;
};

// A key cell of the statement's current row, read once.
struct KeyCell {
  int type = SQLITE_NULL;
  const char* p = nullptr;  // the bytes of a text or a blob
  int n = 0;
  double number = 0;  // an integer or a real
};
KeyCell readKey(sqlite3_stmt* st, int col) {
  // One look-up of the column, then its value (a third less work a row than a call per part).
  sqlite3_value* v = sqlite3_column_value(st, col);
  KeyCell c;
  c.type = sqlite3_value_type(v);
  if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) {
    c.number = sqlite3_value_double(v);
  } else if (c.type != SQLITE_NULL) {
    c.p = static_cast<const char*>(sqlite3_value_blob(v));
    c.n = sqlite3_value_bytes(v);
  }
  return c;
}

// The same bytes as the key kept before (most rows of a run repeat them).
bool sameBytes(const KeyCell& c, const std::string& previous, int previousType) {
  return (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) && c.type == previousType &&
         size_t(c.n) == previous.size() && (c.n == 0 || std::memcmp(c.p, previous.data(), size_t(c.n)) == 0);
}

// Two key values equal as the sort compares them.
bool sameKey(const KeyCell& c, const std::string& previous, int previousType) {
  if (sameBytes(c, previous, previousType)) return true;
  // NULL reads as the empty text it shows.
  const bool emptyNow = c.type == SQLITE_NULL || (c.type == SQLITE_TEXT && c.n == 0);
  const bool emptyBefore = previousType == SQLITE_NULL || (previousType == SQLITE_TEXT && previous.empty());
  if (emptyNow || emptyBefore) return emptyNow && emptyBefore;
  if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) {
    if (previousType != SQLITE_FLOAT) return false;
    double before = 0;
    std::memcpy(&before, previous.data(), sizeof before);
    return c.number == before;
  }
  if (c.type != previousType) return false;
  if (c.type == SQLITE_TEXT) return cellCollation(nullptr, c.n, c.p, int(previous.size()), previous.data()) == 0;
  return size_t(c.n) == previous.size() && std::equal(c.p, c.p + c.n, previous.data());
}

void keepKey(const KeyCell& c, std::string& value, int& type) {
  type = c.type;
  if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) {
    value.assign(reinterpret_cast<const char*>(&c.number), sizeof c.number);
    type = SQLITE_FLOAT;
    return;
  }
  value.assign(c.p ? c.p : "", size_t(c.n));
}

// Places a statement's rows in the list while the statement steps, on a thread of its own: the
// table of places is built and each row's place looked up as the rows come, a block at a time,
// so that the click costs little more than the statement itself. The rows of a run of equal keys
// are put in the list's order (a stable sort), and the ids come with their places, so the list
// takes its new order without looking them up again.
class Placer {
 public:
  explicit Placer(const std::vector<int64_t>& ids) : listIds_(ids), thread_([this] { run(); }) {
    block_.ids.reserve(kBlockRows);
  }
  ~Placer() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    ready_.notify_all();
    thread_.join();
  }
  Placer(const Placer&) = delete;
  Placer& operator=(const Placer&) = delete;

  // The next row of the statement; `runStart`: its keys differ from the row before.
  void add(int64_t id, bool runStart) {
    if (runStart) block_.runStarts.push_back(uint32_t(block_.ids.size()));
    block_.ids.push_back(id);
    if (block_.ids.size() == kBlockRows) handOver();
  }
  // After the last row: the positions placed, their runs and their ids.
  SortedPositions finish() {
    handOver();
    {
      const std::lock_guard lock(mutex_);
      finished_ = true;
    }
    ready_.notify_all();
    thread_.join();
    if (error_) std::rethrow_exception(error_);
    return std::move(out_);
  }

 private:
  static constexpr size_t kBlockRows = 8192;
  struct Block {
    std::vector<int64_t> ids;
    std::vector<uint32_t> runStarts;  // where in `ids` a run of equal keys starts
  };

  void handOver() {
    if (block_.ids.empty()) return;
    Block next;
    {
      const std::lock_guard lock(mutex_);
      full_.push_back(std::move(block_));
      if (!spare_.empty()) {
        next = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    ready_.notify_all();
    next.ids.clear();
    next.runStarts.clear();
    next.ids.reserve(kBlockRows);
    block_ = std::move(next);
  }

  void run() {
    try {
      Positions positions(listIds_);
      out_.order.reserve(listIds_.size());
      out_.ids.reserve(listIds_.size());
      while (true) {
        Block b;
        {
          std::unique_lock lock(mutex_);
          ready_.wait(lock, [this] { return cancelled_ || finished_ || !full_.empty(); });
          if (cancelled_ || full_.empty()) break;
          b = std::move(full_.front());
          full_.pop_front();
        }
        place(b, positions);
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(b));
      }
      closeRun();
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  void place(const Block& b, Positions& positions) {
    // The look-ups go to the table of places in no order: each entry is asked for a few rows ahead.
    constexpr size_t kAhead = 16;
    const size_t n = b.ids.size();
    for (size_t i = 0; i < n && i < kAhead; ++i) positions.prefetch(b.ids[i]);
    size_t nextRun = 0;
    for (size_t i = 0; i < n; ++i) {
      if (nextRun < b.runStarts.size() && b.runStarts[nextRun] == i) {
        closeRun();
        ++nextRun;
      }
      if (i + kAhead < n) positions.prefetch(b.ids[i + kAhead]);
      if (const int p = positions.take(b.ids[i]); p >= 0) run_.emplace_back(p, b.ids[i]);
    }
  }

  // The run read so far goes into the order, in the list's order; a run with none of the list's
  // rows leaves no trace.
  void closeRun() {
    if (run_.empty()) return;
    out_.runStarts.push_back(int(out_.order.size()));
    // A run often comes already in the list's order, or in its reverse (an index walked the other
    // way): those take one pass, not a sort.
    const auto byPlace = [](const std::pair<int, int64_t>& a, const std::pair<int, int64_t>& b) {
      return a.first < b.first;
    };
    if (!std::is_sorted(run_.begin(), run_.end(), byPlace)) {
      if (std::is_sorted(run_.rbegin(), run_.rend(), byPlace)) std::reverse(run_.begin(), run_.end());
      else std::sort(run_.begin(), run_.end(), byPlace);
    }
    for (const auto& [p, id] : run_) {
      out_.order.push_back(p);
      out_.ids.push_back(id);
    }
    run_.clear();
  }

  const std::vector<int64_t>& listIds_;
  Block block_;  // being filled by the stepping thread
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Block> full_;
  std::vector<Block> spare_;
  bool finished_ = false;
  bool cancelled_ = false;
  // The placing thread's own until it ends.
  std::vector<std::pair<int, int64_t>> run_;
  SortedPositions out_;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once everything above is made
};

// Runs the statement of ids and keys: the positions once each, in its order, the rows of equal
// keys in the list's order, and where each run of equal keys starts. False when a key was not
// ASCII and the keys ask for it.
bool readPositions(store::Statement& statement, const SortKeys& keys, const std::vector<int64_t>& ids,
                   SortedPositions& out) {
  sqlite3_stmt* st = statement.handle();
  const int n = int(keys.exprs.size());
  std::vector<std::string> previous(static_cast<size_t>(n));
  std::vector<int> previousType(static_cast<size_t>(n), -1);
  Placer placer(ids);
  std::vector<KeyCell> cells(static_cast<size_t>(n));
  bool first = true;
  while (statement.step()) {
    for (int k = 0; k < n; ++k) cells[size_t(k)] = readKey(st, k + 1);
    // A key equal in its bytes to the one before was checked with it.
    if (keys.asciiOnly && !sameBytes(cells[0], previous[0], previousType[0]))
      for (int i = 0; i < cells[0].n; ++i)
        if (static_cast<unsigned char>(cells[0].p[i]) >= 0x80) return false;
    bool same = !first;
    for (int k = 0; k < n && same; ++k) same = sameKey(cells[size_t(k)], previous[size_t(k)], previousType[size_t(k)]);
    if (!same)
      for (int k = 0; k < n; ++k) keepKey(cells[size_t(k)], previous[size_t(k)], previousType[size_t(k)]);
    placer.add(sqlite3_column_int64(st, 0), !same);
    first = false;
  }
  out = placer.finish();
  return true;
}

// A list still in the order it was found in (day, time and id; newest first at the opening,
// oldest first in a search) is read in that order along the date index, each id checked against
// the list: ordered by the day the other way round, the list turns its days around (their runs
// come from the days read with the ids); the same way round, it keeps its order, and only the ids
// are read, as quick as the index itself, the runs left unknown. No position needs looking up.
// False, with `out` untouched, when the file no longer holds exactly the list's QSOs in that order
// (changed since the list was found).
bool sortDateOrderedList(store::Database& db, const SortScope& scope, const std::vector<int64_t>& ids,
                         bool descending, SortedPositions& out) {
  const bool keepsOrder = descending == scope.opening;
  const QString dir = scope.opening ? QStringLiteral(" DESC") : QString();
  const SqlQuery where = BuildListingConditions(scope.filter, scope.opening);
  store::Statement statement = db.prepare(QStringLiteral("SELECT [id]") +
                                          (keepsOrder ? QString() : QStringLiteral(", ") + store::DateKeySql()) +
                                          QStringLiteral(" FROM Tabla1 WHERE ") + where.sql +
                                          QStringLiteral(" ORDER BY ") + store::DateKeySql() + dir +
                                          QStringLiteral(", ") + store::TimeKeySql() + dir +
                                          QStringLiteral(", [id]") + dir);
  for (int i = 0; i < where.params.size(); ++i) statement.bind(i + 1, where.params[i]);
  sqlite3_stmt* st = statement.handle();
  std::vector<int> days;  // where each day starts in the list
  std::string previous;
  size_t at = 0;
  while (statement.step()) {
    if (at == ids.size() || sqlite3_column_int64(st, 0) != ids[at]) return false;
    if (!keepsOrder) {
      // The key is the day as "yyyymmdd": equal days are equal bytes.
      const auto* key = static_cast<const char*>(sqlite3_column_blob(st, 1));
      const size_t bytes = size_t(sqlite3_column_bytes(st, 1));
      if (at == 0 || bytes != previous.size() || std::memcmp(key, previous.data(), bytes) != 0) {
        days.push_back(int(at));
        previous.assign(key ? key : "", bytes);
      }
    }
    ++at;
  }
  if (at != ids.size()) return false;
  if (keepsOrder) {
    out.order.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) out.order[i] = int(i);
  } else {
    out = ReversedRuns(days, int(ids.size()));
  }
  return true;
}

SortKeys sortKeys(int column, bool opening, bool asciiOrder) {
  SortKeys keys;
  switch (column) {
    case kColIndice: break;  // every cell reads "nombre1"
    case kColId: keys.exprs << QStringLiteral("[id]"); break;
    case kColEstacion:
      // The callsign index gives this order without a sort. The comparison is named, not left to
      // the column: a file the start-up check could not bring up to date compares bytes there.
      if (asciiOrder) {
        keys.exprs << QStringLiteral("[Estacion] COLLATE NOCASE");
        keys.asciiOnly = true;
      } else {
        keys.exprs << text("Estacion");
      }
      break;
    case kColBanda: keys.exprs << text("Banda"); break;
    case kColFrec:
      keys.exprs << QStringLiteral("cell_number([Frecuencia], 0) COLLATE RESULT_CELL");
      break;
    case kColModo: keys.exprs << text("Modo"); break;
    case kColRSe: keys.exprs << text("RSE"); break;
    case kColRSr: keys.exprs << text("RSR"); break;
    case kColFecha: keys.exprs << store::DateKeySql(); break;
    case kColHora: keys.exprs << QStringLiteral("hora_cell([Hora]) COLLATE RESULT_CELL"); break;
    case kColMiCall: keys.exprs << text("MyCall"); break;
    case kColOperador: keys.exprs << text("Operador"); break;
    case kColObs: keys.exprs << text("Obs"); break;
    case kColMiGrilla: keys.exprs << text("MiGrid"); break;
    case kColSuGrilla: keys.exprs << text("SuGrid"); break;
    // The search shows the upload state as its number, ordered as text like the other cells.
    case kColLdA:
      keys.exprs << (opening ? trimmed("LdA") : QStringLiteral("CAST(cell_number([LdA], 1) AS TEXT)"));
      break;
    case kColSatelite: keys.exprs << trimmed("Nombre_Sat"); break;
    case kColProvincia: keys.exprs << trimmed("Argento"); break;
    case kColSota: keys.exprs << trimmed("SOTA"); break;
    case kColMyPota: keys.exprs << trimmed("IOTA"); break;
    case kColPota: keys.exprs << trimmed("POTA"); break;
    case kColMySota: keys.exprs << trimmed("MYSOTA"); break;
    default: break;
  }
  return keys;
}

// "SELECT [id], keys... FROM Tabla1 WHERE " with "ORDER BY 2, 3..." to append.
QString selectSql(const SortKeys& keys) {
  QString sql = QStringLiteral("SELECT [id]");
  for (const QString& k : keys.exprs) sql += QStringLiteral(", ") + k;
  return sql + QStringLiteral(" FROM Tabla1 WHERE ");
}
QString orderSql(const SortKeys& keys, bool descending) {
  if (keys.exprs.isEmpty()) return {};
  QStringList terms;
  for (int k = 0; k < keys.exprs.size(); ++k)
    terms << QString::number(k + 2) + (descending ? QStringLiteral(" DESC") : QString());
  return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

}  // namespace

SortedPositions SortPositionsByColumn(store::Database& db, const SortScope& scope, const std::vector<int64_t>& ids,
                                      int column, bool descending, bool asFound) {
  SortedPositions out;
  if (column == kColFecha && asFound && sortDateOrderedList(db, scope, ids, descending, out)) return out;
  ensureSortFunctions(db.handle());
  bool done = false;
  for (const bool asciiOrder : {true, false}) {
    const SortKeys keys = sortKeys(column, scope.opening, asciiOrder);
    if (asciiOrder && !keys.asciiOnly) continue;
    out = {};
    // The list's own statement, ordered by the column: the same rows the list was found with.
    const SqlQuery where = BuildListingConditions(scope.filter, scope.opening);
    store::Statement st = db.prepare(selectSql(keys) + where.sql + orderSql(keys, descending));
    for (int i = 0; i < where.params.size(); ++i) st.bind(i + 1, where.params[i]);
    if (readPositions(st, keys, ids, out)) {
      done = true;
      break;
    }
  }
  if (!done || out.order.size() < ids.size()) {
    // A QSO of the list no longer matching the filter (changed in the editor) keeps its place in
    // the list: the list's ids themselves are ordered instead.
    const SortKeys keys = sortKeys(column, scope.opening, false);
    out.order.clear();
    out.runStarts.clear();
    out.ids.clear();
    QString json;
    json.reserve(qsizetype(ids.size()) * 8 + 2);
    json += u'[';
    for (size_t i = 0; i < ids.size(); ++i) {
      if (i) json += u',';
      json += QString::number(ids[i]);
    }
    json += u']';
    store::Statement st = db.prepare(selectSql(keys) +
                                     QStringLiteral("[id] IN (SELECT value FROM json_each(?)) AND +[Nombre Log]=? "
                                                    "AND +[Modo]<>''") +
                                     orderSql(keys, descending));
    st.bind(1, json);
    st.bind(2, scope.filter.logName);
    readPositions(st, keys, ids, out);
    // QSOs gone from the book show empty rows: where an empty cell sorts, in a run of their own.
    std::vector<char> seen(ids.size(), 0);
    for (int p : out.order) seen[size_t(p)] = 1;
    std::vector<int> gone;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!seen[i]) gone.push_back(int(i));
    if (!gone.empty()) {
      std::vector<int64_t> goneIds;
      for (int p : gone) goneIds.push_back(ids[size_t(p)]);
      if (descending) {
        out.runStarts.push_back(int(out.order.size()));
        out.order.insert(out.order.end(), gone.begin(), gone.end());
        out.ids.insert(out.ids.end(), goneIds.begin(), goneIds.end());
      } else {
        for (int& r : out.runStarts) r += int(gone.size());
        out.runStarts.insert(out.runStarts.begin(), 0);
        out.order.insert(out.order.begin(), gone.begin(), gone.end());
        out.ids.insert(out.ids.begin(), goneIds.begin(), goneIds.end());
      }
    }
  }
  return out;
}

}  // namespace search_export
