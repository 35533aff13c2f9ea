#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <tuple>

#include "dialogs/qso_row.h"
#include "main_window_fixture.h"
#include "store/log_pages.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "store/schema.h"

namespace main_window {
namespace {

using store::EnsureQsoCountTable;
using store::FindLogPageEdges;
using store::ListDate;
using store::ListTime;
using store::LogPageRow;
using store::QsoCount;
using store::ReadLogPage;
using store::ReportQsoCountChange;
using mwtest::InsertQso;
using mwtest::QsoRow;

class LogPages : public mwtest::MainWindowTest {};

QStringList calls(const std::vector<LogPageRow>& rows) {
  QStringList out;
  for (const LogPageRow& r : rows) out << r[2];
  return out;
}

// The page at `first` by the plain OFFSET query, the order every page must match.
QStringList OffsetPage(const QString& log, int64_t first) {
  store::Statement st = store::Db().prepare(
      QStringLiteral("SELECT Estacion FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY ") + store::DateKeySql() +
      QStringLiteral(" DESC, ") + store::TimeKeySql() + QStringLiteral(" DESC, id DESC LIMIT 20 OFFSET ?"));
  st.bind(1, log).bind(2, first - 1);
  QStringList out;
  while (st.step()) out << st.text(0);
  return out;
}

TEST_F(LogPages, NewestFirstByDateNotByDayOfMonth) {
  const QString log = QStringLiteral("Log A");
  InsertQso({log, QStringLiteral("DEC31"), QStringLiteral("31/12/2023"), QStringLiteral("23:59:00")});
  InsertQso({log, QStringLiteral("JAN31"), QStringLiteral("31/01/2024"), QStringLiteral("10:00:00")});
  InsertQso({log, QStringLiteral("FEB01"), QStringLiteral("01/02/2024"), QStringLiteral("09:00:00")});
  InsertQso({log, QStringLiteral("JAN01"), QStringLiteral("01/01/2024"), QStringLiteral("00:01:00")});
  InsertQso({log, QStringLiteral("FEB01B"), QStringLiteral("01/02/2024"), QStringLiteral("09:30")});
  const int64_t n = QsoCount(log);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(calls(ReadLogPage(log, 1, n)),
            (QStringList{"FEB01B", "FEB01", "JAN31", "JAN01", "DEC31"}));
}

// A date stored without leading zeros sorts by its real date; the QSO stored last is on top of
// QSOs of the same date and minute, whatever their modes.
TEST_F(LogPages, ShortDatesAndTiesNewestStoredFirst) {
  const QString log = QStringLiteral("Log A");
  InsertQso({log, QStringLiteral("JUL05"), QStringLiteral("5/7/2024"), QStringLiteral("10:00")});
  InsertQso({log, QStringLiteral("AUG01"), QStringLiteral("01/08/2024"), QStringLiteral("10:00")});
  InsertQso({log, QStringLiteral("JUN30"), QStringLiteral("30/06/2024"), QStringLiteral("10:00")});
  InsertQso({log, QStringLiteral("TIE1"), QStringLiteral("02/08/2024"), QStringLiteral("12:00"), QStringLiteral("SSB")});
  InsertQso({log, QStringLiteral("TIE2"), QStringLiteral("02/08/2024"), QStringLiteral("12:00"), QStringLiteral("CW")});
  InsertQso({log, QStringLiteral("TIE3"), QStringLiteral("2/8/2024"), QStringLiteral("12:00"), QStringLiteral("FM")});
  const int64_t n = QsoCount(log);
  EXPECT_EQ(calls(ReadLogPage(log, 1, n)), (QStringList{"TIE3", "TIE2", "TIE1", "AUG01", "JUL05", "JUN30"}));
}

// A QSO typed ("20:25:00"), one corrected in the editor ("20:25") and one imported of the same
// minute are one time: the newest stored is on top, and a time with seconds after the minute
// comes later. A generated sweep over the forms a time is stored in, checked against an order
// worked out here; pages from either end, before and after the idle turns, and F5's choice.
TEST_F(LogPages, TimesOfOneMinuteSortTogetherWhateverTheirForm) {
  const QString log = QStringLiteral("Log A");
  struct Stored {
    int64_t id;
    int day, seconds;
  };
  std::vector<Stored> stored;
  std::mt19937 rng(23);
  for (int i = 0; i < 260; ++i) {
    const int day = 1 + int(rng() % 3), h = int(rng() % 3) * 9, m = int(rng() % 3), sec = rng() % 4 == 0 ? 30 : 0;
    const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    QString time;
    if (sec) time = hh + u':' + mm + QStringLiteral(":30");
    else if (rng() % 3 == 0) time = hh + u':' + mm;  // as the editor and an import store it
    else if (rng() % 2 == 0) time = QString::number(h) + u':' + mm;
    else time = hh + u':' + mm + QStringLiteral(":00");  // as a typed QSO is stored
    const QString date = QStringLiteral("%1/05/2024").arg(day, 2, 10, QLatin1Char('0'));
    stored.push_back({InsertQso({log, QStringLiteral("C%1").arg(i), date, time}), day, h * 3600 + m * 60 + sec});
  }
  std::sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) {
    return std::tie(a.day, a.seconds, a.id) > std::tie(b.day, b.seconds, b.id);
  });
  QStringList expected;
  for (const Stored& q : stored) expected << QString::number(q.id);
  const int64_t n = QsoCount(log);
  ASSERT_EQ(n, int64_t(stored.size()));
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1)
      while (!FindLogPageEdges(log, n, 1000, 7)) {
      }
    QStringList paged;
    for (int64_t first = 1; first <= n; first += 20)
      for (const LogPageRow& r : ReadLogPage(log, first, n, 7)) paged << r[1];
    ASSERT_EQ(paged, expected) << "pass " << pass;
  }
  EXPECT_EQ(dialogs::SelectQsoForLastQsoKey(std::nullopt, log), stored.front().id);
}

// Every page, read by seeking to a remembered row, holds what the plain OFFSET query gives, also
// after a write, with ties, short dates, times with and without seconds, no time and text that is
// no date or time.
TEST_F(LogPages, PagesMatchThePlainOffsetQuery) {
  const QString log = QStringLiteral("Log A");
  const QStringList modes = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("FM")};
  const QStringList times = {QStringLiteral("10:00"), QStringLiteral("10:00:00"), QStringLiteral("11:00"),
                             QStringLiteral("11:00:30"), QStringLiteral("9:05"), QStringLiteral("09:05:00"),
                             QStringLiteral("x")};
  // The idle turns of the main window, each slice to the end (the first ones also prepare the
  // reader's statements, one a turn).
  const auto findEdges = [&](int64_t n) {
    for (int slices = 0; !FindLogPageEdges(log, n, 1000, 7); ++slices) ASSERT_LT(slices, 25);
  };
  for (int i = 0; i < 130; ++i) {
    const int day = 1 + i / 12;
    const QString date = i % 5 == 0 ? QStringLiteral("%1/3/2024").arg(day) : QStringLiteral("%1/03/2024").arg(day, 2, 10, QLatin1Char('0'));
    const int64_t id = InsertQso({log, QStringLiteral("C%1").arg(i), i % 31 == 0 ? QStringLiteral("rota") : date,
                                  times[i % times.size()], modes[i % 3]});
    if (i % 17 == 0) store::Db().prepare(QStringLiteral("UPDATE Tabla1 SET Hora=NULL WHERE id=%1").arg(id)).run();
  }
  InsertQso({QStringLiteral("Log B"), QStringLiteral("OTHER"), QStringLiteral("01/03/2024"), QStringLiteral("10:00")});
  const auto expected = [&](int64_t first) { return OffsetPage(log, first); };
  for (int round = 0; round < 2; ++round) {
    const int64_t n = QsoCount(log);
    // Every first row, so each page edge and each direction is crossed: before the idle turns
    // found the remembered rows, then from them.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) findEdges(n);
      for (int64_t first = 1; first <= n; ++first)
        ASSERT_EQ(calls(ReadLogPage(log, first, n, 7)), expected(first)) << "round " << round << " first " << first;
    }
    // A new QSO in the middle of the order and one deleted: the remembered rows are found afresh.
    InsertQso({log, QStringLiteral("NEW"), QStringLiteral("5/3/2024"), QStringLiteral("10:00")});
    store::Db().prepare(QStringLiteral("DELETE FROM Tabla1 WHERE Estacion='C40'")).run();
  }

  // Writes after which the remembered rows are moved rather than found again (or dropped), each
  // followed by every page from both ends.
  const auto sql = [](const QString& text) { store::Db().exec(text); };
  // The id of the row at a position (from 1) of the order: the remembered rows are every 7th.
  const auto idAt = [&](int64_t position) {
    store::Statement st = store::Db().prepare(QStringLiteral("SELECT id FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY ") +
                                              store::DateKeySql() + QStringLiteral(" DESC, ") + store::TimeKeySql() +
                                              QStringLiteral(" DESC, id DESC LIMIT 1 OFFSET ?"));
    st.bind(1, log).bind(2, position - 1);
    return st.step() ? st.integer(0) : int64_t(-1);
  };
  const auto byId = [](const QString& set, int64_t id) {
    store::Statement st = store::Db().prepare(QStringLiteral("UPDATE Tabla1 SET ") + set + QStringLiteral(" WHERE id=?"));
    st.bind(1, id).run();
  };
  store::QsoRecord typed;
  typed.station = QStringLiteral("TYPED");
  typed.band = QStringLiteral("40m");
  typed.mode = QStringLiteral("SSB");
  typed.date = QStringLiteral("05/03/2024");
  typed.time = QStringLiteral("10:00");
  typed.stationGrid = QStringLiteral("GF05");
  int64_t header = 0;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"stored as the program stores a typed QSO, tied on date and time", [&] { store::AddQsoToMainLog(log, typed); }},
      {"newer than all", [&] { InsertQso({log, QStringLiteral("NEWEST"), QStringLiteral("31/12/2030"), QStringLiteral("23:59")}); }},
      {"older than all", [&] { InsertQso({log, QStringLiteral("OLDEST"), QStringLiteral("1/1/2000"), QStringLiteral("00:00")}); }},
      {"tied with a remembered row", [&] {
         store::Statement st = store::Db().prepare(QStringLiteral(
             "INSERT INTO Tabla1([Modo],[Estacion],[Fecha],[Hora],[Nombre Log]) SELECT 'CW','TIE',Fecha,Hora,[Nombre Log] "
             "FROM Tabla1 WHERE id=?"));
         st.bind(1, idAt(14)).run();
       }},
      {"without a time", [&] { byId(QStringLiteral("Hora=NULL"), InsertQso({log, QStringLiteral("NOTIME"), QStringLiteral("03/03/2024"), QString()})); }},
      {"the book's name in other capitals", [&] { InsertQso({QStringLiteral("LOG a"), QStringLiteral("CAPS"), QStringLiteral("04/03/2024"), QStringLiteral("11:00")}); }},
      {"another book", [&] { InsertQso({QStringLiteral("Log B"), QStringLiteral("B1"), QStringLiteral("04/03/2024"), QStringLiteral("11:00")}); }},
      {"a remembered row deleted", [&] { sql(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(idAt(7))); }},
      {"the newest deleted", [&] { sql(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(idAt(1))); }},
      {"the oldest deleted", [&] { sql(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(idAt(store::CountLogQsos(log)))); }},
      {"a date edited to older than all", [&] { byId(QStringLiteral("Fecha='02/02/1999'"), idAt(3)); }},
      {"a time edited to later that day", [&] { byId(QStringLiteral("Hora='23:00'"), idAt(60)); }},
      {"a remembered row's time edited", [&] { byId(QStringLiteral("Hora='00:00'"), idAt(21)); }},
      {"a time stored again without its seconds", [&] { byId(QStringLiteral("Hora=substr(Hora,1,5)"), idAt(22)); }},
      {"moved to another book", [&] { byId(QStringLiteral("[Nombre Log]='Log B'"), idAt(30)); }},
      {"moved in from another book", [&] { sql(QStringLiteral("UPDATE Tabla1 SET [Nombre Log]='Log A' WHERE Estacion='B1'")); }},
      {"made a header row", [&] { byId(QStringLiteral("Modo=''"), header = idAt(40)); }},
      {"made a QSO again", [&] { byId(QStringLiteral("Modo='FM'"), header); }},
      {"given another id", [&] { sql(QStringLiteral("UPDATE Tabla1 SET rowid=rowid+100000 WHERE id=%1").arg(idAt(35))); }},
      {"an edit that moves nothing", [&] { byId(QStringLiteral("Obs='x', SuGrid='FF78'"), idAt(10)); }},
      {"a write rolled back", [&] {
         store::Transaction t(store::Db());
         InsertQso({log, QStringLiteral("GONE"), QStringLiteral("06/03/2024"), QStringLiteral("10:00")});
         sql(QStringLiteral("DELETE FROM Tabla1 WHERE id=%1").arg(idAt(9)));
       }},
      {"a page read inside a write later rolled back", [&] {
         store::Transaction t(store::Db());
         InsertQso({log, QStringLiteral("GONE"), QStringLiteral("06/03/2024"), QStringLiteral("10:00")});
         const int64_t n = store::CountLogQsos(log);
         for (int64_t first : {int64_t(1), n / 2, n - 19})
           ASSERT_EQ(calls(ReadLogPage(log, first, n, 7)), expected(first)) << "inside, first " << first;
       }},
      {"written through another connection", [&] {
         store::Database other(store::DatabasePath());
         other.exec(QStringLiteral("INSERT INTO Tabla1([Modo],[Estacion],[Fecha],[Hora],[Nombre Log]) "
                                   "VALUES ('SSB','OTHERCONN','05/03/2024','10:30','Log A')"));
       }},
      {"many rows at once", [&] {
         sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<6000) "
                            "INSERT INTO Tabla1([Modo],[Estacion],[Fecha],[Hora],[Nombre Log]) "
                            "SELECT 'SSB','BULK','07/03/2024','10:00','Log B' FROM n"));
         InsertQso({log, QStringLiteral("AFTERBULK"), QStringLiteral("07/03/2024"), QStringLiteral("10:00")});
       }},
      {"one more after the many", [&] { InsertQso({log, QStringLiteral("LAST"), QStringLiteral("08/03/2024"), QStringLiteral("10:00")}); }},
  };
  findEdges(store::CountLogQsos(log));
  for (const auto& [name, write] : steps) {
    write();
    const int64_t n = store::CountLogQsos(log);
    for (int64_t first = 1; first <= n; ++first)
      ASSERT_EQ(calls(ReadLogPage(log, first, n, 7)), expected(first)) << name << ", first " << first;
    findEdges(n);
  }
}

// Before a write of many rows (an import) the page reader stops noting writes; the next page
// notes them again, and every page is right before and after the idle turns.
TEST_F(LogPages, NotesStopForABulkWriteAndComeBackWithTheNextPage) {
  const QString log = QStringLiteral("Log A");
  for (int i = 0; i < 60; ++i)
    InsertQso({log, QStringLiteral("C%1").arg(i), QStringLiteral("%1/03/2024").arg(1 + i / 6, 2, 10, QLatin1Char('0')),
               QStringLiteral("10:%1").arg(i % 60, 2, 10, QLatin1Char('0'))});
  const auto triggers = [] {
    store::Statement st = store::Db().prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='trigger' AND name LIKE 'page_edge_%'"));
    return st.step() ? st.integer(0) : -1;
  };
  int64_t n = QsoCount(log);
  while (!FindLogPageEdges(log, n, 1000, 7)) {
  }
  ASSERT_EQ(triggers(), 3);
  store::ForgetLogPageEdges();
  EXPECT_EQ(triggers(), 0);
  {
    store::Transaction t(store::Db());
    for (int i = 0; i < 40; ++i)
      InsertQso({log, QStringLiteral("B%1").arg(i), QStringLiteral("%1/03/2024").arg(1 + i / 4, 2, 10, QLatin1Char('0')),
                 QStringLiteral("10:30:00")});
    t.commit();
  }
  n = store::CountLogQsos(log);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1)
      while (!FindLogPageEdges(log, n, 1000, 7)) {
      }
    for (int64_t first = 1; first <= n; ++first)
      ASSERT_EQ(calls(ReadLogPage(log, first, n, 7)), OffsetPage(log, first)) << "pass " << pass << " first " << first;
  }
  EXPECT_EQ(triggers(), 3);
  // A QSO stored now moves the rows found again instead of dropping them.
  InsertQso({log, QStringLiteral("AFTER"), QStringLiteral("05/03/2024"), QStringLiteral("10:30")});
  n = store::CountLogQsos(log);
  for (int64_t first = 1; first <= n; ++first)
    ASSERT_EQ(calls(ReadLogPage(log, first, n, 7)), OffsetPage(log, first)) << "after, first " << first;
}

TEST_F(LogPages, RowsFoundInIdleSlicesReachTheMiddleAndKeepPagesRight) {
  const QString log = QStringLiteral("Log A");
  for (int i = 0; i < 130; ++i)
    InsertQso({log, QStringLiteral("C%1").arg(i), QStringLiteral("%1/03/2024").arg(1 + i / 12, 2, 10, QLatin1Char('0')),
               QStringLiteral("1%1:00").arg(i % 2)});
  const int64_t n = QsoCount(log);
  const auto expected = [&](int64_t first) { return OffsetPage(log, first); };
  // Slices of 14 rows with a row remembered every 7: a few slices each way to the middle, then done.
  int slices = 1;
  // Then one slice for each statement a far page is read with.
  while (!FindLogPageEdges(log, n, 14, 7)) ASSERT_LT(++slices, 40);
  EXPECT_GT(slices, 3);
  EXPECT_TRUE(FindLogPageEdges(log, n, 14, 7));
  // Every page after that is read without preparing a statement: the first far page costs what
  // the others do.
  const auto statements = [] {
    int count = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(store::Db().handle(), nullptr); st; st = sqlite3_next_stmt(store::Db().handle(), st))
      ++count;
    return count;
  };
  const int before = statements();
  for (int64_t first = 2; first <= n; ++first) ASSERT_FALSE(ReadLogPage(log, first, n, 7).empty()) << first;
  EXPECT_EQ(statements(), before);
  for (int64_t first = 1; first <= n; ++first) ASSERT_EQ(calls(ReadLogPage(log, first, n, 7)), expected(first)) << first;
  // A closed database is left closed.
  store::CloseDb();
  EXPECT_TRUE(FindLogPageEdges(log, n, 14, 7));
  EXPECT_EQ(store::OpenDbOrNull(), nullptr);
}

TEST_F(LogPages, RowColumnsAsShown) {
  const QString log = QStringLiteral("Log A");
  const int64_t id = InsertQso({log, QStringLiteral("LU1ABC"), QStringLiteral("05/03/2024"), QStringLiteral("07:08:09")});
  store::Statement up = store::Db().prepare(QStringLiteral(
      "UPDATE Tabla1 SET [Obs]='hola',[SOTA]=' LU/CB-001 ',[IOTA]='AR-0001 ',[Argento]='Córdoba',"
      "[Nombre_Sat]=' SO-50 ' WHERE id=?"));
  up.bind(1, id).run();
  const auto rows = ReadLogPage(log, 1, QsoCount(log));
  ASSERT_EQ(rows.size(), 1u);
  const LogPageRow& r = rows[0];
  EXPECT_EQ(r[0], QStringLiteral("nombre1"));
  EXPECT_EQ(r[1], QString::number(id));
  EXPECT_EQ(r[2], QStringLiteral("LU1ABC"));
  EXPECT_EQ(r[3], QStringLiteral("40m"));
  EXPECT_EQ(r[4], QStringLiteral("7.100"));
  EXPECT_EQ(r[5], QStringLiteral("SSB"));
  EXPECT_EQ(r[8], QStringLiteral("05/03/2024"));
  EXPECT_EQ(r[9], QStringLiteral("07:08"));
  EXPECT_EQ(r[12], QStringLiteral("hola"));
  EXPECT_EQ(r[15], QStringLiteral("1"));
  EXPECT_EQ(r[16], QStringLiteral("SO-50"));
  EXPECT_EQ(r[17], QString());
  EXPECT_EQ(r[18], QStringLiteral("LU/CB-001"));
  EXPECT_EQ(r[19], QStringLiteral("AR-0001"));
  EXPECT_EQ(r[20], QString());
  EXPECT_EQ(r[21], QString());
}

// Log-book names with separators or an apostrophe address exactly their own QSOs.
TEST_F(LogPages, NamesAreNeverAltered) {
  const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("OBrien"), QStringLiteral("Test, 2"),
                             QStringLiteral("Test"), QStringLiteral("Field Day (2024)"), QStringLiteral("Field Day")};
  for (int i = 0; i < names.size(); ++i)
    for (int k = 0; k <= i; ++k)
      InsertQso({names[i], QStringLiteral("C%1").arg(i), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_EQ(QsoCount(names[i]), i + 1) << names[i].toStdString();
    for (const QString& c : calls(ReadLogPage(names[i], 1, QsoCount(names[i])))) EXPECT_EQ(c, QStringLiteral("C%1").arg(i));
  }
}

TEST_F(LogPages, HeaderRowsAndEmptyModesAreNotQsos) {
  const QString log = QStringLiteral("Log A");
  store::AddLogHeaderRow(log);
  InsertQso({log, QStringLiteral("NOMODE"), QStringLiteral("01/01/2024"), QStringLiteral("10:00"), QString()});
  InsertQso({log, QStringLiteral("LU1ABC"), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  EXPECT_EQ(QsoCount(log), 1);
  EXPECT_EQ(calls(ReadLogPage(log, 1, 1)), QStringList{QStringLiteral("LU1ABC")});
}

// Pages read from the oldest end hold the same rows, in the same order, as reading from the newest.
TEST_F(LogPages, EveryPageMatchesTheFullOrder) {
  const QString log = QStringLiteral("Log A");
  // Ties on date and time as well, so the order between equal moments is checked too.
  for (int i = 0; i < 45; ++i)
    InsertQso({log, QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1/01/2024").arg(1 + i / 10, 2, 10, QLatin1Char('0')),
               QStringLiteral("1%1:00").arg(i % 3)});
  const int64_t n = QsoCount(log);
  store::Statement all = store::Db().prepare(
      QStringLiteral("SELECT Estacion FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY ") + store::DateKeySql() +
      QStringLiteral(" DESC, ") + store::TimeKeySql() + QStringLiteral(" DESC, Modo DESC, id DESC"));
  all.bind(1, log);
  QStringList expected;
  while (all.step()) expected << all.text(0);
  QStringList paged;
  for (int64_t first = 1; first <= n; first += 20) {
    const auto rows = ReadLogPage(log, first, n);
    EXPECT_EQ(int64_t(rows.size()), std::min<int64_t>(20, n - first + 1));
    paged << calls(rows);
  }
  EXPECT_EQ(paged, expected);
  EXPECT_TRUE(ReadLogPage(log, 61, n).empty());
}

TEST_F(LogPages, CountFollowsReportedAndUnreportedWrites) {
  const QString log = QStringLiteral("Log A");
  InsertQso({log, QStringLiteral("A"), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  EXPECT_EQ(QsoCount(log), 1);
  // A writer that reports its change keeps the count without a recount.
  InsertQso({log, QStringLiteral("B"), QStringLiteral("01/01/2024"), QStringLiteral("10:01")});
  ReportQsoCountChange(log, 1);
  EXPECT_EQ(QsoCount(log), 2);
  // A write nobody reported is noticed.
  InsertQso({log, QStringLiteral("C"), QStringLiteral("01/01/2024"), QStringLiteral("10:02")});
  EXPECT_EQ(QsoCount(log), 3);
  store::Db().prepare(QStringLiteral("DELETE FROM Tabla1 WHERE Estacion='A'")).run();
  EXPECT_EQ(QsoCount(log), 2);
  // A write of another program to the same file is noticed too.
  {
    store::Database other(store::DatabasePath());
    other.exec(QStringLiteral("INSERT INTO Tabla1([Modo],[Estacion],[Fecha],[Hora],[Nombre Log]) "
                              "VALUES ('SSB','D','01/01/2024','10:03','Log A')"));
  }
  EXPECT_EQ(QsoCount(log), 3);
  // Another database file starts afresh.
  testenv::TempProgramFolder other;
  EXPECT_EQ(QsoCount(log), 0);
}

int64_t countRows(const QString& log) {
  store::Statement st =
      store::Db().prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"));
  st.bind(1, log);
  return st.step() ? st.integer(0) : -1;
}

// The kept counts follow inserts, deletes, renames and emptied modes, whoever writes.
TEST_F(LogPages, CountTableFollowsEveryWrite) {
  const QString a = QStringLiteral("Log A"), b = QStringLiteral("Test, 2 (b)");
  for (int i = 0; i < 3; ++i) InsertQso({a, QStringLiteral("A%1").arg(i), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  for (int i = 0; i < 2; ++i) InsertQso({b, QStringLiteral("B%1").arg(i), QStringLiteral("01/01/2024"), QStringLiteral("10:00")});
  store::AddLogHeaderRow(QStringLiteral("Vacío"));
  EnsureQsoCountTable();
  ASSERT_TRUE(store::Db().hasTable(QStringLiteral("LogBookQsoCounts")));
  EXPECT_EQ(QsoCount(a), 3);
  EXPECT_EQ(QsoCount(QStringLiteral("log a")), 3);
  EXPECT_EQ(QsoCount(b), 2);
  EXPECT_EQ(QsoCount(QStringLiteral("Vacío")), 0);
  EXPECT_EQ(QsoCount(QStringLiteral("Nada")), 0);

  const char* writes[] = {
      "INSERT INTO Tabla1([Modo],[Nombre Log],[Fecha],[Hora]) VALUES ('CW','Log A','02/01/2024','10:00')",
      "INSERT INTO Tabla1([Nombre Log]) VALUES ('Log A')",
      "DELETE FROM Tabla1 WHERE Estacion='B0'",
      "UPDATE Tabla1 SET [Nombre Log]='Test, 2 (b)' WHERE Estacion='A0'",
      "UPDATE Tabla1 SET [Modo]='' WHERE Estacion='A1'",
      "UPDATE Tabla1 SET [Modo]='FM' WHERE Estacion='A1'",
      "UPDATE Tabla1 SET [Obs]='nada' WHERE Estacion='A2'",
      "UPDATE Tabla1 SET [Nombre Log]='LOG A' WHERE Estacion='A2'",
      "DELETE FROM Tabla1 WHERE [Nombre Log]='Test, 2 (b)'",
  };
  for (const char* sql : writes) {
    store::Db().exec(QString::fromUtf8(sql));
    for (const QString& log : {a, b}) EXPECT_EQ(QsoCount(log), countRows(log)) << sql << " " << log.toStdString();
  }
}

TEST(LogPagesFormat, DatesAndTimes) {
  EXPECT_EQ(ListDate(QStringLiteral("1/2/2024")), QStringLiteral("01/02/2024"));
  EXPECT_EQ(ListDate(QStringLiteral("01-02-2024")), QStringLiteral("01/02/2024"));
  EXPECT_EQ(ListDate(QStringLiteral("01 02 2024")), QStringLiteral("01/02/2024"));
  EXPECT_EQ(ListDate(QString()), QString());
  EXPECT_EQ(ListTime(QStringLiteral("10:05:59")), QStringLiteral("10:05"));
  EXPECT_EQ(ListTime(QStringLiteral("9:05")), QStringLiteral("09:05"));
  EXPECT_EQ(ListTime(QString()), QString());
}

}  // namespace
}  // namespace main_window
