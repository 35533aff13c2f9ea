// A header click ordered by the database gives the order the cells themselves give (the list's
// rows held and compared), for every column both ways, on the opening and on a search, and with
// rows changed or gone since the list was found.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "search_export/log_fixture.h"
#include "search_export/result_listing.h"
#include "search_export/result_model.h"
#include "search_export/result_rows.h"
#include "search_export/result_sort.h"
#include "store/database.h"

using namespace search_export;
using setest::MakeQso;

namespace {

std::vector<int64_t> Order(ResultListModel& m) {
  std::vector<int64_t> out;
  for (int i = 0; i < m.count(); ++i) out.push_back(m.idAt(i));
  return out;
}

class HeaderSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.add({{"Nombre Log", "Log inicial"}});
    log.db().exec(QStringLiteral("BEGIN"));
    // Ties in every column, letter case and accents, numbers written several ways, times with and
    // without seconds or none, dates that cannot exist, blanks around references, nulls.
    const char* freqs[] = {"14.074", "7.1", "7,05", "", "abc", " 144.3", "1e3", "14.074"};
    const char* times[] = {"10:00", "9:05", "10:00:30", "", "xx", "23:59:59", "09:05"};
    const char* dates[] = {"01/02/2024", "29/02/2023", "15/13/2024", "2024-03-01", "", "1/1/2024"};
    const char* texts[] = {"ñandú", "Ñandú", "andes", "Zeta", "", "éclair", "Eclair", "zeta"};
    for (int i = 0; i < 500; ++i) {
      setest::Qso over = {{"Frecuencia", freqs[i % 8]},
                          {"Obs", texts[i % 8]},
                          {"Banda", i % 3 ? "20m" : "40M"},
                          {"SOTA", i % 5 ? QStringLiteral(" EA/CT-%1 ").arg(i % 4) : QString()},
                          {"LdA", QString::number(i % 12)},
                          {"Nombre_Sat", i % 6 ? "" : "SO-50"},
                          {"Nombre Log", i % 10 == 9 ? "Otro log" : "Log inicial"}};
      if (i % 11 == 0) over.remove("Obs");  // null
      log.add(MakeQso(QStringLiteral("%1%2X").arg(i % 3 == 0 ? "LU" : i % 3 == 1 ? "ea" : "Lu").arg(i % 37),
                      QString::fromLatin1(dates[i % 6]), QString::fromLatin1(times[i % 7]), over));
    }
    log.db().exec(QStringLiteral("COMMIT"));
  }

  // The list as the window fills it, and the same rows held, whose sort is the reference.
  void Fill(const ResultListing& listing) {
    DateRanks ranks;
    FillResultList(lazy, log.db(), listing, ranks, nullptr);
    held.setRows(lazy.rows(), 0);
  }

  void ExpectEveryColumnSortsAsTheCells(const char* what) {
    for (int column = 0; column < kResultColumnCount; ++column) {
      if (column == kColId) continue;  // its header sorts by Banda
      for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        held.sortByColumn(column, order);
        lazy.sortByColumn(column, order);
        ASSERT_EQ(Order(lazy), Order(held)) << what << ": column " << column << " order " << order;
      }
    }
  }

  setest::LogFixture log;
  ResultListModel lazy, held;
};

}  // namespace

TEST_F(HeaderSortTest, EveryColumnOfTheOpeningAndOfASearch) {
  ResultListing opening;
  opening.filter.logName = QStringLiteral("Log inicial");
  Fill(opening);
  ASSERT_EQ(lazy.count(), 450);
  ExpectEveryColumnSortsAsTheCells("opening");

  ResultListing search;
  search.opening = false;
  search.filter.logName = QStringLiteral("Log inicial");
  search.filter.station = QStringLiteral("lu*");
  Fill(search);
  ASSERT_EQ(lazy.count(), 300);
  ExpectEveryColumnSortsAsTheCells("search");
}

// A QSO changed in the editor so that the search no longer finds it keeps its row, in the place
// its cells give; a QSO deleted without the list noticing shows an empty row, which goes where
// empty cells go: first ascending, last descending.
TEST_F(HeaderSortTest, RowsChangedOrGoneSinceTheListWasFound) {
  ResultListing search;
  search.opening = false;
  search.filter.logName = QStringLiteral("Log inicial");
  search.filter.station = QStringLiteral("LU*");
  Fill(search);
  const int64_t changed = lazy.idAt(7), gone = lazy.idAt(20);
  log.db().prepare(QStringLiteral("UPDATE Tabla1 SET [Estacion]='AA0A', [Obs]='0' WHERE [id]=?")).bind(1, changed).run();
  log.db().prepare(QStringLiteral("DELETE FROM Tabla1 WHERE [id]=?")).bind(1, gone).run();
  const std::optional<SearchResultRow> now = ReadResultRow(log.db(), QStringLiteral("Log inicial"), changed);
  ASSERT_TRUE(now);
  lazy.replaceRow(7, *now);
  // The other rows as the list shows them now, the changed one as re-read.
  std::vector<SearchResultRow> shown;
  for (int i = 0; i < lazy.count(); ++i)
    if (lazy.idAt(i) != gone) shown.push_back(lazy.row(i));
  held.setRows(shown, 0);
  for (const int column : {int(kColEstacion), int(kColObs), int(kColFecha), int(kColFrec)}) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      held.sortByColumn(column, order);
      lazy.sortByColumn(column, order);
      std::vector<int64_t> rest = Order(lazy);
      ASSERT_EQ(rest.size(), 300u);
      EXPECT_EQ(order == Qt::AscendingOrder ? rest.front() : rest.back(), gone) << "column " << column;
      rest.erase(std::find(rest.begin(), rest.end(), gone));
      ASSERT_EQ(rest, Order(held)) << "column " << column << " order " << order;
    }
  }
}

// The list's page readers are prepared ahead, in idle turns: a header click, with the functions it
// orders by, must not have the engine prepare them again.
TEST_F(HeaderSortTest, ClicksLeaveTheOtherStatementsPrepared) {
  ResultListing opening;
  opening.filter.logName = QStringLiteral("Log inicial");
  Fill(opening);
  store::Statement other = log.db().prepare(QStringLiteral("SELECT count(*) FROM Tabla1 WHERE [Estacion]=?"));
  other.bind(1, QStringLiteral("LU1X"));
  ASSERT_TRUE(other.step());
  other.reset();
  for (int round = 0; round < 2; ++round)
    for (const int column : {int(kColFrec), int(kColHora), int(kColObs), int(kColLdA), int(kColEstacion)}) {
      lazy.sortByColumn(column, Qt::AscendingOrder);
      ASSERT_TRUE(other.step()) << column;
      other.reset();
      EXPECT_EQ(sqlite3_stmt_status(other.handle(), SQLITE_STMTSTATUS_REPREPARE, 0), 0) << "column " << column;
    }
}
