#include "search_export/result_sort.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <unordered_map>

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
  int of(int64_t id) const {
    if (hash_.empty()) return id >= 0 && size_t(id) < byId_.size() ? byId_[size_t(id)] : -1;
    const auto it = hash_.find(id);
    return it == hash_.end() ? -1 : it->second;
  }

 private:
  std::vector<int> byId_;
  std::unordered_map<int64_t, int> hash_;
};

void positionFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* p = static_cast<const Positions*>(sqlite3_user_data(ctx));
  sqlite3_result_int(ctx, p->of(sqlite3_value_int64(argv[0])));
}

// The number a result cell is ordered by: the frequency (NULL when the cell holds none, read as
// a header click always read it) or the LdA cell's leading number.
void numberFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const QString cell = text ? store::StoredUtf8(text, sqlite3_value_bytes(argv[0])) : QString();
  if (sqlite3_value_int(argv[1]) == 1) {
    sqlite3_result_int64(ctx, LeadingNumber(QStringView(cell).trimmed()));
    return;
  }
  const store::SortKey k = store::SortKeyOf(store::CellOrder::Number, cell);
  if (k.hasNumber) sqlite3_result_double(ctx, k.number);
  else sqlite3_result_null(ctx);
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
  SortFunctions(sqlite3* db, const Positions& positions) : db_(db) {
    sqlite3_create_function_v2(db, "list_position", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               const_cast<Positions*>(&positions), positionFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cell_number", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, numberFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "hora_cell", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, horaFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_collation_v2(db, "RESULT_CELL", SQLITE_UTF8, nullptr, cellCollation, nullptr);
  }
  ~SortFunctions() {
    sqlite3_create_function_v2(db_, "list_position", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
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

// Runs the statement of positions; the positions it gives once each, in its order.
void readPositions(store::Statement& st, std::vector<int>& out, std::vector<char>& seen) {
  while (st.step()) {
    const int64_t p = st.integer(0);
    if (p < 0 || size_t(p) >= seen.size() || seen[size_t(p)]) continue;
    seen[size_t(p)] = 1;
    out.push_back(int(p));
  }
}

}  // namespace

QString SortTermsSql(int column, bool descending, bool opening) {
  QStringList keys;
  switch (column) {
    case kColIndice: break;  // every cell reads "nombre1"
    case kColId: keys << QStringLiteral("[id]"); break;
    case kColEstacion: keys << text("Estacion"); break;
    case kColBanda: keys << text("Banda"); break;
    case kColFrec:
      keys << QStringLiteral("cell_number([Frecuencia], 0)")
           << QStringLiteral("CASE WHEN cell_number([Frecuencia], 0) IS NULL THEN IFNULL([Frecuencia],'') END "
                             "COLLATE RESULT_CELL");
      break;
    case kColModo: keys << text("Modo"); break;
    case kColRSe: keys << text("RSE"); break;
    case kColRSr: keys << text("RSR"); break;
    case kColFecha: keys << store::DateKeySql(); break;
    case kColHora: keys << QStringLiteral("hora_cell([Hora]) COLLATE RESULT_CELL"); break;
    case kColMiCall: keys << text("MyCall"); break;
    case kColOperador: keys << text("Operador"); break;
    case kColObs: keys << text("Obs"); break;
    case kColMiGrilla: keys << text("MiGrid"); break;
    case kColSuGrilla: keys << text("SuGrid"); break;
    // The search shows the upload state as its number, ordered as text like the other cells.
    case kColLdA: keys << (opening ? trimmed("LdA") : QStringLiteral("CAST(cell_number([LdA], 1) AS TEXT)")); break;
    case kColSatelite: keys << trimmed("Nombre_Sat"); break;
    case kColProvincia: keys << trimmed("Argento"); break;
    case kColSota: keys << trimmed("SOTA"); break;
    case kColMyPota: keys << trimmed("IOTA"); break;
    case kColPota: keys << trimmed("POTA"); break;
    case kColMySota: keys << trimmed("MYSOTA"); break;
    default: break;
  }
  QString sql;
  for (const QString& k : keys) sql += k + (descending ? QStringLiteral(" DESC, ") : QStringLiteral(", "));
  // Equal cells keep the list's order.
  return sql + QStringLiteral("list_position([id])");
}

std::vector<int> SortPositionsByColumn(store::Database& db, const SortScope& scope, const std::vector<int64_t>& ids,
                                       int column, bool descending) {
  const Positions positions(ids);
  const SortFunctions functions(db.handle(), positions);
  const QString order = QStringLiteral(" ORDER BY ") + SortTermsSql(column, descending, scope.opening);
  std::vector<int> out;
  out.reserve(ids.size());
  std::vector<char> seen(ids.size(), 0);
  {
    // The list's own statement, ordered by the column: the same rows the list was found with.
    const SqlQuery where = BuildListingConditions(scope.filter, scope.opening);
    store::Statement st = db.prepare(QStringLiteral("SELECT list_position([id]) FROM Tabla1 WHERE ") + where.sql + order);
    for (int i = 0; i < where.params.size(); ++i) st.bind(i + 1, where.params[i]);
    readPositions(st, out, seen);
  }
  if (out.size() < ids.size()) {
    // A QSO of the list no longer matching the filter (changed in the editor) keeps its place in
    // the list: the list's ids themselves are ordered instead.
    out.clear();
    std::fill(seen.begin(), seen.end(), 0);
    QString json;
    json.reserve(qsizetype(ids.size()) * 8 + 2);
    json += u'[';
    for (size_t i = 0; i < ids.size(); ++i) {
      if (i) json += u',';
      json += QString::number(ids[i]);
    }
    json += u']';
    store::Statement st = db.prepare(
        QStringLiteral("SELECT list_position([id]) FROM Tabla1 WHERE [id] IN (SELECT value FROM json_each(?)) "
                       "AND +[Nombre Log]=? AND +[Modo]<>''") +
        order);
    st.bind(1, json);
    st.bind(2, scope.filter.logName);
    readPositions(st, out, seen);
    // QSOs gone from the book show empty rows: where an empty cell sorts.
    std::vector<int> gone;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!seen[i]) gone.push_back(int(i));
    out.insert(descending ? out.end() : out.begin(), gone.begin(), gone.end());
  }
  return out;
}

}  // namespace search_export
