#include "awards/province_grid.h"

#include <QHash>
#include <set>

#include "search_export/result_rows.h"
#include "store/callsign_rules.h"
#include "store/numeric_text.h"

namespace awards {
namespace {

// Province index by name (exact spelling), -1 when the text names none.
int provinceIndex(const QString& name) {
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    const QStringList& t = store::ProvinceTable();
    for (int i = 0; i < t.size(); ++i) h.insert(t[i], i);
    return h;
  }();
  return index.value(name, -1);
}

int bandColumn(const QString& text) {
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    const QStringList& c = BandColumnCaptions();
    for (int i = 0; i < c.size(); ++i) h.insert(c[i], i);
    return h;
  }();
  return index.value(text, -1);
}

// The status an LdA text proposes: empty or "0" worked, 1 uploaded, 2 confirmed. Anything else
// (a text that reads as 0 or less, a number above 2, a fraction) proposes nothing.
CellStatus proposedStatus(const QString& lda) {
  if (lda.isEmpty() || lda == QLatin1String("0")) return kWorked;
  const double v = store::Val(lda);
  if (v == 1) return kUploaded;
  if (v == 2) return kConfirmed;
  return kNone;
}

void raise(CellStatus& cell, CellStatus proposal) {
  if (proposal > cell) cell = proposal;
}

void fillTotals(ProvinceAwardGrid& g) {
  for (int c = 0; c < kBandColumnCount; ++c) {
    for (int p = 0; p < kProvinceCount; ++p) {
      if (g.cells[p][c] == kConfirmed) ++g.confirmedTotals[c];
      if (g.cells[p][c] == kUploaded) ++g.uploadedTotals[c];
    }
  }
}

}  // namespace

const QStringList& BandColumnCaptions() {
  static const QStringList c = {"160m", "80m", "60m", "40m", "30m", "20m",
                                "17m",  "15m", "12m", "10m", "6m",  "Sat"};
  return c;
}

ProvinceAwardGrid::ProvinceAwardGrid() {
  for (auto& row : cells) row.fill(kNone);
}

bool ProvinceAwardGrid::provinceConfirmed(int province) const {
  for (CellStatus s : cells[province])
    if (s == kConfirmed) return true;
  return false;
}

QString ProvinceAwardGrid::totalText(int column) const {
  return QString::number(confirmedTotals[column]) + QLatin1Char('/') + QString::number(uploadedTotals[column]);
}

ProvinceAwardGrid BuildProvinceGrid(const std::vector<ProvinceQsoRow>& rows) {
  ProvinceAwardGrid g;
  std::set<QString> confirmed, worked;
  for (const ProvinceQsoRow& r : rows) {
    const QString square = r.stationGrid.left(4);
    if (!square.trimmed().isEmpty()) (store::Val(r.lda) == 2 ? confirmed : worked).insert(square);

    const int p = provinceIndex(r.province);
    if (p < 0) continue;
    const CellStatus s = proposedStatus(r.lda);
    if (s == kNone) continue;
    // The band columns hold lower-case captions; "Sat" is reached only through a satellite name.
    // A band stored with blanks around it (from an imported file) is still that band.
    const int c = bandColumn(r.band.trimmed().toLower());
    if (c >= 0 && c != kSatColumn) raise(g.cells[p][c], s);
    if (!r.satellite.isEmpty()) raise(g.cells[p][kSatColumn], s);
  }
  fillTotals(g);
  for (const QString& s : confirmed) g.confirmedSquares << s;
  for (const QString& s : worked)
    if (!confirmed.count(s)) g.workedSquares << s;
  return g;
}

ProvinceAwardGrid BuildSearchResultGrid(const std::vector<search_export::SearchResultRow>& rows) {
  using namespace search_export;
  ProvinceAwardGrid g;
  for (const SearchResultRow& r : rows) {
    const int p = provinceIndex(r.cellText(kColProvincia));
    if (p < 0) continue;
    const int c = bandColumn(r.cellText(kColBanda));
    if (c < 0) continue;
    const double v = store::Val(r.cellText(kColLdA));
    // A worked-only QSO leaves the cell empty here.
    if (v == 1) raise(g.cells[p][c], kUploaded);
    if (v == 2) raise(g.cells[p][c], kConfirmed);
  }
  return g;
}

}  // namespace awards
