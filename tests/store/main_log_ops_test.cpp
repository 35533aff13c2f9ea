/*
 * Runs the main log's operations against a real database and reads the results back with plain
 * SQL: adding a QSO, passing a grid on to earlier rows, changing one column, looking up a grid,
 * finding a duplicate and counting a book. The fixture's tests build records with qso() and store
 * them through AddQsoToMainLog, while the last test writes its rows by SQL and calls only
 * FindDuplicateQso. All of them reach the file through the shared Db() connection, which must be
 * closed before the temporary folder goes away.
 */
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "store/callsign_rules.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "store/schema.h"

using namespace store;

namespace {

class MainLogOpsTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the connection is closed while folder_ still exists.
  void TearDown() override { CloseDb(); }

  // Two records made with the defaults differ only in the station, so a test names just the fields
  // it is about. Without a grid argument the record has nothing to pass on to other rows.
  static QsoRecord qso(const QString& station, const QString& date = "01/03/2024", const QString& time = "10:00:00",
                       const QString& grid = QString()) {
    QsoRecord q;
    q.station = station;
    q.band = "40m";
    q.mode = "CW";
    q.reportSent = "599";
    q.reportReceived = "579";
    q.date = date;
    q.time = time;
    q.myCall = "LU1XYZ";
    q.op = "LU1XYZ";
    q.frequency = "7.025";
    q.myGrid = "GF05TJ";
    q.stationGrid = grid;
    return q;
  }
  // A missing row gives "<no row>" so that it can't be taken for a row without a grid. A NULL
  // SuGrid and an empty one both come back as "".
  static QString grid(int64_t id) {
    Statement st = Db().prepare("SELECT SuGrid FROM Tabla1 WHERE id=?");
    st.bind(1, id);
    return st.step() ? st.text(0) : QStringLiteral("<no row>");
  }
  // Counts the rows of every book together. The step needs no check, since count(*) gives one row
  // even for an empty table.
  static int64_t rowCount() {
    Statement st = Db().prepare("SELECT count(*) FROM Tabla1");
    st.step();
    return st.integer(0);
  }

  // GoogleTest builds a new fixture object for each test, so each one starts with its own folder
  // and an empty list of messages.
  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

TEST_F(MainLogOpsTest, AddStoresEveryColumnInItsPlace) {
  QsoRecord q;
  q.station = "LU4DX";
  q.band = "2m";
  q.mode = "FM";
  q.reportSent = "59";
  q.reportReceived = "57";
  q.date = "07/03/2025";
  q.time = "23:59:00";
  q.myCall = "LW9EOC";
  q.op = "LU1XYZ";
  q.remarks = "O'Brien dijo 'hola'";
  q.frequency = "145.900";
  q.myGrid = "GF05tj";
  q.stationGrid = "FF78";
  q.satellite = "  SO-50 ";
  q.sotaRef = "LU/CB-001";
  q.myPotaRef = "AR-0001";
  q.potaRef = "AR-0002";
  q.mySotaRef = "LU/BA-002";
  const int64_t id = AddQsoToMainLog("Log de O'Higgins, (2025)", q);

  // SELECT * returns the columns in table order, so a value stored under the wrong column shows up
  // as a mismatch at its index.
  Statement st = Db().prepare("SELECT * FROM Tabla1 WHERE id=?");
  st.bind(1, id);
  ASSERT_TRUE(st.step());
  // Quotes, commas and parentheses in the texts must come back unchanged, while the satellite
  // loses its outer blanks: "  SO-50 " is stored as "SO-50".
  const QStringList expected = {QString::number(id), "FM", "2m", "LW9EOC", "LU4DX", "07/03/2025", "23:59:00",
                                "59", "57", "O'Brien dijo 'hola'", "LU1XYZ", "Log de O'Higgins, (2025)", "145.900",
                                "GF05tj", "FF78", "1", "SO-50", GetProvinceFromCall("LU4DX"), "",
                                "LU/CB-001", "AR-0001", "AR-0002", "LU/BA-002"};
  // An ASSERT, because the loop below indexes the row by the size of this list.
  ASSERT_EQ(st.columnCount(), expected.size());
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(st.text(i), expected[i]) << Tabla1Columns()[i].toStdString();
  // The list above compares the province with the same function's result, which would also pass if
  // both were empty.
  EXPECT_FALSE(GetProvinceFromCall("LU4DX").isEmpty());
  // text() gives "" for NULL too, so the comparison above can't tell that this column was never
  // written.
  EXPECT_TRUE(st.isNull(Tabla1Columns().indexOf("Perfil")));

  // A foreign station has no province; ids grow.
  const int64_t id2 = AddQsoToMainLog("Log", qso("K1ABC"));
  EXPECT_GT(id2, id);
  Statement s2 = Db().prepare("SELECT Argento, Obs, Nombre_Sat FROM Tabla1 WHERE id=?");
  s2.bind(1, id2);
  ASSERT_TRUE(s2.step());
  EXPECT_EQ(s2.text(0), "");
  EXPECT_FALSE(s2.isNull(1));  // empty, not NULL
}

TEST_F(MainLogOpsTest, GridIsPropagatedOnlyToGridlessRowsOfTheSameStationAndBook) {
  const int64_t noGrid1 = AddQsoToMainLog("A", qso("LU1AA"));
  const int64_t noGrid2 = AddQsoToMainLog("A", qso("lu1aa", "02/03/2024"));
  const int64_t otherGrid = AddQsoToMainLog("A", qso("LU1AA", "03/03/2024"));
  // Set by a separate update: adding this QSO with GF05 in it would have passed that grid on to
  // the two earlier LU1AA rows.
  SetQsoSuGrid("GF05", otherGrid);
  const int64_t otherBook = AddQsoToMainLog("B", qso("LU1AA"));
  const int64_t otherCall = AddQsoToMainLog("A", qso("LU2BB"));
  const int64_t portable = AddQsoToMainLog("A", qso("LU1AA/P"));
  Db().exec("UPDATE Tabla1 SET SuGrid=NULL WHERE id=" + QString::number(noGrid2));  // never written reads as empty

  struct Step {
    QsoRecord add;
    QString expectNoGrid;  // grid of the two grid-less rows afterwards
  };
  // The order matters: the last step fills the two rows, so the steps that must leave them empty
  // come first.
  const Step steps[] = {
      {qso("LU1AA/P", "04/03/2024", "10:00:00", "FF11"), ""},  // a "/" call passes nothing on
      {qso("LU1AA", "04/03/2024", "11:00:00", ""), ""},        // no grid, nothing to pass on
      {qso("LU1AA", "04/03/2024", "12:00:00", "FF78"), "FF78"},
  };
  for (const auto& s : steps) {
    AddQsoToMainLog("A", s.add);
    EXPECT_EQ(grid(noGrid1).toStdString(), s.expectNoGrid.toStdString()) << s.add.station.toStdString();
    EXPECT_EQ(grid(noGrid2).toStdString(), s.expectNoGrid.toStdString()) << s.add.station.toStdString();
  }
  // FF78 fills only rows without a grid, so the GF05 already there stays.
  EXPECT_EQ(grid(otherGrid), "GF05");
  EXPECT_EQ(grid(otherBook), "");
  EXPECT_EQ(grid(otherCall), "");
  // Still empty although the first step added another LU1AA/P with FF11 to the same book: a "/"
  // call doesn't fill even its own earlier rows.
  EXPECT_EQ(grid(portable), "");
}

TEST_F(MainLogOpsTest, FindStationGridLooksOnlyInTheBookAndSkipsEmptyGrids) {
  AddQsoToMainLog("A", qso("LU1AA"));
  AddQsoToMainLog("B", qso("LU3CC", "01/03/2024", "10:00", "GF11"));
  AddQsoToMainLog("A", qso("LU2BB", "01/03/2024", "10:00", "FF78"));
  AddQsoToMainLog("A", qso("O'HARA1", "01/03/2024", "10:00", "JN45"));
  struct Case {
    QString call;
    QString grid;
  };
  // Each of the first three gives "" for a different reason: LU9ZZ is in no book, LU1AA is in A
  // without a grid, and LU3CC has its grid only in B.
  const Case cases[] = {{"LU9ZZ", ""}, {"LU1AA", ""}, {"LU3CC", ""}, {"LU2BB", "FF78"}, {"lu2bb", "FF78"},
                        {"O'HARA1", "JN45"}};
  for (const auto& c : cases) EXPECT_EQ(FindStationGrid("A", c.call), c.grid) << c.call.toStdString();
}

TEST_F(MainLogOpsTest, AddIsAllOrNothing) {
  AddQsoToMainLog("A", qso("LU1AA"));
  // The next LU1AA brings a grid and the stored one has none, so the add has to update the old row
  // as well as insert the new one. The trigger makes that update fail, and the count of 1 shows
  // that the insert was undone with it.
  Db().exec("CREATE TRIGGER no_updates BEFORE UPDATE ON Tabla1 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  EXPECT_THROW(AddQsoToMainLog("A", qso("LU1AA", "02/03/2024", "10:00", "GF05")), DbError);
  EXPECT_EQ(rowCount(), 1);
  // Inside a caller's transaction (a bulk transfer) the append nests and rolls back with it.
  Db().exec("DROP TRIGGER no_updates");
  {
    // Never committed, so the end of the block rolls back both adds, although each had finished
    // without an error.
    Transaction t(Db());
    AddQsoToMainLog("A", qso("LU2BB", "02/03/2024", "10:00", "GF05"));
    AddQsoToMainLog("A", qso("LU3CC"));
  }
  EXPECT_EQ(rowCount(), 1);
  {
    Transaction t(Db());
    AddQsoToMainLog("A", qso("LU2BB"));
    t.commit();
  }
  EXPECT_EQ(rowCount(), 2);
}

TEST_F(MainLogOpsTest, SingleColumnUpdatesAndTheirErrorMessage) {
  const int64_t id = AddQsoToMainLog("A", qso("LU1AA"));
  EXPECT_TRUE(SetQsoSuGrid("GF05'X", id));
  EXPECT_EQ(grid(id), "GF05'X");
  EXPECT_TRUE(SetQsoLdAStatus(id, 2));
  {
    // The block ends the life of st, which still stands on a row, before the table is dropped
    // below: SQLite refuses DROP TABLE while a read is open on it.
    Statement st = Db().prepare("SELECT LdA FROM Tabla1 WHERE id=?");
    st.bind(1, id);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "2");
  }
  EXPECT_TRUE(SetQsoSuGrid("FF", 999));  // no such row: nothing happens
  // True means that the statement ran, not that a row changed, so the unknown id 999 brings no
  // message.
  EXPECT_TRUE(dialogs_.messages.empty());

  Db().exec("DROP TABLE Tabla1");
  EXPECT_FALSE(SetQsoSuGrid("GF05", id));
  EXPECT_FALSE(SetQsoLdAStatus(id, 1));
  // Each failed update returns false and shows one message instead of throwing, hence two for two
  // calls.
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  for (const auto& m : dialogs_.messages) {
    EXPECT_TRUE(m.text.contains("Tabla1")) << m.text.toStdString();
    EXPECT_EQ(m.style, platform::vbOKOnly);
  }
}

TEST_F(MainLogOpsTest, DuplicateWithinTenMinutesCountedAfterCuttingToTheMinute) {
  struct Case {
    QString storedDate, storedTime, date, time;
    bool dup;
  };
  // Seconds are dropped from both times before subtracting. 10:00:59 and 10:10:00 are 9 minutes
  // and 1 second apart but count as 10:00 and 10:10, so they are no duplicate.
  const Case cases[] = {
      {"01/03/2024", "10:00:30", "01/03/2024", "10:09:59", true},   // 9 minutes after cutting
      {"01/03/2024", "10:00:59", "01/03/2024", "10:10:00", false},  // 10 minutes after cutting
      {"01/03/2024", "10:00", "01/03/2024", "10:09", true},
      {"01/03/2024", "10:00", "01/03/2024", "10:10", false},
      {"01/03/2024", "10:10:00", "01/03/2024", "10:01:00", true},   // candidate before the stored QSO
      {"01/03/2024", "10:10:00", "01/03/2024", "10:00:00", false},
      {"01/03/2024", "10:00:00", "01/03/2024", "10:00:00", true},
      {"31/12/2023", "23:55:00", "01/01/2024", "00:03:00", true},   // across midnight and the year
      {"01/01/2024", "00:03", "31/12/2023", "23:55", true},
      {"29/02/2024", "23:55", "01/03/2024", "00:05", false},
      {"01/03/2024", "10:00", "02/03/2024", "10:00", false},        // another day
      {"01/03/2024", "10:00", "01-03-2024", "10:05", true},         // "-" as separator
      {"01-03-2024", "10:00", "01/03/2024", "10:05", true},
  };
  for (const auto& c : cases) {
    // Each case needs an empty table: the 10:00 rows of the first cases would match the sixth,
    // whose candidate at 10:00:00 must find nothing near 10:10:00. The connection is closed before
    // its file is removed, and the next add opens a new one.
    CloseDb();
    QFile::remove(DatabasePath());
    const int64_t id = AddQsoToMainLog("A", qso("LU1AA", c.storedDate, c.storedTime));
    const auto r = FindDuplicateQso("A", "LU1XYZ", "LU1AA", c.date, c.time, "40m", "CW");
    const std::string what = (c.storedDate + " " + c.storedTime + " vs " + c.date + " " + c.time).toStdString();
    EXPECT_EQ(r.has_value(), c.dup) << what;
    if (c.dup && r) EXPECT_EQ(*r, id) << what;
  }
}

TEST_F(MainLogOpsTest, DuplicateNeedsSameBookModeBandAndCalls) {
  const int64_t id = AddQsoToMainLog("Prueba, 2 (O'Brien)", qso("LU1AA"));
  AddQsoToMainLog("Otro", qso("LU2BB"));
  struct Case {
    QString log, myCall, station, band, mode;
    bool dup;
  };
  // The candidate is always 5 minutes from the stored QSO, so only the texts decide. "Prueba"
  // finds nothing because the whole book name must match, not just its start.
  const Case cases[] = {
      {"Prueba, 2 (O'Brien)", "LU1XYZ", "LU1AA", "40m", "CW", true},
      {"prueba, 2 (o'brien)", "lu1xyz", "lu1aa", "40M", "cw", true},  // case ignored, as in every comparison
      {"Prueba, 2 (O'Brien)", "LU1XYZ", "LU1AA", "20m", "CW", false},
      {"Prueba, 2 (O'Brien)", "LU1XYZ", "LU1AA", "40m", "SSB", false},
      {"Prueba, 2 (O'Brien)", "LW9EOC", "LU1AA", "40m", "CW", false},
      {"Prueba, 2 (O'Brien)", "LU1XYZ", "LU1AB", "40m", "CW", false},
      {"Prueba", "LU1XYZ", "LU1AA", "40m", "CW", false},
      {"Otro", "LU1XYZ", "LU1AA", "40m", "CW", false},
  };
  for (const auto& c : cases) {
    const auto r = FindDuplicateQso(c.log, c.myCall, c.station, "01/03/2024", "10:05", c.band, c.mode);
    EXPECT_EQ(r.has_value(), c.dup) << c.log.toStdString() << " " << c.station.toStdString();
    if (r) EXPECT_EQ(*r, id);
  }
}

TEST_F(MainLogOpsTest, UnreadableCandidateIsNoDuplicateButADatabaseErrorIsThrown) {
  AddQsoToMainLog("A", qso("LU1AA"));
  AddQsoToMainLog("A", qso("LU1AA", "", ""));  // a stored row without a moment is skipped
  // An unreadable date or time gives an empty result, not an exception.
  for (const QString& date : {"", "31/02/2024", "01/03/24", "aa/bb/cccc", "1/3"})
    EXPECT_FALSE(FindDuplicateQso("A", "LU1XYZ", "LU1AA", date, "10:00", "40m", "CW")) << date.toStdString();
  for (const QString& time : {"", "24:00", "10:60", "ab:cd", "1000"})
    EXPECT_FALSE(FindDuplicateQso("A", "LU1XYZ", "LU1AA", "01/03/2024", time, "40m", "CW")) << time.toStdString();
  // Day and month may have one digit. This match also shows that the stored QSO can be found, so
  // the refusals above come from the candidate's date or time.
  EXPECT_TRUE(FindDuplicateQso("A", "LU1XYZ", "LU1AA", "1/3/2024", "10:00", "40m", "CW"));

  Db().exec("DROP TABLE Tabla1");
  EXPECT_FALSE(FindDuplicateQso("A", "LU1XYZ", "LU1AA", "", "10:00", "40m", "CW"));  // empty date: no query
  // A readable candidate does reach the query, so the missing table comes out as an exception and
  // can't pass for "no duplicate".
  EXPECT_THROW(FindDuplicateQso("A", "LU1XYZ", "LU1AA", "01/03/2024", "10:00", "40m", "CW"), DbError);
}

TEST_F(MainLogOpsTest, CountLeavesOutTheHeaderRowAndOtherBooks) {
  AddLogHeaderRow("A");
  AddLogHeaderRow("B");
  // The header row is already in Tabla1 under the book's name, yet an otherwise empty book counts
  // 0. After the two adds below, A holds three rows and counts 2.
  EXPECT_EQ(CountLogQsos("A"), 0);
  AddQsoToMainLog("A", qso("LU1AA"));
  AddQsoToMainLog("A", qso("LU2BB"));
  AddQsoToMainLog("B", qso("LU2BB"));
  EXPECT_EQ(CountLogQsos("A"), 2);
  EXPECT_EQ(CountLogQsos("B"), 1);
  EXPECT_EQ(CountLogQsos("C"), 0);
}

}  // namespace

// Duplicate rule over rows written directly, as an import finds them.
namespace {
// Bypasses AddQsoToMainLog, so no grid is passed on and the date and time are stored just as
// given. Returns the new row's id for comparison with the search result.
int64_t addQso(const QString& log, const QString& call, const QString& date, const QString& time,
               const QString& band = "20m", const QString& mode = "CW", const QString& myCall = "LU9ZZ") {
  Statement st = Db().prepare(
      "INSERT INTO Tabla1 ([Nombre Log], [Estacion], [Fecha], [Hora], [Banda], [Modo], [MyCall]) VALUES (?,?,?,?,?,?,?)");
  // Values are bound by position and must follow the column list in the INSERT.
  st.bindAll({log, call, date, time, band, mode, myCall});
  st.run();
  return Db().lastInsertId();
}
}  // namespace

TEST(FindDuplicateQso, TenMinutesInWholeMinutesAcrossMidnight) {
  testenv::TempProgramFolder dir;
  const int64_t id = addQso("Log A", "K1AB", "05/01/2024", "10:00:30");
  const int64_t late = addQso("Log A", "K2CD", "05/01/2024", "23:55");
  addQso("Log A", "K3EF", "05/01/2024", "10:00:59");
  struct Case {
    const char* name;
    QString call, date, time, band, mode, myCall, log;
    std::optional<int64_t> expect;
  };
  // One set of rows serves all cases, as the search adds nothing and each stored call has a single
  // QSO. K1AB's 10:00:30 counts as 10:00, so 09:51 is 9 minutes away and matches, while 09:50 is
  // 10 and doesn't.
  const Case cases[] = {
      {"same minute", "K1AB", "05/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log A", id},
      {"9 minutes after", "K1AB", "05/01/2024", "10:09:59", "20m", "CW", "LU9ZZ", "Log A", id},
      {"9 minutes before", "K1AB", "05/01/2024", "09:51", "20m", "CW", "LU9ZZ", "Log A", id},
      {"10 minutes after", "K1AB", "05/01/2024", "10:10", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"10 minutes before", "K1AB", "05/01/2024", "09:50", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"cut to minutes: 10:00:59 to 10:10:00", "K3EF", "05/01/2024", "10:10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"across midnight", "K2CD", "06/01/2024", "00:03", "20m", "CW", "LU9ZZ", "Log A", late},
      {"dashes in the date", "K2CD", "06-01-2024", "00:03", "20m", "CW", "LU9ZZ", "Log A", late},
      {"another day", "K1AB", "06/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"another band", "K1AB", "05/01/2024", "10:00", "40m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"another mode", "K1AB", "05/01/2024", "10:00", "20m", "SSB", "LU9ZZ", "Log A", std::nullopt},
      {"another own call", "K1AB", "05/01/2024", "10:00", "20m", "CW", "LU1AA", "Log A", std::nullopt},
      {"another log book", "K1AB", "05/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log B", std::nullopt},
      {"letter case ignored", "k1ab", "05/01/2024", "10:00", "20M", "cw", "lu9zz", "log a", id},
      {"empty date", "K1AB", "", "10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
      {"unreadable date", "K1AB", "32/01/2024", "10:00", "20m", "CW", "LU9ZZ", "Log A", std::nullopt},
  };
  // Comparing the optionals checks in one go whether a duplicate was found and which row it is.
  for (const auto& c : cases)
    EXPECT_EQ(FindDuplicateQso(c.log, c.myCall, c.call, c.date, c.time, c.band, c.mode), c.expect) << c.name;
  // There is no fixture here to close the connection, and dir is destroyed when the body ends.
  CloseDb();
}
