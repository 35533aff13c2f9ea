#include "search_export/result_sort.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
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
  // The ids of a table by id are below 2^32: a statement's rows are kept as 4-byte slots, the
  // id itself or kNoSlot for an id the list does not hold.
  bool dense() const { return hash_.empty() && !byId_.empty(); }
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  uint32_t slotOf(int64_t id) const {
    return id >= 0 && size_t(id) < byId_.size() ? uint32_t(id) : kNoSlot;
  }
  // The position of an id, or of a slot, once: a second look-up of the same one gives -1 (one
  // read of the table per row, where a separate "seen" mark would cost a second random access).
  int take(int64_t id) {
    if (hash_.empty()) {
      if (id < 0 || size_t(id) >= byId_.size()) return -1;
      return std::exchange(byId_[size_t(id)], -1);
    }
    const auto it = hash_.find(id);
    return it == hash_.end() ? -1 : std::exchange(it->second, -1);
  }
  int take(uint32_t slot) { return slot == kNoSlot ? -1 : std::exchange(byId_[slot], -1); }
  // Asks for the memory of a row's entry ahead of its look-up.
  void prefetch(uint32_t slot) const {
    if (slot != kNoSlot) __builtin_prefetch(&byId_[slot], 1);
  }
  void prefetch(int64_t) const {}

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

// The functions and the collation exist on the connection while one sort runs.
class SortFunctions {
 public:
  explicit SortFunctions(sqlite3* db) : db_(db) {
    sqlite3_create_function_v2(db, "cell_number", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numberFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "hora_cell", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, horaFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_collation_v2(db, "RESULT_CELL", SQLITE_UTF8, nullptr, cellCollation, nullptr);
  }
  ~SortFunctions() {
    sqlite3_create_function_v2(db_, "cell_number", 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "hora_cell", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db_, "RESULT_CELL", SQLITE_UTF8, nullptr, nullptr, nullptr);
  }
  SortFunctions(const SortFunctions&) = delete;
  SortFunctions& operator=(const SortFunctions&) = delete;

 private:
  sqlite3* db_;
};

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

// Two key values equal as the sort compares them.
bool sameKey(sqlite3_stmt* st, int col, const std::string& previous, int previousType) {
  const int type = sqlite3_column_type(st, col);
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st, col));
  const int n = sqlite3_column_bytes(st, col);
  // Most rows of a run repeat the bytes of the one before: no folding needed.
  if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && type == previousType && size_t(n) == previous.size() &&
      (n == 0 || std::memcmp(p, previous.data(), size_t(n)) == 0))
    return true;
  // NULL reads as the empty text it shows.
  const bool emptyNow = type == SQLITE_NULL || (type == SQLITE_TEXT && n == 0);
  const bool emptyBefore = previousType == SQLITE_NULL || (previousType == SQLITE_TEXT && previous.empty());
  if (emptyNow || emptyBefore) return emptyNow && emptyBefore;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    if (previousType != SQLITE_FLOAT) return false;
    double before = 0;
    std::memcpy(&before, previous.data(), sizeof before);
    return sqlite3_column_double(st, col) == before;
  }
  if (type != previousType) return false;
  if (type == SQLITE_TEXT) return cellCollation(nullptr, n, p, int(previous.size()), previous.data()) == 0;
  return size_t(n) == previous.size() && std::equal(p, p + n, previous.data());
}

void keepKey(sqlite3_stmt* st, int col, std::string& value, int& type) {
  type = sqlite3_column_type(st, col);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    const double v = sqlite3_column_double(st, col);
    value.assign(reinterpret_cast<const char*>(&v), sizeof v);
    type = SQLITE_FLOAT;
    return;
  }
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st, col));
  value.assign(p ? p : "", size_t(sqlite3_column_bytes(st, col)));
}

// The positions of the rows a statement gave, run by run (`runStarts`, ending with the number of
// rows): each run of equal keys in the list's order, and where it starts in `out`.
template <typename Row>
void placeRuns(const std::vector<Row>& rows, const std::vector<size_t>& runStarts, Positions& positions,
               SortedPositions& out) {
  // The look-ups go to the list's table in no order: each entry is asked for a few rows ahead.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < rows.size() && i < kAhead; ++i) positions.prefetch(rows[i]);
  for (size_t r = 0; r + 1 < runStarts.size(); ++r) {
    const size_t groupStart = out.order.size();
    for (size_t i = runStarts[r]; i < runStarts[r + 1]; ++i) {
      if (i + kAhead < rows.size()) positions.prefetch(rows[i + kAhead]);
      if (const int p = positions.take(rows[i]); p >= 0) out.order.push_back(p);
    }
    if (out.order.size() == groupStart) continue;  // none of the list's
    out.runStarts.push_back(int(groupStart));
    // A run often comes already in the list's order, or in its reverse (an index walked the
    // other way): those take one pass, not a sort.
    const auto from = out.order.begin() + ptrdiff_t(groupStart);
    if (out.order.end() - from < 2 || std::is_sorted(from, out.order.end())) continue;
    if (std::is_sorted(from, out.order.end(), std::greater<int>())) std::reverse(from, out.order.end());
    else std::sort(from, out.order.end());
  }
}

// Runs the statement of positions and keys: the positions once each, in its order, the rows of
// equal keys in the list's order, and where each run of equal keys starts. False when a key was
// not ASCII and the keys ask for it.
bool readPositions(store::Statement& statement, const SortKeys& keys, Positions& positions, SortedPositions& out) {
  sqlite3_stmt* st = statement.handle();
  const int n = int(keys.exprs.size());
  std::vector<std::string> previous(static_cast<size_t>(n));
  std::vector<int> previousType(static_cast<size_t>(n), -1);
  // The statement's rows and where each run of equal keys starts; their positions are looked up
  // after the statement, in a loop of their own: between steps each look-up would wait for
  // memory on its own. A table by id keeps them in half the memory (fresh memory is slow too).
  const bool dense = positions.dense();
  std::vector<uint32_t> idSlots;
  std::vector<int64_t> rowIds;
  if (dense) idSlots.reserve(out.order.capacity());
  else rowIds.reserve(out.order.capacity());
  std::vector<size_t> runStarts;
  size_t rows = 0;
  while (statement.step()) {
    const int64_t id = sqlite3_column_int64(st, 0);
    if (dense) idSlots.push_back(positions.slotOf(id));
    else rowIds.push_back(id);
    ++rows;
    if (keys.asciiOnly) {
      const auto* t = sqlite3_column_text(st, 1);
      const int len = sqlite3_column_bytes(st, 1);
      for (int i = 0; i < len; ++i)
        if (t[i] >= 0x80) return false;
    }
    bool same = !runStarts.empty();
    for (int k = 0; k < n && same; ++k) same = sameKey(st, k + 1, previous[size_t(k)], previousType[size_t(k)]);
    if (!same) {
      runStarts.push_back(rows - 1);
      for (int k = 0; k < n; ++k) keepKey(st, k + 1, previous[size_t(k)], previousType[size_t(k)]);
    }
  }
  runStarts.push_back(rows);
  if (dense) placeRuns(idSlots, runStarts, positions, out);
  else placeRuns(rowIds, runStarts, positions, out);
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
      // The callsign index gives this order without a sort.
      if (asciiOrder) {
        keys.exprs << QStringLiteral("[Estacion]");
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
  const SortFunctions functions(db.handle());
  out.order.reserve(ids.size());
  bool done = false;
  for (const bool asciiOrder : {true, false}) {
    const SortKeys keys = sortKeys(column, scope.opening, asciiOrder);
    if (asciiOrder && !keys.asciiOnly) continue;
    out.order.clear();
    out.runStarts.clear();
    Positions positions(ids);
    // The list's own statement, ordered by the column: the same rows the list was found with.
    const SqlQuery where = BuildListingConditions(scope.filter, scope.opening);
    store::Statement st = db.prepare(selectSql(keys) + where.sql + orderSql(keys, descending));
    for (int i = 0; i < where.params.size(); ++i) st.bind(i + 1, where.params[i]);
    if (readPositions(st, keys, positions, out)) {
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
    Positions positions(ids);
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
    readPositions(st, keys, positions, out);
    // QSOs gone from the book show empty rows: where an empty cell sorts, in a run of their own.
    std::vector<char> seen(ids.size(), 0);
    for (int p : out.order) seen[size_t(p)] = 1;
    std::vector<int> gone;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!seen[i]) gone.push_back(int(i));
    if (!gone.empty()) {
      if (descending) {
        out.runStarts.push_back(int(out.order.size()));
        out.order.insert(out.order.end(), gone.begin(), gone.end());
      } else {
        for (int& r : out.runStarts) r += int(gone.size());
        out.runStarts.insert(out.runStarts.begin(), 0);
        out.order.insert(out.order.begin(), gone.begin(), gone.end());
      }
    }
  }
  return out;
}

}  // namespace search_export
