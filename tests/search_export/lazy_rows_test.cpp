// The result list read a page at a time shows exactly the rows of the list read in one go.
#include <gtest/gtest.h>

#include <functional>

#include "search_export/log_fixture.h"
#include "search_export/result_model.h"
#include "search_export/result_rows.h"
#include "search_export/search_query.h"

using namespace search_export;
using setest::MakeQso;

namespace {

std::vector<QString> Texts(const std::vector<SearchResultRow>& rows) {
  std::vector<QString> out;
  for (const auto& r : rows) out.push_back(QString::number(r.id) + u'|' + r.text);
  return out;
}

std::vector<int64_t> Ids(const std::vector<SearchResultRow>& rows) {
  std::vector<int64_t> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

class LazyRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.add({{"Nombre Log", "Log inicial"}});
    log.db().exec(QStringLiteral("BEGIN"));
    // More rows than a few pages; repeated dates and callsigns make ties for the sorts.
    for (int i = 0; i < 700; ++i) {
      const QString call = QStringLiteral("%1%2X").arg(i % 3 == 0 ? "LU" : i % 3 == 1 ? "ea" : "DL").arg(i % 37);
      log.add(MakeQso(call, QStringLiteral("%1/%2/2024").arg(1 + i % 28, 2, 10, QChar('0')).arg(1 + i % 12),
                      QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar('0')),
                      {{"Obs", i % 5 == 0 ? QStringLiteral("QSL vía buró") : QStringLiteral("tnx %1").arg(i)},
                       {"Banda", i % 2 ? "20m" : "40m"},
                       {"POTA", i % 7 == 0 ? "AR-0001" : ""},
                       {"Nombre Log", i % 10 == 9 ? "Otro log" : "Log inicial"}}));
    }
    log.db().exec(QStringLiteral("COMMIT"));
  }
  setest::LogFixture log;
};

}  // namespace

TEST_F(LazyRowsTest, OpeningReadInPagesEqualsTheOpeningReadAtOnce) {
  const std::vector<SearchResultRow> eager = LoadOpeningRows(log.db(), "Log inicial");
  ASSERT_GT(eager.size(), 600u);
  ResultListModel whole, paged;
  whole.setRows(eager, 0);
  int reads = 0;
  paged.setIds(LoadOpeningIds(log.db(), "Log inicial"),
               [this, &reads](const std::vector<int64_t>& ids) {
                 ++reads;
                 return ReadRowsByIds(log.db(), ids, LdaCell::Trimmed);
               },
               0);
  ASSERT_EQ(paged.count(), whole.count());
  // Scrolled from the end backwards, then a jump to the middle: every cell as read at once.
  for (int i = paged.count() - 1; i >= 0; i -= 3)
    EXPECT_EQ(paged.data(paged.index(i, kColObs), Qt::DisplayRole), whole.data(whole.index(i, kColObs), Qt::DisplayRole));
  EXPECT_EQ(paged.row(paged.count() / 2).text, whole.row(whole.count() / 2).text);
  EXPECT_GT(reads, 1);  // read in pages, not in one go
  // Sorted by a column with ties, both ways, then read to the last row.
  for (const int column : {int(kColEstacion), int(kColBanda), int(kColObs)}) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      whole.sortByColumn(column, order);
      paged.sortByColumn(column, order);
      ASSERT_EQ(Texts(paged.rows()), Texts(whole.rows())) << column << " " << order;
    }
  }
  // After a sort, rows read again after a new id list are still the stored ones.
  paged.setIds(Ids(whole.rows()), [this](const std::vector<int64_t>& ids) { return ReadRowsByIds(log.db(), ids, LdaCell::Trimmed); }, 0);
  for (int i = 0; i < paged.count(); i += 50) EXPECT_EQ(paged.row(i).text, whole.row(i).text);
}

TEST_F(LazyRowsTest, IdsOnlySearchFindsTheRowsOfTheFullSearchInItsOrder) {
  const std::vector<std::function<void(SearchFilter&)>> filters = {
      [](SearchFilter&) {},                                     // the whole book, from the date index
      [](SearchFilter& f) { f.station = "lu1*"; },              // a fixed start the index narrows
      [](SearchFilter& f) { f.station = "*1*"; },               // no fixed start: one pass
      [](SearchFilter& f) { f.remarks = QString::fromUtf8("VÍA"); },  // accented value, other case
      [](SearchFilter& f) { f.remarks = "qsl"; f.band = "20M"; },
      [](SearchFilter& f) { f.pota = true; },                   // a tick alone
      [](SearchFilter& f) { f.station = "EA*"; f.remarks = "TNX 1*"; },
      [](SearchFilter& f) { f.station = "ZZ*"; },                // nothing found
  };
  const auto check = [&](DateRanks* ranks, const char* how) {
    for (size_t n = 0; n < filters.size(); ++n) {
      SearchFilter f;
      f.logName = "Log inicial";
      filters[n](f);
      ASSERT_FALSE(HasRecordTests(f));
      const SearchOutcome full = RunSearch(log.db(), f, nullptr);
      const std::vector<int64_t> ids = SearchIds(log.db(), f, ranks);
      EXPECT_EQ(full.rows.empty(), n + 1 == filters.size()) << how << " filter " << n;
      EXPECT_EQ(ids, Ids(full.rows)) << how << " filter " << n;
      EXPECT_EQ(Texts(ReadRowsByIds(log.db(), ids, LdaCell::Number)), Texts(full.rows)) << how << " filter " << n;
    }
  };
  check(nullptr, "without ranks");
  DateRanks ranks;
  LoadOpeningIds(log.db(), "Log inicial", &ranks);
  ASSERT_FALSE(ranks.byId.empty());
  check(&ranks, "with the opening's ranks");
  // Dates changed after the ranks were taken: the searches follow the new order.
  log.db().exec(QStringLiteral("UPDATE Tabla1 SET [Fecha]='01/01/2020' WHERE [Estacion] LIKE 'LU1%' OR [Obs] LIKE 'tnx 1%'"));
  log.add(MakeQso("LU1NEW", "5/3/2019", "10:00", {{"Obs", "QSL tnx 1"}}));
  check(&ranks, "after a change");
  check(&ranks, "with the ranks taken again");
  // Another book's ranks are not this book's.
  LoadOpeningIds(log.db(), "Otro log", &ranks);
  check(&ranks, "with another book's ranks");
  // A QSO gone since the ids were read shows as an empty row of its id.
  const std::vector<SearchResultRow> gone = ReadRowsByIds(log.db(), {987654}, LdaCell::Trimmed);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].id, 987654);
  EXPECT_EQ(gone[0].cellText(kColEstacion), QString());
}

// A header click orders as a comparison without letter case, accented letters included.
TEST(ResultListSort, OrdersAsTheCaseBlindComparison) {
  const QStringList calls = {QString::fromUtf8("Ábc"), "abd", QString::fromUtf8("ÁBC"), QString::fromUtf8("éa"), "Eb",
                             QString::fromUtf8("ß"), "SS", "z", "Z", "", QString::fromUtf8("ǅx"), QString::fromUtf8("ǆa"),
                             "lu1aa", "LU1AA", "Lu1Ab", QString::fromUtf8("Ωmega"), QString::fromUtf8("ωa")};
  std::vector<SearchResultRow> rows;
  for (int i = 0; i < calls.size(); ++i) {
    std::array<QString, kResultColumnCount> cells;
    cells[kColEstacion] = calls[i];
    rows.push_back(SearchResultRow::FromCells(i + 1, cells));
  }
  for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    std::vector<SearchResultRow> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [order](const SearchResultRow& a, const SearchResultRow& b) {
      const int c = a.cell(kColEstacion).compare(b.cell(kColEstacion), Qt::CaseInsensitive);
      return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    ResultListModel model;
    model.setRows(rows, 0);
    model.sortByColumn(kColEstacion, order);
    EXPECT_EQ(Ids(model.rows()), Ids(expected)) << order;
  }
}

// The date order kept for the searches holds one entry per QSO whatever the ids are: one far id,
// ids spread over the whole range, negative ids. The searches order their matches as the full
// search does with every layout.
TEST(DateRanksLayout, SizeFollowsTheRowsAndTheOrderHolds) {
  struct Layout {
    const char* name;
    std::function<int64_t(int)> id;  // id of the i-th QSO
  } layouts[] = {
      {"dense", [](int i) { return int64_t(i) + 2; }},
      {"one far id", [](int i) { return i == 350 ? int64_t(60000000) : int64_t(i) + 2; }},
      {"two far ids at the ends", [](int i) { return i == 0 ? int64_t(9000000000000000000) : i == 1 ? int64_t(-5) : int64_t(i) + 2; }},
      {"spread", [](int i) { return int64_t(i) * 100003 + 7; }},
      {"mostly far", [](int i) { return i % 10 ? int64_t(i) * 1000003 : int64_t(i) + 2; }},
  };
  constexpr int kQsos = 700;
  for (const Layout& layout : layouts) {
    setest::LogFixture log;
    log.add({{"Nombre Log", "Log inicial"}});
    log.db().exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < kQsos; ++i) {
      setest::Qso q = MakeQso(QStringLiteral("%1%2X").arg(i % 2 ? "LU" : "EA").arg(i % 37),
                              QStringLiteral("%1/%2/2024").arg(1 + i * 7 % 28, 2, 10, QChar('0')).arg(1 + i % 12),
                              QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar('0')),
                              {{"Obs", i % 5 ? QStringLiteral("tnx") : QStringLiteral("QSL")},
                               {"Nombre Log", i % 10 == 9 ? "Otro log" : "Log inicial"}});
      q.insert("id", QString::number(layout.id(i)));
      log.add(q);
    }
    log.db().exec(QStringLiteral("COMMIT"));
    DateRanks ranks;
    const std::vector<int64_t> opening = LoadOpeningIds(log.db(), "Log inicial", &ranks);
    ASSERT_EQ(opening.size(), size_t(kQsos - kQsos / 10)) << layout.name;
    EXPECT_FALSE(ranks.empty()) << layout.name;
    // At most a table of 4 entries per QSO plus 64 Ki ids, and 16 bytes per id beyond it.
    EXPECT_LE(ranks.bytes(), size_t(kQsos) * 32 + 65536 * 4) << layout.name;
    for (const char* station : {"", "LU1*", "*1*"}) {
      for (const char* remarks : {"", "QSL"}) {
        SearchFilter f;
        f.logName = "Log inicial";
        f.station = station;
        f.remarks = remarks;
        EXPECT_EQ(SearchIds(log.db(), f, &ranks), Ids(RunSearch(log.db(), f, nullptr).rows))
            << layout.name << " " << station << " " << remarks;
      }
    }
  }
}

// The rows handed over one by one for an export are the rows of the list, in its order, whatever
// was read before (nothing, some pages, a sort), and the walk stops where its visitor says.
TEST_F(LazyRowsTest, RowsHandedOverOneByOneAreTheListsRowsInItsOrder) {
  const std::vector<SearchResultRow> eager = LoadOpeningRows(log.db(), "Log inicial");
  const auto reader = [this](const std::vector<int64_t>& ids) { return ReadRowsByIds(log.db(), ids, LdaCell::Trimmed); };
  const auto walked = [](ResultListModel& m) {
    std::vector<SearchResultRow> out;
    m.forEachRow([&](const SearchResultRow& r) {
      out.push_back(r);
      return true;
    });
    return out;
  };
  for (const int readBefore : {0, 1, 2}) {
    ResultListModel model;
    model.setIds(LoadOpeningIds(log.db(), "Log inicial"), reader, 0);
    if (readBefore == 1)
      for (int i = 0; i < model.count(); i += 97) model.row(i);  // a few pages shown
    if (readBefore == 2) model.sortByColumn(kColEstacion, Qt::DescendingOrder);
    ResultListModel expected;
    expected.setRows(eager, 0);
    if (readBefore == 2) expected.sortByColumn(kColEstacion, Qt::DescendingOrder);
    EXPECT_EQ(Texts(walked(model)), Texts(expected.rows())) << readBefore;
    int seen = 0;
    model.forEachRow([&](const SearchResultRow&) { return ++seen < 5; });
    EXPECT_EQ(seen, 5);
  }
}
