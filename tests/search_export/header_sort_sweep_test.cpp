// Header clicks on generated logs against a plain stable sort of the cells the list shows: random
// books (ASCII and accented callsigns in every letter case, empty and null cells, dates of every
// stored form, impossible dates, many ties), the opening and searches, and runs of clicks that
// come back to a header, both ways and the same way twice; and every header of a log whose
// columns still compare bytes against the same log brought up to date.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "search_export/log_fixture.h"
#include "search_export/result_listing.h"
#include "search_export/result_model.h"
#include "search_export/result_rows.h"
#include "store/log_pages.h"
#include "store/schema.h"

using namespace search_export;
using setest::MakeQso;

namespace {

// The list's rows in the order the list has them.
std::vector<SearchResultRow> Shown(ResultListModel& m) {
  std::vector<SearchResultRow> out;
  for (int i = 0; i < m.count(); ++i) out.push_back(m.row(i));
  return out;
}

std::vector<int64_t> Ids(const std::vector<SearchResultRow>& rows) {
  std::vector<int64_t> out;
  for (const SearchResultRow& r : rows) out.push_back(r.id);
  return out;
}

// The reference: the rows ordered by their cells, equal cells keeping their order.
void StableSortByCells(std::vector<SearchResultRow>& rows, int column, Qt::SortOrder order) {
  std::stable_sort(rows.begin(), rows.end(), [column, order](const SearchResultRow& a, const SearchResultRow& b) {
    const int c = store::CompareSortKeys(SortKeyOf(column, a.cell(column)), SortKeyOf(column, b.cell(column)));
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
}

template <size_t N>
QString Pick(std::mt19937& rng, const char* const (&pool)[N]) {
  return QString::fromUtf8(pool[std::uniform_int_distribution<size_t>(0, N - 1)(rng)]);
}

// A book of `count` QSOs stored in no date order, and a few of another book. `asciiCalls`: every
// callsign of plain ASCII letters, digits and signs, as most logs hold.
void FillLog(setest::LogFixture& log, std::mt19937& rng, int count, bool asciiCalls = false) {
  static const char* const anyCalls[] = {"LU1ABC", "lu1abc", "Lu1AbC", "EA4XYZ", "ea4xyz", "ÑANDÚ", "ñandú",
                                         "Ñandu",  "ÉCLAIR", "éclair", "Eclair", "CT1ZZ",  "",       "W1AW",
                                         "w1aw",   "ß1A",    "SS1A",   "ÄB2C",   "äb2c",   "Z9Z"};
  static const char* const asciiOnly[] = {"LU1ABC", "lu1abc", "Lu1AbC", "LU9ZC", "lu9zc", "LU9ZB", "lu9zd",
                                          "EA4XYZ", "ea4xyz", "CT1ZZ",  "",      "W1AW",  "w1aw",  "W1AW/P",
                                          "w1aw/p", "_1A",    "[1A",    "Z9Z",   "z9z",   "a1a"};
  const auto& calls = asciiCalls ? asciiOnly : anyCalls;
  static const char* const dates[] = {"01/02/2024", "1/2/2024",   "2024-02-01", "2024/2/1",  "29/02/2023",
                                      "15/13/2024", "31/04/2024", "",           "xx",        "05/05/2019",
                                      "5.5.2019",   " 05/05/2019", "31/12/2023", "2023-12-31", "29/02/2024"};
  static const char* const times[] = {"10:00", "9:05", "09:05", "10:00:30", "", "23:59:59", "xx", "00:00"};
  static const char* const freqs[] = {"14.074", "7.1", "7,05", "", "abc", " 144.3", "1e3", "14.074", "7.100"};
  static const char* const texts[] = {"QSL", "qsl", "", "Árbol", "árbol", "arbol", "zeta", "Zeta", "ñ"};
  static const char* const bands[] = {"20m", "20M", "40m", "", "2m"};
  std::uniform_int_distribution<int> coin(0, 9);
  log.db().exec(QStringLiteral("BEGIN"));
  for (int i = 0; i < count; ++i) {
    setest::Qso over = {{"Frecuencia", Pick(rng, freqs)},
                        {"Obs", Pick(rng, texts)},
                        {"Banda", Pick(rng, bands)},
                        {"Operador", Pick(rng, texts)},
                        {"Nombre Log", coin(rng) == 0 ? "Otro log" : "Log inicial"}};
    if (coin(rng) == 0) over.remove("Obs");
    setest::Qso q = MakeQso(Pick(rng, calls), Pick(rng, dates), Pick(rng, times), over);
    if (coin(rng) == 0) q.remove("Estacion");  // null
    if (coin(rng) == 0) q.remove("Fecha");
    log.add(q);
  }
  log.db().exec(QStringLiteral("COMMIT"));
}

}  // namespace

TEST(HeaderSortSweepTest, ClicksOnGeneratedListsOrderAsAStableSortOfTheCells) {
  const int columns[] = {kColEstacion, kColFecha, kColFrec, kColObs, kColBanda, kColHora, kColOperador, kColIndice};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    setest::LogFixture log;
    std::mt19937 rng(seed);
    FillLog(log, rng, 40 + int(seed) * 25);
    ResultListing opening;
    opening.filter.logName = QStringLiteral("Log inicial");
    ResultListing search = opening;
    search.opening = false;
    search.filter.station = seed % 2 ? QStringLiteral("*1*") : QStringLiteral("lu*");
    ResultListing remarks = opening;
    remarks.opening = false;
    remarks.filter.remarks = QStringLiteral("qsl");
    for (const ResultListing* listing : {&opening, &search, &remarks}) {
      ResultListModel model;
      DateRanks ranks;
      // Runs of clicks, each on the list as found: both ways on Fecha and on Estación and back
      // again, and a random run that often comes back to the header just clicked.
      using Click = std::pair<int, Qt::SortOrder>;
      const Qt::SortOrder up = Qt::AscendingOrder, down = Qt::DescendingOrder;
      std::vector<std::vector<Click>> runs = {{{kColFecha, down}, {kColFecha, up}, {kColFecha, down}, {kColFecha, down}},
                                              {{kColFecha, up}, {kColFecha, down}, {kColFecha, up}},
                                              {{kColEstacion, down}, {kColEstacion, up}, {kColEstacion, up}},
                                              {{kColEstacion, up}, {kColFecha, down}, {kColFecha, up}}};
      std::vector<Click> random = {{kColFrec, down}};
      std::uniform_int_distribution<size_t> anyColumn(0, std::size(columns) - 1);
      std::uniform_int_distribution<int> choice(0, 3);
      for (int i = 0; i < 24; ++i) {
        const int column = choice(rng) == 0 ? columns[anyColumn(rng)] : random.back().first;
        const Qt::SortOrder order = choice(rng) == 0 ? random.back().second
                                    : random.back().second == up ? down
                                                                 : up;
        random.push_back({column, order});
      }
      runs.push_back(random);
      // The list ordered by the database, and the same rows held and ordered by their cells (as a
      // search with a date range has them).
      for (const bool heldRows : {false, true}) {
        for (size_t r = 0; r < runs.size(); ++r) {
          ASSERT_EQ(FillResultList(model, log.db(), *listing, ranks, nullptr), SearchOutcome::Ok);
          std::vector<SearchResultRow> expected = Shown(model);
          if (heldRows) model.setRows(expected, 0);
          for (size_t i = 0; i < runs[r].size(); ++i) {
            const auto [column, order] = runs[r][i];
            model.sortByColumn(column, order);
            StableSortByCells(expected, column, order);
            ASSERT_EQ(Ids(Shown(model)), Ids(expected))
                << "seed " << seed << ", listing "
                << (listing == &opening ? "opening" : listing == &search ? "search" : "remarks")
                << (heldRows ? " held" : "") << ", run " << r << ", click " << i << ": column " << column
                << " order " << order;
          }
        }
      }
    }
  }
}

// Frequencies as they come: generated texts of digits, points, commas, signs, exponents and blanks,
// long mantissas, words and overflowing numbers, ordered by the database as their cells order.
TEST(HeaderSortSweepTest, FrequenciesOfEveryShapeOrderByTheirNumber) {
  setest::LogFixture log;
  std::mt19937 rng(7);
  const char alphabet[] = "0123456789..,, -+eE";
  std::uniform_int_distribution<int> letter(0, int(sizeof alphabet) - 2), length(0, 9), digit(0, 9), shape(0, 9);
  static const char* const words[] = {"nan", "inf", "-inf", "1e400", "-0", "0", "0.0", "abc", "", "7.1.2"};
  log.db().exec(QStringLiteral("BEGIN"));
  for (int i = 0; i < 1500; ++i) {
    QString f;
    const int kind = shape(rng);
    if (kind < 5) {
      for (int n = length(rng); n > 0; --n) f += QLatin1Char(alphabet[letter(rng)]);
    } else if (kind < 8) {  // plain decimals, some longer than a double holds, some with leading zeros
      for (int n = 1 + length(rng) * 3; n > 0; --n) f += QChar(u'0' + digit(rng));
      if (kind != 7) f.insert(1 + int(rng() % unsigned(f.size())), kind == 5 ? u'.' : u',');
    } else {
      f = QString::fromLatin1(words[rng() % std::size(words)]);
    }
    log.add(MakeQso(QStringLiteral("LU%1A").arg(i % 50), QStringLiteral("01/02/2024"), QStringLiteral("10:00"),
                    {{"Frecuencia", f}}));
  }
  log.db().exec(QStringLiteral("COMMIT"));
  ResultListing opening;
  opening.filter.logName = QStringLiteral("Log inicial");
  for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    ResultListModel model;
    DateRanks ranks;
    ASSERT_EQ(FillResultList(model, log.db(), opening, ranks, nullptr), SearchOutcome::Ok);
    std::vector<SearchResultRow> expected = Shown(model);
    model.sortByColumn(kColFrec, order);
    StableSortByCells(expected, kColFrec, order);
    ASSERT_EQ(Ids(Shown(model)), Ids(expected)) << "order " << order;
  }
}

namespace {

// Tabla1 as a file from before text compared without regard to case keeps it, and as the start-up
// check leaves it when it cannot bring the file up to date: the same rows, every text column
// comparing bytes; with or without a callsign index of that form.
void MakeColumnsCompareBytes(store::Database& db, bool callsignIndex) {
  db.exec(QStringLiteral("BEGIN"));
  QStringList cols;
  for (const QString& c : store::Tabla1Columns())
    cols << (c == QLatin1String("id") ? QStringLiteral("[id] INTEGER PRIMARY KEY AUTOINCREMENT")
                                      : QLatin1Char('[') + c + QStringLiteral("] TEXT"));
  db.exec(QStringLiteral("ALTER TABLE Tabla1 RENAME TO Tabla1_nuevo; CREATE TABLE Tabla1 (%1);"
                         "INSERT INTO Tabla1 SELECT * FROM Tabla1_nuevo; DROP TABLE Tabla1_nuevo;")
              .arg(cols.join(QStringLiteral(", "))));
  if (callsignIndex) db.exec(QStringLiteral("CREATE INDEX ix_tabla1_call ON Tabla1([Estacion])"));
  db.exec(QStringLiteral("COMMIT"));
  store::ForgetQsoCounts();
}

// Every click of every column both ways on the opening and a search, each on the list as found.
std::vector<std::vector<int64_t>> EveryClick(store::Database& db) {
  std::vector<std::vector<int64_t>> out;
  ResultListing opening;
  opening.filter.logName = QStringLiteral("Log inicial");
  ResultListing search = opening;
  search.opening = false;
  search.filter.station = QStringLiteral("*1*");
  for (const ResultListing* listing : {&opening, &search})
    for (int column = 0; column < kResultColumnCount; ++column)
      for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        ResultListModel model;
        DateRanks ranks;
        EXPECT_EQ(FillResultList(model, db, *listing, ranks, nullptr), SearchOutcome::Ok);
        model.sortByColumn(column, order);
        out.push_back(Ids(Shown(model)));
      }
  return out;
}

}  // namespace

// A log whose columns still compare bytes (the start-up check could not bring it up to date) is
// ordered by every header exactly as the same rows in an up-to-date log: "lu1abc" beside "LU1ABC".
TEST(HeaderSortSweepTest, ALogNotBroughtUpToDateOrdersEveryColumnAsAnUpToDateOne) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (const bool callsignIndex : {true, false}) {
      setest::LogFixture log;
      std::mt19937 rng(seed);
      FillLog(log, rng, 60 + int(seed) * 30, seed % 3 != 0);
      const std::vector<std::vector<int64_t>> upToDate = EveryClick(log.db());
      MakeColumnsCompareBytes(log.db(), callsignIndex);
      const std::vector<std::vector<int64_t>> old = EveryClick(log.db());
      ASSERT_EQ(old.size(), upToDate.size());
      for (size_t i = 0; i < old.size(); ++i)
        ASSERT_EQ(old[i], upToDate[i]) << "seed " << seed << (seed % 3 ? ", ASCII callsigns" : "") << (callsignIndex ? " with" : " without")
                                       << " the callsign index, " << (i < old.size() / 2 ? "opening" : "search")
                                       << ", column " << (i % (old.size() / 2)) / 2 << (i % 2 ? " descending" : " ascending");
    }
  }
}
