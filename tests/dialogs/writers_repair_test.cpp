// Every writer of the log against another program that drops or changes the program's own
// objects while it runs (the count table, its triggers, the indexes): the write is stored, the
// counts follow the rows, and nothing fails or is told.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <functional>

#include "adif_import/loader.h"
#include "contest/contest_store.h"
#include "common/test_env.h"
#include "dialogs/log_books.h"
#include "dialogs/qso_row.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/maintenance.h"
#include "store/schema.h"

using namespace store;

namespace {

// Works through its own SQLite connection, so the change reaches the file behind the back of the
// one Db() holds open.
void OtherProgram(const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(DatabasePath()).constData(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  // Several statements may come in one string, and execution stops at the first that fails.
  // Checking the result keeps a half-applied change from passing as a tested one.
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

// Counts the rows themselves, not the count table, which makes it the reference for QsoCount. Rows
// with an empty or null Modo are left out.
int64_t Rows(const QString& book) {
  Statement st = Db().prepare("SELECT count(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''");
  st.bind(1, book);
  return st.step() ? st.integer(0) : -1;
}

// Taking the lowest id makes the choice repeatable. An aggregate returns a row even when nothing
// matches, so -1 does not signal an empty book.
int64_t AnyId(const QString& book) {
  Statement st = Db().prepare("SELECT min(id) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''");
  st.bind(1, book);
  return st.step() ? st.integer(0) : -1;
}

// The name only labels failures; the SQL runs after the database is open and must fit the objects
// as EnsureSchemaUpToDate leaves them.
struct Damage {
  const char* name;
  const char* sql;
};

// What another program does to the program's own objects.
const Damage kDamages[] = {
    {"count table dropped", "DROP TABLE LogBookQsoCounts"},
    {"count table made a view", "DROP TABLE LogBookQsoCounts; CREATE VIEW LogBookQsoCounts AS SELECT 'A' AS [Nombre Log], 0 AS n"},
    {"count table of other columns", "DROP TABLE LogBookQsoCounts; CREATE TABLE LogBookQsoCounts(a, b)"},
    {"count table emptied", "DELETE FROM LogBookQsoCounts"},
    {"insert trigger dropped", "DROP TRIGGER tr_tabla1_count_insert"},
    {"all triggers dropped", "DROP TRIGGER tr_tabla1_count_insert; DROP TRIGGER tr_tabla1_count_delete; DROP TRIGGER tr_tabla1_count_update"},
    {"triggers that refuse every write",
     "DROP TRIGGER tr_tabla1_count_insert; DROP TRIGGER tr_tabla1_count_delete; DROP TRIGGER tr_tabla1_count_update;"
     "CREATE TRIGGER tr_tabla1_count_insert AFTER INSERT ON Tabla1 BEGIN SELECT RAISE(ABORT,'no'); END;"
     "CREATE TRIGGER tr_tabla1_count_delete AFTER DELETE ON Tabla1 BEGIN SELECT RAISE(ABORT,'no'); END;"
     "CREATE TRIGGER tr_tabla1_count_update AFTER UPDATE ON Tabla1 BEGIN SELECT RAISE(ABORT,'no'); END"},
    {"trigger on a missing table",
     "DROP TRIGGER tr_tabla1_count_update; CREATE TRIGGER tr_tabla1_count_update AFTER UPDATE ON Tabla1 BEGIN "
     "UPDATE LogBookQsoCountsViejo SET n=n+1; END"},
    {"indexes dropped", "DROP INDEX ix_tabla1_log_day; DROP INDEX ix_tabla1_log_call; DROP INDEX ix_tabla1_call"},
    {"index changed", "DROP INDEX ix_tabla1_call; CREATE INDEX ix_tabla1_call ON Tabla1([Banda])"},
};

// The contest name has to equal the "Conc" that the contest writers count and transfer.
contest::ContestRow ContestQso() {
  contest::ContestRow r;
  r.mode = "CW";
  r.band = "40m";
  r.myCall = "LU9ZZ";
  r.station = "LU3CQ";
  r.date = "20240205";
  r.time = "1200";
  r.sent = "599001";
  r.received = "599002";
  r.contestName = "Conc";
  return r;
}

// The check may be empty: for writers that leave the number of QSOs alone, the comparison of
// counts with rows in the main loop is enough.
struct Writer {
  const char* name;
  std::function<void()> write;
  // The books and the QSOs each holds after the write.
  std::function<void()> check;
};

class WritersRepairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Gives book A three QSOs and book B two, the starting numbers behind every expected count
    // below. The counter rises between station and time, so the first QSO is LU1AA at 10:02.
    for (const char* book : {"A", "A", "A", "B", "B"}) {
      QsoRecord q;
      q.station = QStringLiteral("LU%1AA").arg(n_++);
      q.mode = "CW";
      q.band = "20m";
      q.date = "01/02/2024";
      q.time = QStringLiteral("10:%1").arg(n_, 2, 10, QLatin1Char('0'));
      AddQsoToMainLog(book, q);
    }
    // One staged QSO for the import writer, which takes book B from 2 to 3.
    Db().exec("INSERT INTO Tabla3([Modo],[Banda],[Estacion],[Fecha],[Hora],[Dupe]) VALUES ('SSB','40m','LU9ZZ','02/02/2024','11:00','VA')");
    EnsureSchemaUpToDate();
    ASSERT_EQ(QsoCount("A"), 3);
  }
  // Runs before the members are destroyed, so the file is closed by the time the temporary folder
  // goes.
  void TearDown() override { CloseDb(); }

  int n_ = 1;
  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

TEST_F(WritersRepairTest, EveryWriterStoresWhateverWasDoneToTheCountObjects) {
  const Writer writers[] = {
      {"QSO stored", [] {
         QsoRecord q;
         q.station = "LU7XX";
         q.mode = "FT8";
         q.band = "20m";
         q.date = "03/02/2024";
         q.time = "12:00";
         AddQsoToMainLog("A", q);
       }, [] { EXPECT_EQ(Rows("A"), 4); }},
      {"Nuevo Log", [] { AddLogHeaderRow("Nuevo"); }, [] { EXPECT_TRUE(dialogs::LogBookNameTaken("Nuevo")); }},
      {"editor save", [] {
         // The edited row still has a mode, so book A stays at 3.
         dialogs::QsoEdit e;
         e.modo = "SSB";
         e.estacion = "LU5ED";
         EXPECT_EQ(dialogs::UpdateQsoRow(AnyId("A"), e), 1);
       }, [] { EXPECT_EQ(Rows("A"), 3); }},
      {"editor save clearing the mode", [] {
         // An edit left at its defaults empties the mode: one row is updated and still exists, but
         // it no longer counts as a QSO, so B falls from 2 to 1.
         dialogs::QsoEdit e;
         EXPECT_EQ(dialogs::UpdateQsoRow(AnyId("B"), e), 1);
       }, [] { EXPECT_EQ(Rows("B"), 1); }},
      {"editor delete", [] { EXPECT_EQ(dialogs::DeleteQsoRow(AnyId("A")), 1); }, [] { EXPECT_EQ(Rows("A"), 2); }},
      {"Borrar Log", [] { dialogs::DeleteLogBookRows("B"); }, [] { EXPECT_EQ(Rows("B"), 0); }},
      {"import Cargar", [] { adif_import::LoadStagedQsos(Db(), "B", false, {}); }, [] { EXPECT_EQ(Rows("B"), 3); }},
      {"grids filled", [] { FillMissingStationGrids("A", "LU1AA", "GF05"); }, [] {}},
      {"grid of one QSO", [] { EXPECT_TRUE(SetQsoSuGrid("GF05", AnyId("A"))); }, [] {}},
      {"LdA status", [] { EXPECT_TRUE(SetQsoLdAStatus(AnyId("A"), 1)); }, [] {}},
      {"Hacer Tabla", [] { EmptyAllTables(); }, [] { EXPECT_EQ(Rows("A"), 0); }},
      {"contest QSO stored", [] { contest::AddContestRow(ContestQso()); },
       [] { EXPECT_EQ(contest::ContestQsoCount("Conc"), 1); }},
      {"contest transferred to the log book", [] {
         // The contest gets a header row and one QSO. Only the QSO is copied, so the result is 1
         // and book A goes from 3 to 4.
         contest::AddContestRow(contest::ContestHeaderRow("Conc", "Incremental"));
         contest::AddContestRow(ContestQso());
         EXPECT_EQ(contest::TransferContestToLogBook("Conc", "A").copied, 1);
       }, [] { EXPECT_EQ(Rows("A"), 4); }},
  };
  // The file is copied with the connection closed, so the template holds everything written so
  // far.
  CloseDb();
  const QString fresh = folder_.file("fresh.mdb");
  ASSERT_TRUE(QFile::copy(DatabasePath(), fresh));
  // Every change is paired with every writer, 10 by 13, because a writer may touch only some of
  // the damaged objects.
  for (const Damage& d : kDamages) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(std::string(w.name) + " after " + d.name);
      // A fresh file each time: the log as the start left it, then the other program's change.
      CloseDb();
      // QFile::copy refuses to overwrite, so the used file has to go first.
      QFile::remove(DatabasePath());
      ASSERT_TRUE(QFile::copy(fresh, DatabasePath()));
      EnsureSchemaUpToDate();
      QsoCount("A");  // the counts are in use
      // Must follow the schema step and the first count: the change then hits a running program,
      // and the writer has to cope without a new start to repair things.
      OtherProgram(d.sql);
      dialogs_.messages.clear();
      // An exception is recorded as a failure here and the remaining pairs still run.
      EXPECT_NO_THROW(w.write());
      EXPECT_TRUE(dialogs_.messageTexts().isEmpty()) << dialogs_.messageTexts().join("|").toStdString();
      w.check();
      // All three books are compared after each writer, so a count that moved in a book the writer
      // did not touch shows up too. A book without QSOs must give 0 on both sides.
      for (const QString& book : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Nuevo")})
        EXPECT_EQ(QsoCount(book), Rows(book)) << book.toStdString();
      // The next start finds everything as the program makes it, and the counts right.
      CloseDb();
      EnsureSchemaUpToDate();
      // Two separate conditions: the table has the right form, and its numbers agree with the
      // rows. An emptied table could meet the first and fail the second.
      EXPECT_TRUE(QsoCountTableIsRight(Db()));
      EXPECT_TRUE(QsoCountsMatchRows(Db()));
    }
  }
}

}  // namespace
