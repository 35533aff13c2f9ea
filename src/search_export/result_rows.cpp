#include "search_export/result_rows.h"

#include <sqlite3.h>

#include "search_export/cell_text.h"
#include "store/database.h"

namespace search_export {
namespace {

const QString kNombre1 = QStringLiteral("nombre1");

QString columnText(sqlite3_stmt* st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  if (!t) return {};
  const int n = sqlite3_column_bytes(st, col);
  if (n == 0) return {};
  return QString::fromUtf8(t, n);
}

store::Statement prepare(store::Database& db, const SqlQuery& q) {
  store::Statement st = db.prepare(q.sql);
  for (int i = 0; i < q.params.size(); ++i) st.bind(i + 1, q.params[i]);
  return st;
}

}  // namespace

SearchResultRow RowFromStatement(const store::Statement& statement, LdaCell lda) {
  sqlite3_stmt* st = statement.handle();
  SearchResultRow r;
  r.id = sqlite3_column_int64(st, 0);
  auto& c = r.cells;
  c[kColIndice] = kNombre1;
  c[kColId] = columnText(st, 0);
  for (int col = kColEstacion; col <= kColSuGrilla; ++col) c[col] = columnText(st, col - 1);
  c[kColFecha] = FechaCell(c[kColFecha]);
  c[kColHora] = HoraCell(c[kColHora]);
  const QString ldaText = TrimBlanks(columnText(st, kColLdA - 1));
  c[kColLdA] = lda == LdaCell::Trimmed ? ldaText : QString::number(LeadingNumber(ldaText));
  for (int col = kColSatelite; col < kResultColumnCount; ++col) c[col] = TrimBlanks(columnText(st, col - 1));
  return r;
}

std::vector<SearchResultRow> LoadOpeningRows(store::Database& db, const QString& logName) {
  store::Statement st = prepare(db, BuildOpeningQuery(logName));
  std::vector<SearchResultRow> rows;
  while (st.step()) rows.push_back(RowFromStatement(st, LdaCell::Trimmed));
  return rows;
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
      const std::optional<QDate> d = ParseDayFirstDate(row.cells[kColFecha]);
      if (!d || (hasFrom && *d < *from) || (hasTo && *d > *to)) continue;
    }
    if (f.onlyArgentine) {
      row.cells[kColEstacion] = row.cells[kColEstacion].toUpper();
      if (!provinceOf || provinceOf(row.cells[kColEstacion]).isEmpty()) continue;
      if (f.onlyConfirmed && row.cells[kColLdA] != QLatin1String("2")) continue;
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
