/*
 * Runs the contest store against a real SQLite database in a temporary program folder, new for
 * each test. Rows made by qso() or ContestHeaderRow() go into Tabla2 through AddContestRow, and
 * the tests read them back through the store's queries or with plain SQL. The transfer tests then
 * copy a contest into the log book, Tabla1, and compare counts, mapped values and what is left
 * behind on failure. The database must be closed before its folder goes away, which the fixture
 * does after each test. The last test measures cost, in database steps, rather than results.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "common/test_env.h"
#include "contest/contest_rules.h"
#include "contest/contest_store.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "store/schema.h"

using namespace contest;

namespace {

class ContestStoreTest : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the database is closed while
  // folder_ still exists.
  void TearDown() override { store::CloseDb(); }

  // Builds a QSO row without storing it. The own call and the received serial are the same in
  // every row, so tests tell rows apart by station, time or sent serial. The type defaults to
  // kIncremental.
  static ContestRow qso(const QString& contest, const QString& station, const QString& mode, const QString& band,
                        const QString& date, const QString& time, const QString& sent, const QString& type = kIncremental) {
    ContestRow r;
    r.mode = mode;
    r.band = band;
    r.myCall = "LU1XYZ";
    r.station = station;
    r.date = date;
    r.time = time;
    r.sent = sent;
    r.received = "7";
    r.contestName = contest;
    // Derived by the rule under test elsewhere, so "40m" with "CW" stores 7010 and tests need not
    // pass a frequency.
    r.frequency = ContestBandFrequency(band, mode);
    r.lda = contest;
    r.serialType = type;
    return r;
  }
  // Counts QSOs only: a row with an empty Modo is a header that makes a log exist, not a contact.
  static int64_t tabla1Count(const QString& log) {
    store::Statement st = store::Db().prepare("SELECT count(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''");
    st.bind(1, log);
    st.step();
    return st.integer(0);
  }

  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

// A contest exists through its header row, which has an empty mode. The name is found, yet counts,
// lists and the newest QSO must all leave that row out, and the first serial is 1.
TEST_F(ContestStoreTest, HeaderRowMakesTheContestExistWithNoQsos) {
  const int64_t id = AddContestRow(ContestHeaderRow("CQ WW", kFija));
  EXPECT_GT(id, 0);
  EXPECT_TRUE(ContestNameExists("cq ww"));  // letter case is not told apart
  // A leading part of the name is not enough; the whole name must match.
  EXPECT_FALSE(ContestNameExists("CQ"));
  EXPECT_EQ(ContestQsoCount("CQ WW"), 0);
  EXPECT_TRUE(ContestQsosNewestFirst("CQ WW").empty());
  EXPECT_FALSE(NewestContestQso("CQ WW"));
  EXPECT_EQ(LastContestMode("CQ WW"), "");
  EXPECT_EQ(NextContestSerial("CQ WW", "SSB"), "1");
  auto row = ContestRowById(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->mode, "");
  EXPECT_EQ(row->lda, "CQ WW");
  EXPECT_EQ(row->serialType, "Fija");
  auto list = ListContests();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].qsoCount, 0);
  // The per-keystroke look-ups have their index.
  store::Statement ix = store::Db().prepare("SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'ix_tabla2_%'");
  ix.step();
  // In LIKE an underscore stands for any one character, so the pattern is a little wider than it
  // looks. A new index on Tabla2 named in the same way changes this count.
  EXPECT_EQ(ix.integer(0), 3);
  // The next serial is one probe of its index, not a walk over the mode's QSOs.
  store::Statement plan = store::Db().prepare(
      "EXPLAIN QUERY PLAN SELECT CAST([RSE] AS INTEGER) FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]=? "
      "ORDER BY CAST([RSE] AS INTEGER) COLLATE BINARY DESC LIMIT 1");
  QString detail;
  while (plan.step()) detail += plan.text(3) + "\n";
  // Column 3 of the plan holds its readable text. "TEMP B-TREE" there would mean that SQLite sorts
  // the rows itself instead of reading them in index order. The plan is made for the SQL written
  // in this test, so that text must be kept in step with the query NextContestSerial runs.
  EXPECT_TRUE(detail.contains("ix_tabla2_mode_serial")) << detail.toStdString();
  EXPECT_FALSE(detail.contains("TEMP B-TREE")) << detail.toStdString();
  EXPECT_EQ(list[0].serialType, "Fija");
}

TEST_F(ContestStoreTest, RowsReadBackAsStoredWithEmptyRemarkAndOperator) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  const int64_t id = AddContestRow(qso("T", "LU2AA", "CW", "40m", "20240315", "1432", "12"));
  auto r = ContestRowById(id);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->frequency, "7010");
  EXPECT_EQ(r->sent, "12");
  EXPECT_EQ(r->remark, "");
  // Operador is read with plain SQL, and IFNULL lets both NULL and empty text pass.
  store::Statement st = store::Db().prepare("SELECT IFNULL(Operador,'') FROM Tabla2 WHERE id=?");
  st.bind(1, id);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "");
}

// Three QSOs set entry order against time order: a at 10:00, b at 09:00, c at 10:00. Newest entry
// first gives c, b, a; time order gives b, a, c, where a and c share a minute and the lower entry
// goes first.
TEST_F(ContestStoreTest, ListIsNewestEntryFirstAndTimeOrderBreaksTiesByEntry) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  const int64_t a = AddContestRow(qso("T", "A1A", "SSB", "40m", "20240101", "1000", "1"));
  const int64_t b = AddContestRow(qso("T", "B1B", "SSB", "40m", "20240101", "0900", "2"));
  const int64_t c = AddContestRow(qso("T", "C1C", "SSB", "40m", "20240101", "1000", "3"));
  auto list = ContestQsosNewestFirst("T");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, c);
  EXPECT_EQ(list[2].id, a);
  auto timed = ContestQsosInTimeOrder("T");
  EXPECT_EQ(timed[0].id, b);
  EXPECT_EQ(timed[1].id, a);
  EXPECT_EQ(timed[2].id, c);
  // Two QSOs in the same minute: the one entered last is the newest.
  EXPECT_EQ(NewestContestQso("T")->id, c);
  EXPECT_EQ(NextContestSerial("T", "SSB"), "4");
}

TEST_F(ContestStoreTest, SerialsRunPerModeAndPhMeansSsb) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  // The padded minute gives 1001 to 1012, a valid time for each QSO. The CW QSOs below lie on the
  // next day and are entered later, so the last mode and band are CW and 20m by either order.
  for (int i = 1; i <= 12; ++i) AddContestRow(qso("T", "S" + QString::number(i), "SSB", "40m", "20240101", QString("10%1").arg(i, 2, 10, QChar('0')), QString::number(i)));
  for (int i = 1; i <= 30; ++i) AddContestRow(qso("T", "C" + QString::number(i), "CW", "20m", "20240102", QString("11%1").arg(i, 2, 10, QChar('0')), QString::number(i)));
  EXPECT_EQ(NextContestSerial("T", "SSB"), "13");
  // PH finds the SSB serials, 1 to 12, and so gives 13 too. FM has no QSO yet and starts at 1.
  EXPECT_EQ(NextContestSerial("T", "PH"), "13");
  EXPECT_EQ(NextContestSerial("T", "CW"), "31");
  EXPECT_EQ(NextContestSerial("T", "FM"), "1");
  EXPECT_EQ(LastContestMode("T"), "CW");
  EXPECT_EQ(LastContestBand("T"), "20m");
}

TEST_F(ContestStoreTest, NextSerialIsOneMoreThanTheHighestSentWhateverTheTimes) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  struct Case {
    QStringList sent;  // in entry order, each QSO earlier in time than the one before
    QString next;
  };
  const Case cases[] = {
      {{"5", "3"}, "6"},           // a QSO typed with an earlier time does not lower it
      {{"007"}, "8"},              // leading zeros
      {{"12?", "?"}, "13"},        // "?" counts by its leading digits; alone it is 0
      {{"?"}, "1"},
      {{""}, "1"},
      {{"9", "10", "2"}, "11"},    // numbers, not text order
  };
  int n = 0;
  for (const Case& c : cases) {
    // A contest name of its own for each case keeps the serials apart. These contests have no
    // header row; the serial depends on the QSOs alone.
    const QString name = QString("C%1").arg(n++);
    int minute = 59;
    // The minutes count down from 59, so a later entry is earlier in time. For {"5", "3"} the 5 is
    // at 10:59 and the 3 at 10:58; the highest serial, 5, still decides and gives 6.
    for (const QString& s : c.sent) AddContestRow(qso(name, "K1A", "CW", "40m", "20240101", QString("10%1").arg(minute--), s));
    EXPECT_EQ(NextContestSerial(name, "CW"), c.next) << c.sent.join(",").toStdString();
  }
}

// Stored serials longer than the box takes (typed before it had a limit, or by another program),
// of every length up to 30 digits: the next serial fits the box, and QSO after QSO it moves on, so
// no two QSOs get the same one. Past 999999 none fits: the operator types one.
TEST_F(ContestStoreTest, NextSerialFitsTheBoxWhateverLongSerialsAreStored) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  int n = 0;
  // Three digits times thirty lengths make ninety contests, each holding serial 41 and one stored
  // serial of repeated digits.
  for (const QChar digit : {u'9', u'1', u'5'})
    for (int length = 1; length <= 30; ++length) {
      const QString name = QString("L%1").arg(n++);
      const QString stored(length, digit);
      AddContestRow(qso(name, "K1A", "CW", "40m", "20240101", "1000", "41"));
      AddContestRow(qso(name, "K1B", "CW", "40m", "20240101", "1001", stored));
      // A stored serial that fits the box counts, one that is longer is passed over. So "555"
      // leads to 556, "1" is below 41 and leads to 42, and thirty digits also lead to 42. The
      // conversion is only made for lengths that fit, as thirty digits would overflow it.
      const long long value = length <= kContestSerialLength ? std::max(stored.toLongLong(), 41LL) : 41;
      QStringList sent;
      for (int k = 0; k < 3; ++k) {
        const QString next = NextContestSerial(name, "CW");
        // Each round stores the serial it was given, so the expected value rises by one: 556, 557,
        // 558. At the highest serial the answer is empty text instead of a number too long for the
        // box.
        const QString expected = value + k < kHighestSerial ? QString::number(value + k + 1) : QString();
        EXPECT_EQ(next.toStdString(), expected.toStdString()) << stored.toStdString();
        EXPECT_LE(next.size(), kContestSerialLength);
        // With no number offered there is nothing to store, and further rounds would only repeat
        // the same answer.
        if (next.isEmpty()) break;
        EXPECT_FALSE(sent.contains(next));
        sent << next;
        AddContestRow(qso(name, "K2A", "CW", "40m", "20240101", "1002", next));
      }
    }
}

TEST_F(ContestStoreTest, TransferLeavesOutACallLongerThanTheLogBookTakesAndSaysSo) {
  store::AddLogHeaderRow("Base");
  AddContestRow(ContestHeaderRow("T", kIncremental));
  QStringList copied, left;
  for (int length = 3; length <= 40; ++length) {
    // Calls of 3 to 40 characters, "LU" filled up with A. The length is also the minute, 10:03 to
    // 10:40, so no two QSOs share a time and the order by time is the order by length.
    const QString call = QString("LU%1").arg(QString(length - 2, u'A'));
    AddContestRow(qso("T", call, "CW", "40m", "20240315", QString("%1%2").arg(10 + length / 60).arg(length % 60, 2, 10, QChar(u'0')), "1"));
    (length <= kContestCallLength ? copied : left) << call;
  }
  ContestRow ownTooLong = qso("T", "LU9ZZ", "CW", "40m", "20240315", "2300", "1");
  // The limit holds for the own call too: this QSO has a short station but is left out because of
  // myCall. At 23:00 it is the last in time, so it also stands last in the expected list.
  ownTooLong.myCall = QString(16, u'X');
  AddContestRow(ownTooLong);
  left << "LU9ZZ";
  const TransferResult res = TransferContestToLogBook("T", "Base");
  EXPECT_EQ(res.copied, copied.size());
  ASSERT_EQ(res.tooLong.size(), size_t(left.size()));
  for (size_t i = 0; i < res.tooLong.size(); ++i) EXPECT_EQ(res.tooLong[i].station, left[qsizetype(i)]);
  store::Statement st = store::Db().prepare("SELECT max(length(Estacion)), max(length(MyCall)) FROM Tabla1 WHERE Modo<>''");
  ASSERT_TRUE(st.step());
  // The longest station copied has exactly the allowed length, which shows that the limit itself
  // still passes. With 15 characters allowed, 13 QSOs are copied and 26 are left out.
  EXPECT_EQ(st.integer(0), kContestCallLength);
  EXPECT_LE(st.integer(1), kContestCallLength);
  const QString summary = TransferSummary(res);
  EXPECT_TRUE(summary.startsWith(QString("Transferencia:\r\nCopiados: %1\r\nDuplicados: 0\r\n"
                                         "No copiados (señal distintiva de más de 15 caracteres): %2\r\n20240315 ")
                                     .arg(copied.size()).arg(left.size())))
      << summary.toStdString();
  // 26 entries are more than the summary lists, so it ends with dots while the count in its
  // heading stays complete.
  EXPECT_TRUE(summary.endsWith("\r\n...")) << summary.toStdString();
  // With nothing left out, the third heading is missing altogether, not shown with a zero.
  EXPECT_EQ(TransferSummary(TransferResult{3, 1, {}, 0}), "Transferencia:\r\nCopiados: 3\r\nDuplicados: 1");
}

TEST_F(ContestStoreTest, WorkedBeforeMatchesWholeCallModeAndBandNewestFirst) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  AddContestRow(qso("T", "LU2AA", "SSB", "40m", "20240101", "1000", "1"));
  const int64_t later = AddContestRow(qso("T", "LU2AA", "SSB", "40m", "20240101", "1100", "2"));
  AddContestRow(qso("T", "LU2AA", "SSB", "20m", "20240101", "1200", "3"));
  // Same station, mode and band but another contest, so it must not turn up. With the 20m QSO gone
  // as well, two of the four remain.
  AddContestRow(qso("Other", "LU2AA", "SSB", "40m", "20240101", "1200", "3"));
  auto wb = ContestWorkedBefore("T", "LU2AA", "PH", "40m");
  ASSERT_EQ(wb.size(), 2u);
  EXPECT_EQ(wb[0].id, later);
  // "LU2A" is the start of a stored call and must not match it.
  EXPECT_TRUE(ContestWorkedBefore("T", "LU2A", "SSB", "40m").empty());
  EXPECT_TRUE(ContestWorkedBefore("T", "LU2AA", "CW", "40m").empty());
}

TEST_F(ContestStoreTest, QsoExistsIgnoresTimeAndNeedsADate) {
  AddContestRow(qso("T", "LU2AA", "DG", "40m", "20240101", "1000", "1"));
  // The stored date is 20240101, yet this one matches: the date's value is not compared. It only
  // has to be there, as the next check with an empty date shows.
  EXPECT_TRUE(ContestQsoExists("LU1XYZ", "LU2AA", "20250505", "T", "40m", "DG"));
  EXPECT_FALSE(ContestQsoExists("LU1XYZ", "LU2AA", "", "T", "40m", "DG"));
  EXPECT_FALSE(ContestQsoExists("LU1XYZ", "LU2AA", "20240101", "T", "20m", "DG"));
  // A name with an apostrophe is a value like any other.
  EXPECT_FALSE(ContestQsoExists("LU1XYZ", "O'BRIEN", "20240101", "T'; DROP TABLE Tabla2;--", "40m", "DG"));
  // The table can still be read, so the SQL text in the contest name above was bound as a value
  // and not run.
  EXPECT_TRUE(ContestNameExists("T"));
}

TEST_F(ContestStoreTest, ChooserListsEveryContestWithCountsBeyondOldLimits) {
  store::Database& db = store::Db();
  // One transaction around the 1,700 inserts; without it SQLite would commit each insert on its
  // own, which is far slower.
  store::Transaction tx(db);
  for (int i = 0; i < 1700; ++i) AddContestRow(ContestHeaderRow(QString("C%1").arg(i, 4, 10, QChar('0')), kIncremental));
  AddContestRow(qso("C0001", "A1A", "SSB", "40m", "20240101", "1000", "1"));
  AddContestRow(qso("C0001", "B1B", "SSB", "40m", "20240101", "1001", "2"));
  tx.commit();
  auto list = ListContests();
  // The two QSOs belong to a contest already listed and add no entry. Names are padded to four
  // digits, so C0001 is at index 1 whether the list goes by name or by entry.
  ASSERT_EQ(list.size(), 1700u);
  EXPECT_EQ(list[1].name, "C0001");
  EXPECT_EQ(list[1].qsoCount, 2);
  EXPECT_EQ(list[0].qsoCount, 0);
}

TEST_F(ContestStoreTest, EditorUpdateRewritesColumnsAndKeepsContest) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  const int64_t id = AddContestRow(qso("T", "LU2AA", "SSB", "40m", "20240101", "1000", "1"));
  // The frequency is given as typed and is not derived from band and mode. The apostrophe in the
  // station must come back unchanged.
  ContestQsoEdit e{"CW", "20m", "LU1XYZ", "LU3'BB", "20240102", "1111", "5", "9", "14050", "T", kIncremental};
  EXPECT_TRUE(UpdateContestQso(id, e));
  auto r = ContestRowById(id);
  EXPECT_EQ(r->station, "LU3'BB");
  EXPECT_EQ(r->frequency, "14050");
  EXPECT_EQ(r->contestName, "T");
  // No row has this id, so the update changes nothing and says so with false.
  EXPECT_FALSE(UpdateContestQso(id + 100, e));
  EXPECT_TRUE(DeleteContestRow(id));
  EXPECT_FALSE(ContestRowById(id));
}

TEST_F(ContestStoreTest, DeleteRemovesOnlyThatContest) {
  AddContestRow(ContestHeaderRow("Test", kIncremental));
  AddContestRow(qso("Test", "A1A", "SSB", "40m", "20240101", "1000", "1"));
  // The second name begins with the first, which would catch a delete that matches on the start of
  // the name.
  AddContestRow(ContestHeaderRow("Test 2", kIncremental));
  AddContestRow(qso("Test 2", "A1A", "SSB", "40m", "20240101", "1000", "1"));
  // Two rows go: the header and its one QSO.
  EXPECT_EQ(DeleteContest("Test"), 2);
  EXPECT_FALSE(ContestNameExists("Test"));
  EXPECT_EQ(ContestQsoCount("Test 2"), 1);
}

// Four QSOs, of which the second meets the first again at 14:40, eight minutes after 14:32, and
// counts as a duplicate. The other three are copied.
TEST_F(ContestStoreTest, TransferMapsValuesAndCountsDuplicates) {
  store::AddLogHeaderRow("Base");
  AddContestRow(ContestHeaderRow("T", kIncremental));
  AddContestRow(qso("T", "LU2AA", "CW", "40m", "20240315", "1432", "12"));
  AddContestRow(qso("T", "LU2AA", "CW", "40m", "20240315", "1440", "13"));  // 8 minutes later: duplicate
  AddContestRow(qso("T", "LU3BB", "FM", "2m", "20240315", "1500", "14"));
  AddContestRow(qso("T", "LU4CC", "DG", "6m", "20240315", "1510", "15"));
  auto res = TransferContestToLogBook("T", "Base");
  EXPECT_EQ(res.copied, 3);
  EXPECT_EQ(res.duplicates, 1);
  {
    // When a query has a bare column beside MAX(), SQLite takes that column from the row with the
    // maximum, so Estacion belongs to the last copied QSO.
    store::Statement last = store::Db().prepare("SELECT MAX(id), Estacion FROM Tabla1 WHERE Modo<>''");
    ASSERT_TRUE(last.step());
    EXPECT_EQ(res.lastCopiedId, last.integer(0));
    EXPECT_EQ(last.text(1), "LU4CC");
  }
  store::Statement st = store::Db().prepare(
      "SELECT Estacion, Fecha, Hora, RSE, RSR, Frecuencia, Obs, LdA FROM Tabla1 WHERE [Nombre Log]='Base' AND Modo<>'' ORDER BY id");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "LU2AA");
  EXPECT_EQ(st.text(1), "15/03/2024");
  EXPECT_EQ(st.text(2), "14:32:00");
  // The log book gets the usual report for the mode, 599 for CW and 59 for FM, in both directions.
  // The contest serials, 12 sent and 7 received, are not carried over.
  EXPECT_EQ(st.text(3), "599");
  EXPECT_EQ(st.text(4), "599");
  EXPECT_EQ(st.text(5), "7.000");
  EXPECT_EQ(st.text(6), "Concurso T");
  EXPECT_EQ(st.text(7), "1");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(3), "59");
  EXPECT_EQ(st.text(5), "144.000");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(5), "52.000");
  // A second run finds every QSO in the log book.
  auto again = TransferContestToLogBook("T", "Base");
  EXPECT_EQ(again.copied, 0);
  // All four are duplicates now: three meet their own copies, and the 14:40 QSO meets the copy
  // from 14:32 again.
  EXPECT_EQ(again.duplicates, 4);
  // An id of 0 means that nothing was copied.
  EXPECT_EQ(again.lastCopiedId, 0);
  EXPECT_EQ(tabla1Count("Base"), 3);
}

TEST_F(ContestStoreTest, TransferThatFailsCopiesNothing) {
  AddContestRow(ContestHeaderRow("T", kIncremental));
  AddContestRow(qso("T", "LU2AA", "CW", "40m", "20240315", "1432", "12"));
  AddContestRow(qso("T", "LU3BB", "CW", "40m", "20240315", "1433", "13"));
  // The second append fails; the first must not stay behind.
  store::Db().exec("CREATE TRIGGER boom BEFORE INSERT ON Tabla1 WHEN NEW.Estacion='LU3BB' BEGIN SELECT RAISE(ABORT,'x'); END;");
  // LU2AA at 14:32 goes in first and LU3BB sets off the trigger. The count of 0 below shows that
  // the first insert was undone together with the failed one.
  EXPECT_THROW(TransferContestToLogBook("T", "Base"), store::DbError);
  EXPECT_EQ(tabla1Count("Base"), 0);
}

}  // namespace

// A contest transferred into a log book that already holds many QSOs with the same station in the
// same ten minutes (a second transfer): every QSO is a duplicate, and each check stops at the
// first stored QSO near it, so the database's own count of steps per QSO does not grow with them.
TEST_F(ContestStoreTest, TransferChecksDoNotGrowWithTheStationsQsosNearby) {
  // Returns the average number of database steps that one duplicate check costs when `qsos` QSOs
  // of the same station lie close together in the contest and in the log book.
  const auto stepsPerQso = [&](int qsos) {
    // The open database must be closed first, so that the next call to Db() opens a new one in the
    // folder made here.
    store::CloseDb();
    testenv::TempProgramFolder dir;
    store::Database& db = store::Db();
    store::AddLogHeaderRow("Base");
    {
      store::Transaction t(db);
      AddContestRow(ContestHeaderRow("T", kIncremental));
      store::Statement ins = db.prepare(
          "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Nombre Log],[Fecha],[Hora]) "
          "VALUES('CW','40m','LU1XYZ','LU2AA','Base','15/03/2024',?)");
      for (int i = 0; i < qsos; ++i) {
        // Minutes run from 14:30 to 14:39 and start over, so however many QSOs there are, all lie
        // within ten minutes.
        const QString hhmm = QStringLiteral("143%1").arg(i % 10);
        AddContestRow(qso("T", "LU2AA", "CW", "40m", "20240315", hhmm, QString::number(i + 1)));
        // SQLite refuses new values on a statement that has run and was not reset.
        ins.reset();
        ins.bind(1, hhmm.left(2) + ':' + hhmm.mid(2));
        ins.run();
      }
      t.commit();
    }
    int64_t steps = 0;
    // Called after every single step of SQLite's virtual machine. The comma expression counts the
    // step and returns 0; any other value would break off the query.
    sqlite3_progress_handler(db.handle(), 1, [](void* n) { return ++*static_cast<int64_t*>(n), 0; }, &steps);
    const TransferResult res = TransferContestToLogBook("T", "Base");
    // Taken off before `steps` goes out of scope, as the handler holds its address.
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    EXPECT_EQ(res.duplicates, qsos);
    EXPECT_EQ(res.copied, 0);
    // Closed before `dir` is destroyed, since that removes the folder the database lies in.
    store::CloseDb();
    return double(steps) / qsos;
  };
  const double few = stepsPerQso(50), many = stepsPerQso(1000);
  // Twenty times as many nearby QSOs may cost at most twice the steps each. A check that walked
  // over all of them would need close to twenty times as many.
  EXPECT_LT(many, few * 2) << few << " steps a QSO with 50 nearby, " << many << " with 1,000";
}
