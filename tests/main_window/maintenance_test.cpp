// The hidden maintenance buttons: unreachable from the window, so their handlers are called
// directly on a small database.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window_fixture.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/maintenance.h"
#include "store/schema.h"

namespace main_window {
namespace {

using store::EnsureQsoCountTable;
using store::QsoCount;
using mwtest::InsertQso;

// Each test calls Form1's handlers and reads the outcome back through store::Db(), or from the
// recorded dialogs when an error has to be reported.
class MaintenanceTest : public mwtest::MainWindowTest {
 protected:
  // Stopping Timer2 keeps its deferred start from running in the middle of a test and changing
  // what the test set up.
  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    f.Timer2->stop();
    return f;
  }
  // A table name cannot be bound as a parameter, so it is joined into the SQL; pass only fixed
  // names. COUNT(*) yields exactly one row even on an empty table, so the result of step() needs
  // no check.
  static int64_t count(const QString& table) {
    store::Statement st = store::Db().prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    st.step();
    return st.integer(0);
  }
  // Returns the id the new row received, which is how a test sees whether a table's counter was
  // restarted.
  static int64_t appendTo(const QString& table) {
    store::Db().exec(QStringLiteral("INSERT INTO %1([Modo],[Estacion],[Nombre Log]) VALUES('CW','LU2BB','Mi log')").arg(table));
    return store::Db().lastInsertId();
  }
  // A small log: two QSOs in Tabla1, one row in each of the other tables, counts kept by triggers.
  void fill() {
    // The tests rely on these numbers: Tabla1 holds 2 rows, Tabla2 and Tabla3 hold 1 each, and
    // both "Mi log" and "Otro" count 1 QSO.
    InsertQso({QStringLiteral("Mi log"), QStringLiteral("LU1AA"), QStringLiteral("01/02/2024"), QStringLiteral("10:00")});
    InsertQso({QStringLiteral("Otro"), QStringLiteral("LU3CC"), QStringLiteral("02/02/2024"), QStringLiteral("11:00")});
    appendTo(QStringLiteral("Tabla2"));
    appendTo(QStringLiteral("Tabla3"));
    EnsureQsoCountTable();
  }
  // Call this only after store::CloseDb(), so that the bytes on disk are the whole state of the
  // database.
  static QByteArray fileBytes() {
    QFile f(store::DatabasePath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

TEST_F(MaintenanceTest, ButtonsStayHiddenAndTheirClicksReachTheHandlers) {
  Form1& f = form();
  // isVisibleTo() tells whether a button would show if the form itself were shown, so the check
  // means something although the form may not be on screen.
  for (QPushButton* b : {f.Command3, f.Command4, f.Command5, f.Command6}) EXPECT_FALSE(b->isVisibleTo(&f)) << b->objectName().toStdString();
  EXPECT_EQ(f.Command5->text(), QStringLiteral("Hacer Tabla!"));
  fill();
  // click() emits the signal on a hidden button too, so this proves the button is connected to its
  // handler; the other tests call the handler by name.
  f.Command5->click();
  EXPECT_EQ(count(QStringLiteral("Tabla1")), 0);
}

TEST_F(MaintenanceTest, EmptyingRestartsEveryCounterAndTheLogBookCounts) {
  Form1& f = form();
  fill();
  // Ids past 1 in every table.
  appendTo(QStringLiteral("Tabla2"));
  appendTo(QStringLiteral("Tabla3"));
  ASSERT_EQ(QsoCount(QStringLiteral("Mi log")), 1);
  f.Command5_Click();
  EXPECT_TRUE(dialogs.messages.empty());
  for (const char* t : {"Tabla1", "Tabla2", "Tabla3"}) {
    EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    // The append does two jobs: its id of 1 shows the counter began again, and in Tabla1 it adds
    // the single "Mi log" row that the count below expects.
    EXPECT_EQ(appendTo(QLatin1String(t)), 1) << t;
  }
  // The count follows the table: the one QSO just added.
  EXPECT_EQ(QsoCount(QStringLiteral("Mi log")), 1);
  // Had the old counts survived the emptying, "Mi log" would now stand at 2 and "Otro" at 1.
  EXPECT_EQ(QsoCount(QStringLiteral("Otro")), 0);
}

TEST_F(MaintenanceTest, EmptyingIsAllOrNothing) {
  Form1& f = form();
  fill();
  // With one of the three tables gone the emptying cannot finish, so the rows of the other two
  // must still be there afterwards.
  store::Db().exec(QStringLiteral("DROP TABLE Tabla3"));
  f.Command5_Click();
  EXPECT_EQ(count(QStringLiteral("Tabla1")), 2);
  EXPECT_EQ(count(QStringLiteral("Tabla2")), 1);
  // The kept count is part of the same all-or-nothing step: deletions that are undone must not
  // leave it lowered.
  EXPECT_EQ(QsoCount(QStringLiteral("Mi log")), 1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messageTexts().value(0).startsWith(QStringLiteral("No se pudieron vaciar las tablas:")));
}

TEST_F(MaintenanceTest, UpgradeScanAndProbeChangeNothingOnAnUpToDateFile) {
  Form1& f = form();
  fill();
  store::CloseDb();
  const QByteArray before = fileBytes();
  f.Command3_Click();
  f.Command4_Click();
  f.Command6_Click();
  // Closing again before the second read makes sure that anything the three handlers wrote would
  // have reached the file.
  store::CloseDb();
  EXPECT_EQ(fileBytes(), before);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MaintenanceTest, UpgradeButtonBringsAnOldFileUpToDate) {
  Form1& f = form();
  // The connection has to be closed before the file is removed; an open handle would go on working
  // with the deleted file instead of the old-format one built below.
  store::CloseDb();
  QFile::remove(store::DatabasePath());
  QFile sql(QStringLiteral(TEST_FIXTURES_DIR "/store/old_schema.sql"));
  ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
  {
    // The inner scope closes this connection before the upgrade runs, so it cannot hold a lock on
    // the file.
    store::Database old(store::DatabasePath(), true);
    old.exec(QString::fromUtf8(sql.readAll()));
    old.exec(QStringLiteral("INSERT INTO Tabla1(Modo,Estacion,[Nombre Log]) VALUES('CW','LU1AA','Mi log')"));
  }
  f.Command3_Click();
  EXPECT_EQ(store::Db().columns(QStringLiteral("Tabla1")), store::Tabla1Columns());
  EXPECT_EQ(store::Db().columns(QStringLiteral("Tabla2")), store::Tabla2Columns());
  EXPECT_EQ(store::Db().columns(QStringLiteral("Tabla3")), store::Tabla3Columns());
  // The row inserted under the old schema has to survive the upgrade.
  EXPECT_EQ(count(QStringLiteral("Tabla1")), 1);
}

TEST_F(MaintenanceTest, ScanIsRefusedAndProbeGoesOnWithTabla3) {
  form();
  EXPECT_FALSE(store::RunRefusedScan());
  struct Case {
    const char* name;
    std::function<void()> setUp;
    bool tabla1, tabla2, tabla3;
  };
  const Case cases[] = {
      {"every table has a row", [this] { fill(); }, true, true, true},
      // No first row in Tabla1: Tabla2 is skipped, Tabla3 still read.
      {"empty Tabla1", [this] {
         fill();
         // Tabla2 still has its row from fill() here, so a false result for it means it was
         // skipped, not that it was empty.
         store::Db().exec(QStringLiteral("DELETE FROM Tabla1"));
       }, false, false, true},
      {"Tabla3 without Dupe", [this] {
         fill();
         // This case has to stay last: the loop clears rows between cases but does not put the
         // dropped column back.
         store::Db().exec(QStringLiteral("ALTER TABLE Tabla3 DROP COLUMN Dupe"));
       }, true, true, false},
  };
  for (const Case& c : cases) {
    store::Db().exec(QStringLiteral("DELETE FROM Tabla1; DELETE FROM Tabla2; DELETE FROM Tabla3;"));
    c.setUp();
    const store::FirstRowProbe p = store::ProbeFirstRows();
    EXPECT_EQ(p.tabla1, c.tabla1) << c.name;
    EXPECT_EQ(p.tabla2, c.tabla2) << c.name;
    EXPECT_EQ(p.tabla3, c.tabla3) << c.name;
  }
}

// Another program holding the file while the tables are emptied: one about to write (its lock
// taken) and one reading (the commit must wait for it). "Cancelar" leaves every row where it was
// and tells the user; "Reintentar" once the other has let go empties the tables.
TEST_F(MaintenanceTest, EmptyingWhileAnotherProgramHoldsTheFileIsAllOrNothing) {
  Form1& f = form();
  sqlite3* other = nullptr;
  // A second connection stands in for the other program; SQLite's locks work between connections
  // just as they do between processes.
  ASSERT_EQ(sqlite3_open(QFile::encodeName(store::DatabasePath()).constData(), &other), SQLITE_OK);
  // Declared outside the cases because one lambda prepares the statement and another finalizes it.
  sqlite3_stmt* reading = nullptr;
  struct Case {
    const char* name;
    std::function<void()> hold, release;
  };
  const Case cases[] = {
      {"a write lock",
       [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); },
       [&] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); }},
      {"a read under way",
       [&] {
         ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT * FROM Tabla1", -1, &reading, nullptr), SQLITE_OK);
         // A SELECT stopped on its first row keeps its read lock until it is finalized. It needs a
         // row to stop on.
         ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
       },
       [&] {
         sqlite3_finalize(reading);
         reading = nullptr;
       }},
  };
  for (const Case& c : cases) {
    store::Db().exec(QStringLiteral("DELETE FROM Tabla1; DELETE FROM Tabla2; DELETE FROM Tabla3;"));
    // Filling has to come before hold(): the write lock would block these inserts, and the read
    // case needs rows in Tabla1.
    fill();
    c.hold();
    int asked = 0;
    // Returning false answers "Cancelar". The counter shows the operator is asked once for the
    // whole operation, not once per table.
    store::SetBusyQuestion([&](const QString&) {
      ++asked;
      return false;
    });
    dialogs.messages.clear();
    f.Command5_Click();
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(count(QStringLiteral("Tabla1")), 2) << c.name;
    EXPECT_EQ(count(QStringLiteral("Tabla2")), 1) << c.name;
    EXPECT_EQ(count(QStringLiteral("Tabla3")), 1) << c.name;
    EXPECT_EQ(QsoCount(QStringLiteral("Mi log")), 1) << c.name;
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("No se pudieron vaciar las tablas:\r\n") + store::BusyText(store::DatabasePath()))
        << c.name;

    // The lock is let go inside the question itself, so the file is already free when the answer
    // true, "Reintentar", makes the store try again.
    store::SetBusyQuestion([&](const QString&) {
      c.release();
      return true;
    });
    dialogs.messages.clear();
    f.Command5_Click();
    EXPECT_TRUE(dialogs.messages.empty()) << c.name;
    for (const char* t : {"Tabla1", "Tabla2", "Tabla3"}) EXPECT_EQ(count(QLatin1String(t)), 0) << c.name << " " << t;
    EXPECT_EQ(QsoCount(QStringLiteral("Mi log")), 0) << c.name;
  }
  // The callback captures locals of this test by reference, so it must be removed before they go
  // out of scope.
  store::SetBusyQuestion(nullptr);
  sqlite3_close(other);
}

// What another program added to the tables and the file (columns, an index, a trigger, a table of
// its own) is still there after the tables are emptied; only the rows of the three tables go.
TEST_F(MaintenanceTest, EmptyingKeepsWhatAnotherProgramAdded) {
  Form1& f = form();
  fill();
  store::Database& db = store::Db();
  db.exec(QStringLiteral("ALTER TABLE Tabla1 ADD COLUMN [Externo] TEXT DEFAULT 'x';"
                         "CREATE INDEX ix_externo ON Tabla1([Externo]);"
                         "CREATE TABLE Auditoria(id INTEGER PRIMARY KEY AUTOINCREMENT, borrado INTEGER);"
                         "INSERT INTO Auditoria(borrado) VALUES (0);"
                         "CREATE TRIGGER tr_externo AFTER DELETE ON Tabla1 BEGIN "
                         "INSERT INTO Auditoria(borrado) VALUES (old.id); END;"));
  // This lists only types and names, so a lost column would not show up in it; the Externo column
  // is therefore checked separately.
  const auto schema = [&] {
    QStringList out;
    store::Statement st = db.prepare(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1"));
    while (st.step()) out << st.text(0);
    return out;
  };
  const QStringList before = schema();
  f.Command5_Click();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(schema(), before);
  EXPECT_TRUE(db.columns(QStringLiteral("Tabla1")).contains(QStringLiteral("Externo")));
  EXPECT_EQ(count(QStringLiteral("Tabla1")), 0);
  // Two rows leave Tabla1, so the trigger fires twice: 1 + 2 = 3. Dropping and remaking the table
  // would fire no delete trigger and leave 1.
  EXPECT_EQ(count(QStringLiteral("Auditoria")), 3);  // its own row and what its trigger noted
  // Its counter goes on where it was.
  db.exec(QStringLiteral("INSERT INTO Auditoria(borrado) VALUES (-1)"));
  EXPECT_EQ(db.lastInsertId(), 4);
}

}  // namespace
}  // namespace main_window
