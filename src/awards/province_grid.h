#pragma once
// The provinces award grid as plain data: which of the 25 provinces were worked, uploaded to LdA
// and confirmed there, per band column, with the totals and the grid-square lists.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace search_export {
struct SearchResultRow;
}

namespace awards {

constexpr int kProvinceCount = 25;
constexpr int kBandColumnCount = 12;
constexpr int kSatColumn = 11;

// Captions of the band columns in column order: "160m" .. "6m", then "Sat".
const QStringList& BandColumnCaptions();

// Status of one cell, ranked none < worked < uploaded < confirmed.
enum CellStatus : int8_t { kNone = -1, kWorked = 0, kUploaded = 1, kConfirmed = 2 };

// What the grid reads of one QSO of the log book that has a mode and a province.
// Rows with the same values may come as one row: the grid depends only on which rows exist.
struct ProvinceQsoRow {
  QString band;         // Banda as stored
  QString stationGrid;  // SuGrid, upper-cased
  QString lda;          // LdA status text, trimmed: "" or "0" worked, "1" uploaded, "2" confirmed
  QString satellite;    // Nombre_Sat, trimmed
  QString province;     // Argento, trimmed
  int64_t qsos = 1;     // how many QSOs the row stands for
};

struct ProvinceAwardGrid {
  ProvinceAwardGrid();
  // cells[province][column], provinces in ProvinceTable() order.
  std::array<std::array<CellStatus, kBandColumnCount>, kProvinceCount> cells;
  // Per column: provinces confirmed, and provinces uploaded but not confirmed.
  std::array<int, kBandColumnCount> confirmedTotals{};
  std::array<int, kBandColumnCount> uploadedTotals{};
  // Four-character grid squares, each once, ascending; no square of the confirmed list is in
  // the worked list.
  QStringList confirmedSquares;
  QStringList workedSquares;

  bool provinceConfirmed(int province) const;
  // "C/U" of a column, as the totals row shows it.
  QString totalText(int column) const;
};

// The live grid of the log book's province QSOs: band compared in lower case without the blanks
// around it, a satellite QSO
// also counts in "Sat", worked-only QSOs mark the cell, totals and square lists are filled.
ProvinceAwardGrid BuildProvinceGrid(const std::vector<ProvinceQsoRow>& rows);

// The grid from the search window's result rows: band text compared exactly ("Sat" only by the
// band text), only uploaded and confirmed QSOs mark a cell; no totals, no square lists.
ProvinceAwardGrid BuildSearchResultGrid(const std::vector<search_export::SearchResultRow>& rows);

}  // namespace awards
