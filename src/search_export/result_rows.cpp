#include "search_export/result_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <unordered_map>

#include "search_export/column_text.h"
#include "search_export/cell_text.h"
#include "store/database.h"

namespace search_export {
namespace {

const QString kNombre1 = QStringLiteral("nombre1");


bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Two digits at `at` making a number not above `max`.
bool twoDigits(QStringView v, int at, int max) {
  return isDigit(v[at]) && isDigit(v[at + 1]) && (v[at].unicode() - '0') * 10 + (v[at + 1].unicode() - '0') <= max;
}

// Replaces the text from `from` to the end by `value`.
void replaceTail(QString& t, qsizetype from, const QString& value) {
  t.truncate(from);
  t.append(value);
}

void trimTail(QString& t, qsizetype from) {
  qsizetype end = t.size();
  while (end > from && t[end - 1] == u' ') --end;
  t.truncate(end);
  qsizetype lead = from;
  while (lead < t.size() && t[lead] == u' ') ++lead;
  if (lead > from) t.remove(from, lead - from);
}

store::Statement prepare(store::Database& db, const SqlQuery& q) {
  store::Statement st = db.prepare(q.sql);
  for (int i = 0; i < q.params.size(); ++i) st.bind(i + 1, q.params[i]);
  return st;
}

}  // namespace

SearchResultRow SearchResultRow::FromCells(int64_t id, const std::array<QString, kResultColumnCount>& cells) {
  SearchResultRow r;
  r.id = id;
  for (int c = 0; c < kResultColumnCount; ++c) {
    r.start[c] = uint32_t(r.text.size());
    r.text += cells[c];
  }
  r.start[kResultColumnCount] = uint32_t(r.text.size());
  return r;
}

void SearchResultRow::setCell(int col, const QString& value) {
  std::array<QString, kResultColumnCount> cells;
  for (int c = 0; c < kResultColumnCount; ++c) cells[c] = c == col ? value : cellText(c);
  *this = FromCells(id, cells);
}

SearchResultRow RowFromStatement(const store::Statement& statement, LdaCell lda) {
  sqlite3_stmt* st = statement.handle();
  SearchResultRow r;
  r.id = sqlite3_column_int64(st, 0);
  QString& t = r.text;
  t.reserve(128);
  t.append(kNombre1);
  for (int col = kColId; col < kResultColumnCount; ++col) {
    const qsizetype from = t.size();
    r.start[col] = uint32_t(from);
    AppendColumnText(t, st, col - 1);
    const qsizetype n = t.size() - from;
    switch (col) {
      case kColFecha:
        // Stored as "dd/mm/yyyy" nearly always; anything else (" 5/01/2024" too) goes through the
        // full rule.
        if (!(n == 10 && isDigit(t[from]) && t[from + 2] == u'/' && t[from + 5] == u'/' &&
              ParseDayFirstDate(QStringView(t).mid(from))))
          replaceTail(t, from, FechaCell(t.mid(from)));
        break;
      case kColHora: {
        // "hh:mm:ss" loses its seconds; "hh:mm" stays; anything else goes through the full rule.
        const QStringView v = QStringView(t).mid(from);
        if (n == 8 && v[2] == u':' && v[5] == u':' && twoDigits(v, 0, 23) && twoDigits(v, 3, 59) && twoDigits(v, 6, 59))
          t.truncate(from + 5);
        else if (n > 0 && !(n == 5 && v[2] == u':' && twoDigits(v, 0, 23) && twoDigits(v, 3, 59)))
          replaceTail(t, from, HoraCell(v.toString()));
        break;
      }
      case kColLdA:
        trimTail(t, from);
        if (lda == LdaCell::Number) replaceTail(t, from, QString::number(LeadingNumber(QStringView(t).mid(from))));
        break;
      default:
        if (col >= kColSatelite) trimTail(t, from);
        break;
    }
  }
  r.start[kResultColumnCount] = uint32_t(t.size());
  return r;
}

std::vector<SearchResultRow> LoadOpeningRows(store::Database& db, const QString& logName) {
  // The count comes from the date index alone; knowing it spares growing the list.
  store::Statement count = db.prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"));
  count.bind(1, logName);
  std::vector<SearchResultRow> rows;
  if (count.step()) rows.reserve(size_t(count.integer(0)));
  store::Statement st = prepare(db, BuildOpeningQuery(logName));
  while (st.step()) rows.push_back(RowFromStatement(st, LdaCell::Trimmed));
  return rows;
}

namespace {

// What tells whether the file changed since the ranks were taken.
std::pair<int64_t, int64_t> fileState(store::Database& db) {
  store::Statement st = db.prepare(QStringLiteral("PRAGMA data_version"));
  const int64_t version = st.step() ? st.integer(0) : -1;
  return {sqlite3_total_changes64(db.handle()), version};
}

bool ranksValid(store::Database& db, const QString& logName, const DateRanks* r) {
  return r && r->handle == db.handle() && r->logName == logName && !r->empty() &&
         fileState(db) == std::pair<int64_t, int64_t>(r->changes, r->version);
}

// The ranks from the book's ids in date order (oldest first when !newestFirst).
void takeRanks(store::Database& db, const QString& logName, const std::vector<int64_t>& ids, bool newestFirst,
               std::pair<int64_t, int64_t> state, DateRanks& r) {
  r = DateRanks{};
  const size_t n = ids.size();
  if (n == 0) return;
  // The table covers ids below a few times the number of QSOs: one far id (60,000,000, say)
  // costs one entry of `far`, not a table up to it.
  int64_t top = -1;
  for (int64_t id : ids) top = std::max(top, id);
  const int64_t limit = std::min<int64_t>(top + 1, int64_t(4) * int64_t(n) + 65536);
  r.byId.assign(size_t(std::max<int64_t>(limit, 0)), 0);
  for (size_t i = 0; i < n; ++i) {
    const int64_t id = ids[i];
    const uint32_t place = uint32_t(newestFirst ? n - i : i + 1);
    if (id >= 0 && id < limit) r.byId[size_t(id)] = place;
    else r.far.emplace_back(id, place);
  }
  std::sort(r.far.begin(), r.far.end());
  r.far.shrink_to_fit();
  r.handle = db.handle();
  r.logName = logName;
  r.changes = state.first;
  r.version = state.second;
}

// Puts ids of the book in its date order, oldest first: each place looked up once, then the
// places sorted with the position of their id in the low bits.
void sortByRank(std::vector<int64_t>& ids, const DateRanks& r) {
  std::vector<uint64_t> keys(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) keys[i] = uint64_t(r.rank(ids[i])) << 32 | uint64_t(i);
  std::sort(keys.begin(), keys.end());
  std::vector<int64_t> out(ids.size());
  for (size_t i = 0; i < keys.size(); ++i) out[i] = ids[size_t(keys[i] & 0xFFFFFFFFu)];
  ids = std::move(out);
}

std::vector<int64_t> readIds(store::Database& db, const SqlQuery& q) {
  std::vector<int64_t> ids;
  store::Statement st = prepare(db, q);
  while (st.step()) ids.push_back(st.integer(0));
  return ids;
}

}  // namespace

uint32_t DateRanks::rank(int64_t id) const {
  if (id >= 0 && size_t(id) < byId.size()) return byId[size_t(id)];
  if (far.empty()) return 0;
  const auto it = std::lower_bound(far.begin(), far.end(), std::pair<int64_t, uint32_t>(id, 0));
  return it != far.end() && it->first == id ? it->second : 0;
}

FileStamp ReadFileStamp(store::Database& db) {
  const auto state = fileState(db);
  return {db.serial(), state.second, state.first};
}

std::vector<int64_t> LoadOpeningIds(store::Database& db, const QString& logName, DateRanks* ranks) {
  const auto state = ranks ? fileState(db) : std::pair<int64_t, int64_t>();
  std::vector<int64_t> ids = readIds(db, BuildDateOrderIdsQuery(logName, true));
  if (ranks) takeRanks(db, logName, ids, true, state, *ranks);
  return ids;
}

std::vector<SearchResultRow> ReadRowsByIds(store::Database& db, const std::vector<int64_t>& ids, LdaCell lda,
                                           const std::optional<QString>& logName) {
  std::vector<SearchResultRow> out(ids.size());
  std::unordered_map<int64_t, size_t> at;
  at.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) at.emplace(ids[i], i);
  constexpr size_t kChunk = 250;
  for (size_t from = 0; from < ids.size(); from += kChunk) {
    const size_t n = std::min(kChunk, ids.size() - from);
    QString sql = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [id] IN (?").arg(ResultColumnsSql());
    for (size_t i = 1; i < n; ++i) sql += QStringLiteral(",?");
    sql += QLatin1Char(')');
    // A QSO moved to another book, or no longer a QSO, is not one of the list's. The rows are
    // found by id: "+" keeps the planner off the book's index, which would walk the whole book.
    if (logName) sql += QStringLiteral(" AND +[Nombre Log]=? AND +[Modo]<>''");
    store::Statement st = db.prepare(sql);
    for (size_t i = 0; i < n; ++i) st.bind(int(i) + 1, ids[from + i]);
    if (logName) st.bind(int(n) + 1, *logName);
    while (st.step()) {
      SearchResultRow r = RowFromStatement(st, lda);
      if (const auto it = at.find(r.id); it != at.end()) out[it->second] = std::move(r);
    }
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    if (out[i].text.isEmpty()) {
      std::array<QString, kResultColumnCount> cells;
      cells[kColIndice] = kNombre1;
      cells[kColId] = QString::number(ids[i]);
      out[i] = SearchResultRow::FromCells(ids[i], cells);
      out[i].missing = true;
    }
  }
  return out;
}


std::vector<int64_t> SearchIds(store::Database& db, const SearchFilter& f, DateRanks* ranks) {
  const SearchIdsQuery q = BuildSearchIdsQuery(f);
  const bool known = ranksValid(db, f.logName, ranks);
  if (q.ordered) {
    // A narrowed pattern: the callsign index alone finds the matches; their places come from the
    // ranks, or else from the statement reading each match's date.
    if (!(q.narrowed && known)) return readIds(db, q.query);
    std::vector<int64_t> ids = readIds(db, q.matches);
    sortByRank(ids, *ranks);
    return ids;
  }
  std::vector<int64_t> ids = readIds(db, q.matches);
  if (ids.empty()) return ids;
  if (!known) {
    // The book's date order once, kept for the next searches.
    const auto state = fileState(db);
    const std::vector<int64_t> order = readIds(db, BuildDateOrderIdsQuery(f.logName, false));
    DateRanks fresh;
    DateRanks& r = ranks ? *ranks : fresh;
    takeRanks(db, f.logName, order, false, state, r);
    sortByRank(ids, r);
    return ids;
  }
  sortByRank(ids, *ranks);
  return ids;
}

SearchOutcome RunSearch(store::Database& db, const SearchFilter& f, ProvinceOf provinceOf) {
  SearchOutcome out;
  const QString fromText = f.from, toText = f.to;
  const std::optional<QDate> from = ParseDayFirstDate(fromText), to = ParseDayFirstDate(toText);
  const bool hasFrom = !fromText.isEmpty(), hasTo = !toText.isEmpty();
  store::Statement st = prepare(db, BuildSearchQuery(f));
  while (st.step()) {
    // A date box that holds no date ends the search once a QSO reaches the date test.
    if (hasFrom && !from) return {SearchOutcome::BadFrom, {}};
    if (hasTo && !to) return {SearchOutcome::BadTo, {}};
    SearchResultRow row = RowFromStatement(st, LdaCell::Number);
    if (hasFrom || hasTo) {
      // A stored date that is no date is outside any range.
      const std::optional<QDate> d = ParseDayFirstDate(row.cell(kColFecha));
      if (!d || (hasFrom && *d < *from) || (hasTo && *d > *to)) continue;
    }
    if (f.onlyArgentine) {
      const QString call = row.cell(kColEstacion).toString().toUpper();
      if (!provinceOf || provinceOf(call).isEmpty()) continue;
      if (f.onlyConfirmed && row.cell(kColLdA) != u"2") continue;
      // The province rule upper-cases the callsign it is given, and the list shows it so.
      if (call != row.cell(kColEstacion)) row.setCell(kColEstacion, call);
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::optional<SearchResultRow> ReadResultRow(store::Database& db, const QString& logName, int64_t id) {
  store::Statement st = prepare(db, BuildRowQuery(logName, id));
  if (!st.step()) return std::nullopt;
  return RowFromStatement(st, LdaCell::Trimmed);
}

}  // namespace search_export
