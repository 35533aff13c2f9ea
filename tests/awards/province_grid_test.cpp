// The grid counts over plain rows: cell statuses, band columns, totals and grid squares.
#include <gtest/gtest.h>

#include "awards/province_grid.h"
#include "search_export/result_rows.h"
#include "store/callsign_rules.h"

namespace {

using namespace awards;

// The defaults leave satellite and square null, so a case names them only when they matter.
ProvinceQsoRow Row(const QString& province, const QString& band, const QString& lda, const QString& sat = {},
                   const QString& grid = {}) {
  ProvinceQsoRow r;
  r.province = province;
  r.band = band;
  r.lda = lda;
  r.satellite = sat;
  r.stationGrid = grid;
  return r;
}

// The result is used as an index into the cells, so the name must be spelt as in the table,
// accents included; indexOf gives -1 for anything else.
int P(const QString& name) { return int(store::ProvinceTable().indexOf(name)); }
int C(const QString& caption) { return int(BandColumnCaptions().indexOf(caption)); }

// One input and its whole expected grid: a case with no cells listed expects that its rows mark
// nothing.
struct CellCase {
  const char* what;
  std::vector<ProvinceQsoRow> rows;
  // Expected statuses of Chaco's cells; every other cell stays empty.
  std::vector<std::pair<const char*, CellStatus>> cells;
};

TEST(ProvinceGrid, CellStatusesAndBandColumns) {
  // The highest status wins whatever the row order, so "2" then "0" stays confirmed. Statuses are
  // not simply read as numbers: "x" and "00" mark nothing, while "" and "0" mean worked. Band case
  // is ignored but province spelling is not. A satellite QSO marks "Sat" as well as its band's own
  // column, so 10m marks two cells and 2m, which has no column, only one.
  const std::vector<CellCase> cases = {
      {"worked then confirmed", {Row("Chaco", "40m", ""), Row("Chaco", "40m", "2")}, {{"40m", kConfirmed}}},
      {"confirmed then worked", {Row("Chaco", "40m", "2"), Row("Chaco", "40m", "0")}, {{"40m", kConfirmed}}},
      {"uploaded and confirmed", {Row("Chaco", "40m", "1"), Row("Chaco", "40m", "2")}, {{"40m", kConfirmed}}},
      {"uploaded alone", {Row("Chaco", "20m", "1")}, {{"20m", kUploaded}}},
      {"uploaded beats worked", {Row("Chaco", "20m", "1"), Row("Chaco", "20m", "")}, {{"20m", kUploaded}}},
      {"empty status is worked", {Row("Chaco", "80m", "")}, {{"80m", kWorked}}},
      {"status 0 is worked", {Row("Chaco", "80m", "0")}, {{"80m", kWorked}}},
      {"reads as 0 but is not 0", {Row("Chaco", "80m", "x"), Row("Chaco", "15m", "00")}, {}},
      {"status above 2 or a fraction", {Row("Chaco", "80m", "3"), Row("Chaco", "15m", "1.5")}, {}},
      {"band in capitals", {Row("Chaco", "40M", "1")}, {{"40m", kUploaded}}},
      {"160m and 6m", {Row("Chaco", "160m", "2"), Row("Chaco", "6m", "")}, {{"160m", kConfirmed}, {"6m", kWorked}}},
      {"satellite on 2m", {Row("Chaco", "2m", "1", "AO-7")}, {{"Sat", kUploaded}}},
      {"satellite on 10m", {Row("Chaco", "10m", "2", "AO-7")}, {{"10m", kConfirmed}, {"Sat", kConfirmed}}},
      {"band text Sat without satellite", {Row("Chaco", "Sat", "2")}, {}},
      {"band without column", {Row("Chaco", "70cm", "2"), Row("Chaco", "2m", "1")}, {}},
      {"province in other case", {Row("chaco", "40m", "2")}, {}},
      {"province without accent", {Row("Cordoba", "40m", "2")}, {}},
      {"no province", {Row("", "40m", "2")}, {}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ProvinceAwardGrid g = BuildProvinceGrid(c.rows);
    for (int p = 0; p < kProvinceCount; ++p) {
      for (int col = 0; col < kBandColumnCount; ++col) {
        // Starting from kNone for every cell means a stray mark in another province or column
        // fails the case too, not only a wrong status in an expected cell.
        CellStatus want = kNone;
        if (p == P("Chaco"))
          for (const auto& [caption, status] : c.cells)
            if (C(QLatin1String(caption)) == col) want = status;
        EXPECT_EQ(g.cells[p][col], want) << "province " << p << " column " << col;
      }
    }
  }
}

TEST(ProvinceGrid, AccentedProvincesAndColours) {
  // The Antártida row marks "Sat" through its satellite RS-44; the band text "Sat" alone marks
  // nothing, as the cases above show.
  const ProvinceAwardGrid g = BuildProvinceGrid(
      {Row("Córdoba", "40m", "2"), Row("Neuquén", "20m", "1"), Row("Antártida", "Sat", "0", "RS-44")});
  EXPECT_EQ(g.cells[P("Córdoba")][C("40m")], kConfirmed);
  EXPECT_EQ(g.cells[P("Neuquén")][C("20m")], kUploaded);
  EXPECT_EQ(g.cells[P("Antártida")][C("Sat")], kWorked);
  // One confirmed cell is enough for the province; an uploaded one is not, and neither is a
  // province without rows such as Capital.
  EXPECT_TRUE(g.provinceConfirmed(P("Córdoba")));
  EXPECT_FALSE(g.provinceConfirmed(P("Neuquén")));
  EXPECT_FALSE(g.provinceConfirmed(P("Capital")));
}

TEST(ProvinceGrid, TotalsCountConfirmedAndUploadedOnly) {
  // In 40m: one province confirmed, two uploaded, three worked only.
  const ProvinceAwardGrid g = BuildProvinceGrid({
      Row("Chaco", "40m", "2"), Row("Chaco", "40m", "1"), Row("Salta", "40m", "1"), Row("Jujuy", "40m", "1"),
      Row("Capital", "40m", ""), Row("Formosa", "40m", "0"), Row("Misiones", "40m", ""), Row("Chubut", "20m", "2"),
  });
  // Totals count provinces, not QSOs: Chaco has a "2" and a "1" in 40m but adds only to the
  // confirmed side, while Salta and Jujuy make the 2 after the slash.
  EXPECT_EQ(g.totalText(C("40m")), QStringLiteral("1/2"));
  EXPECT_EQ(g.totalText(C("20m")), QStringLiteral("1/0"));
  EXPECT_EQ(g.totalText(C("Sat")), QStringLiteral("0/0"));
}

// With no rows, totals still read "0/0" rather than blank, and both square lists are empty.
TEST(ProvinceGrid, NoRowsGiveAnEmptyGrid) {
  const ProvinceAwardGrid g = BuildProvinceGrid({});
  for (int p = 0; p < kProvinceCount; ++p) {
    EXPECT_FALSE(g.provinceConfirmed(p));
    for (CellStatus s : g.cells[p]) EXPECT_EQ(s, kNone);
  }
  for (int c = 0; c < kBandColumnCount; ++c) EXPECT_EQ(g.totalText(c), QStringLiteral("0/0"));
  EXPECT_TRUE(g.confirmedSquares.isEmpty());
  EXPECT_TRUE(g.workedSquares.isEmpty());
}

TEST(ProvinceGrid, GridSquareLists) {
  // Squares are gathered apart from the cells. The last row marks no cell, since its province,
  // band and status all fail, yet EF11 is still listed as worked.
  const ProvinceAwardGrid g = BuildProvinceGrid({
      Row("Chaco", "40m", "", {}, "GF05SK"),   // six characters: the first four
      Row("Chaco", "20m", "2", {}, "GF05"),    // confirmed too: only in the confirmed list
      Row("Salta", "40m", "1", {}, "FG75"),
      Row("Salta", "20m", "0", {}, "FG75AB"),  // the same square twice: listed once
      Row("Jujuy", "40m", "1", {}, "FG7"),     // three characters: those three
      Row("Jujuy", "40m", "1", {}, "   "),     // blanks: no square
      Row("Capital", "40m", "2", {}, "GF15"),
      Row("Capital", "40m", "2", {}, "FF99"),
      Row("Nowhere", "70cm", "x", {}, "EF11"),  // rows of any province and band are listed
  });
  // Both lists are sorted, not in row order: FF99 comes after GF05 and GF15 in the rows but leads
  // here.
  EXPECT_EQ(g.confirmedSquares, QStringList({"FF99", "GF05", "GF15"}));
  EXPECT_EQ(g.workedSquares, QStringList({"EF11", "FG7", "FG75"}));
}

// Builds a search result from its cells, the input of the second grid builder; columns not set
// here stay null.
search_export::SearchResultRow SearchRow(const QString& province, const QString& band, const QString& lda,
                                         const QString& sat = {}) {
  std::array<QString, search_export::kResultColumnCount> cells;
  cells[search_export::kColIndice] = QStringLiteral("nombre1");
  cells[search_export::kColProvincia] = province;
  cells[search_export::kColBanda] = band;
  cells[search_export::kColLdA] = lda;
  cells[search_export::kColSatelite] = sat;
  return search_export::SearchResultRow::FromCells(1, cells);
}

TEST(SearchResultGrid, OnlyUploadedAndConfirmedWithExactBands) {
  struct Case {
    const char* what;
    std::vector<search_export::SearchResultRow> rows;
    std::vector<std::pair<const char*, CellStatus>> cells;
  };
  // These rules differ from those of BuildProvinceGrid. Status "0" leaves no mark, "40M" does not
  // match 40m, and a satellite name is not looked at: 2m with AO-7 marks nothing, while the band
  // text "Sat" does mark the Sat column. The highest status still wins in either order.
  const std::vector<Case> cases = {
      {"worked only", {SearchRow("Chaco", "40m", "0")}, {}},
      {"uploaded alone", {SearchRow("Chaco", "40m", "1")}, {{"40m", kUploaded}}},
      {"uploaded then confirmed", {SearchRow("Chaco", "40m", "1"), SearchRow("Chaco", "40m", "2")}, {{"40m", kConfirmed}}},
      {"confirmed then uploaded", {SearchRow("Chaco", "40m", "2"), SearchRow("Chaco", "40m", "1")}, {{"40m", kConfirmed}}},
      {"band in capitals", {SearchRow("Chaco", "40M", "2")}, {}},
      {"band without column, even with a satellite", {SearchRow("Chaco", "2m", "2", "AO-7")}, {}},
      {"band text Sat", {SearchRow("Chaco", "Sat", "1")}, {{"Sat", kUploaded}}},
      {"no province", {SearchRow("", "40m", "2")}, {}},
      {"province without accent", {SearchRow("Cordoba", "40m", "2")}, {}},
      {"status above 2", {SearchRow("Chaco", "40m", "3")}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProvinceAwardGrid g = BuildSearchResultGrid(c.rows);
    for (int p = 0; p < kProvinceCount; ++p) {
      for (int col = 0; col < kBandColumnCount; ++col) {
        CellStatus want = kNone;
        if (p == P("Chaco"))
          for (const auto& [caption, status] : c.cells)
            if (C(QLatin1String(caption)) == col) want = status;
        EXPECT_EQ(g.cells[p][col], want) << "province " << p << " column " << col;
      }
    }
    // SearchRow fills in no square, so this list must stay empty even for rows with status "2".
    EXPECT_TRUE(g.confirmedSquares.isEmpty());
  }
}

}  // namespace
