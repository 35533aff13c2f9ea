// Files that other programs touched: extra columns, indexes and views survive the one-time
// rebuild, a file without the main log gets it, and a lock held elsewhere is told in Spanish.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/test_env.h"
#include "store/database.h"
#include "store/schema.h"

using namespace store;

namespace {

QString firstValue(Database& db, const QString& sql) {
  Statement st = db.prepare(sql);
  return st.step() ? st.text(0) : QStringLiteral("<none>");
}

class SchemaRebuildTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseDb(); }
  // An old file (no reference columns, text compared with case) with what another program
  // added: `extra` SQL run after the old tables and two QSOs.
  void makeOldFile(const QString& extra) {
    QFile f(QStringLiteral(TEST_FIXTURES_DIR "/store/old_schema.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Database db(DatabasePath(), true);
    db.exec(QString::fromUtf8(f.readAll()));
    db.exec("INSERT INTO Tabla1(id,Modo,Estacion,Fecha,[Nombre Log]) VALUES"
            "(4,'CW','LU1AA','01/02/2024','Log inicial'),(8,'SSB','LU2BB','02/02/2024','LOG INICIAL')");
    db.exec(extra);
  }
  QString sqlOf(const char* name) {
    return firstValue(Db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(QLatin1String(name)));
  }
  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

// Every column another program added comes across with its values and declaration; its own
// indexes (plain, unique, on an expression) and unique constraints too.
TEST_F(SchemaRebuildTest, ExtraColumnsAndIndexesAreCarriedAcross) {
  makeOldFile(
      "ALTER TABLE Tabla1 ADD [Extra] TEXT;"
      "ALTER TABLE Tabla1 ADD \"Con \"\"comillas\"\"\" INTEGER NOT NULL DEFAULT 7;"
      "ALTER TABLE Tabla1 ADD [Clave] TEXT COLLATE RTRIM;"
      "UPDATE Tabla1 SET Extra='dato ' || id, Clave='k' || id;"
      "UPDATE Tabla1 SET \"Con \"\"comillas\"\"\"=id*10;"
      "CREATE INDEX ix_extra ON Tabla1(Extra);"
      "CREATE UNIQUE INDEX ix_clave ON Tabla1(Clave);"
      "CREATE INDEX ix_expr ON Tabla1(lower(Estacion)) WHERE Modo='CW';"
      "ALTER TABLE Tabla2 ADD [Premio] REAL;"
      "INSERT INTO Tabla2(Modo,Estacion,Premio) VALUES('CW','LU3CC',1.5);");
  EnsureSchemaUpToDate();
  EXPECT_TRUE(dialogs_.messages.empty());
  // The columns stay in the file's order (another program's INSERT ... VALUES keeps writing where
  // it did); the five later ones come after all of them, as the older file got them.
  QStringList expected = Tabla1Columns().mid(0, 18);
  expected << "Extra" << "Con \"comillas\"" << "Clave" << Tabla1Columns().mid(18);
  EXPECT_EQ(Db().columns("Tabla1"), expected);
  EXPECT_EQ(firstValue(Db(), "SELECT group_concat(id || '=' || Extra || '/' || \"Con \"\"comillas\"\"\" || '/' || Clave, ' ') "
                             "FROM (SELECT * FROM Tabla1 ORDER BY id)"),
            "4=dato 4/40/k4 8=dato 8/80/k8");
  // The known columns now compare without case; the added ones keep their own rules.
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE [Nombre Log]='log inicial'"), "2");
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE Clave='k4   '"), "1");
  Db().exec("INSERT INTO Tabla1(Modo,[Nombre Log],Clave) VALUES('CW','X','nueva')");
  EXPECT_EQ(firstValue(Db(), "SELECT \"Con \"\"comillas\"\"\" FROM Tabla1 WHERE Clave='nueva'"), "7");
  EXPECT_THROW(Db().exec("INSERT INTO Tabla1(Modo,Clave) VALUES('CW','k4')"), DbError);
  EXPECT_TRUE(sqlOf("ix_extra").contains("Extra"));
  EXPECT_TRUE(sqlOf("ix_expr").contains("lower(Estacion)"));
  EXPECT_TRUE(sqlOf("ix_clave").contains("UNIQUE"));
  EXPECT_EQ(firstValue(Db(), "SELECT Premio FROM Tabla2"), "1.5");
  // Our own indexes are there, once.
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM sqlite_master WHERE name='ix_tabla1_log_day'"), "1");
  // Done once: the next start finds nothing to do.
  const QString before = sqlOf("Tabla1");
  EnsureSchemaUpToDate();
  EXPECT_EQ(sqlOf("Tabla1"), before);
}

TEST_F(SchemaRebuildTest, UniqueConstraintOfTheTableIsKept) {
  CloseDb();
  {
    Database db(DatabasePath(), true);
    db.exec("CREATE TABLE Tabla1 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [Modo] TEXT, [Estacion] TEXT, "
            "[Nombre Log] TEXT, [Ref] TEXT, UNIQUE(Ref, Estacion));"
            "INSERT INTO Tabla1(Modo,Estacion,Ref) VALUES('CW','LU1AA','r1')");
  }
  EnsureSchemaUpToDate();
  EXPECT_EQ(firstValue(Db(), "SELECT Ref FROM Tabla1"), "r1");
  EXPECT_THROW(Db().exec("INSERT INTO Tabla1(Modo,Estacion,Ref) VALUES('CW','LU1AA','r1')"), DbError);
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE [Estacion]='lu1aa'"), "1");
}

// A generated column and a foreign key come across word for word too: the tables are rebuilt
// and compare without case like the others.
TEST_F(SchemaRebuildTest, GeneratedColumnsAndForeignKeysAreCarriedAcross) {
  makeOldFile(
      "ALTER TABLE Tabla2 ADD [Doble] TEXT GENERATED ALWAYS AS (Estacion || Estacion) VIRTUAL;"
      "INSERT INTO Tabla2(Modo,Estacion) VALUES('CW','LU3CC');"
      "CREATE TABLE Padre(id INTEGER PRIMARY KEY);"
      "ALTER TABLE Tabla3 ADD [Padre] INTEGER REFERENCES Padre(id);");
  EnsureSchemaUpToDate();
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(sqlOf("Tabla2").contains("[Doble] TEXT GENERATED ALWAYS AS (Estacion || Estacion) VIRTUAL"));
  EXPECT_TRUE(sqlOf("Tabla2").contains("[Modo] TEXT COLLATE NOCASE"));  // rebuilt
  EXPECT_EQ(firstValue(Db(), "SELECT Doble FROM Tabla2 WHERE Estacion='lu3cc'"), "LU3CCLU3CC");
  EXPECT_TRUE(sqlOf("Tabla3").contains("[Padre] INTEGER REFERENCES Padre(id)"));
  EXPECT_TRUE(sqlOf("Tabla3").contains("[Modo] TEXT COLLATE NOCASE"));
  EXPECT_TRUE(Db().columns("Tabla3").contains("MYSOTA"));
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE [Nombre Log]='log inicial'"), "2");
}

// Views of the file (one on Tabla1, one on that view, one with a trigger) read the rebuilt
// table; the rebuild no longer fails on them.
TEST_F(SchemaRebuildTest, ViewsKeepWorkingThroughTheRebuild) {
  makeOldFile(
      "CREATE VIEW v_cw AS SELECT id, Estacion FROM Tabla1 WHERE Modo='CW';"
      "CREATE VIEW v_cuenta AS SELECT count(*) AS n FROM v_cw;"
      "CREATE VIEW v_todo AS SELECT t1.Estacion, t2.Estacion AS e2 FROM Tabla1 t1 LEFT JOIN Tabla2 t2 ON t1.id=t2.id;"
      "CREATE TRIGGER tr_v INSTEAD OF INSERT ON v_cw BEGIN "
      "  INSERT INTO Tabla1(Modo,Estacion,[Nombre Log]) VALUES('CW',NEW.Estacion,'Log inicial'); END;");
  EnsureSchemaUpToDate();
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns());
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE [Nombre Log]='LOG INICIAL'"), "2");
  EXPECT_EQ(firstValue(Db(), "SELECT n FROM v_cuenta"), "1");
  Db().exec("INSERT INTO v_cw(Estacion) VALUES('LU5EE')");
  EXPECT_EQ(firstValue(Db(), "SELECT group_concat(Estacion) FROM v_cw"), "LU1AA,LU5EE");
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM v_todo"), "3");
}

// A rebuild that cannot be done changes nothing and is told once, in Spanish, naming the file.
TEST_F(SchemaRebuildTest, ARebuildThatCannotBeDoneIsToldOnceAndChangesNothing) {
  // Two station texts that differ only in case under a unique index: equal once case is ignored.
  makeOldFile(
      "CREATE UNIQUE INDEX ix_unica ON Tabla1(Estacion);"
      "INSERT INTO Tabla1(Modo,Estacion) VALUES('CW','lu1aa');"
      "ALTER TABLE Tabla2 ADD [Premio] REAL;");
  EnsureSchemaUpToDate();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("No se pudo actualizar la base de datos\r\n" + DatabasePath()))
      << dialogs_.messages[0].text.toStdString();
  EXPECT_EQ(dialogs_.messages[0].style & 0x70, platform::vbExclamation);
  // Tabla1 as it was (case still counts), its rows whole; the other tables were brought up to date.
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1"), "3");
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE Estacion='LU1AA'"), "1");
  EXPECT_TRUE(Db().columns("Tabla1").contains("MYSOTA"));
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Tabla1_nuevo%'"), "0");
  EXPECT_TRUE(Db().columns("Tabla2").contains("Premio"));
}

// A database of another program without the main log gets the three tables, as an empty file
// does; its own tables stay as they were.
TEST_F(SchemaRebuildTest, AFileWithOtherTablesButNoMainLogGetsTheMissingTables) {
  for (const bool withTabla2 : {false, true}) {
    CloseDb();
    QFile::remove(DatabasePath());
    {
      Database db(DatabasePath(), true);
      db.exec("CREATE TABLE Otra(a TEXT, b INTEGER); INSERT INTO Otra VALUES('x', 1);"
              "CREATE VIEW v_otra AS SELECT a FROM Otra;");
      if (withTabla2)
        db.exec("CREATE TABLE Tabla2 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, [Modo] TEXT, [Estacion] TEXT, "
                "[Nombre Log] TEXT); INSERT INTO Tabla2(Modo,Estacion) VALUES('CW','LU1AA')");
    }
    EnsureSchemaUpToDate();
    EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns());
    EXPECT_EQ(Db().columns("Tabla3"), Tabla3Columns());
    EXPECT_EQ(firstValue(Db(), "SELECT a || b FROM Otra"), "x1");
    EXPECT_EQ(firstValue(Db(), "SELECT a FROM v_otra"), "x");
    if (withTabla2) {
      EXPECT_EQ(firstValue(Db(), "SELECT Estacion FROM Tabla2"), "LU1AA");
      EXPECT_TRUE(Db().columns("Tabla2").contains("MYSOTA"));
    } else {
      EXPECT_EQ(Db().columns("Tabla2"), Tabla2Columns());
    }
    AddLogHeaderRow("Log inicial");
    EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1"), "1");
    EXPECT_TRUE(dialogs_.messages.empty());
  }
}

// Another connection (as another program would) holds the write lock: the operator is asked,
// naming the file, after a short wait; Retry goes on once the other lets go, Cancel gives the
// Spanish reason.
TEST_F(SchemaRebuildTest, ALockHeldByAnotherProgramAsksToRetry) {
  AddLogHeaderRow("A");
  auto other = std::make_unique<Database>(DatabasePath());
  other->exec("BEGIN EXCLUSIVE");
  QStringList asked;
  SetBusyQuestion([&](const QString& path) {
    asked << path;
    if (asked.size() == 2) other->exec("COMMIT");  // the other program finishes while the question is open
    return true;
  });
  AddLogHeaderRow("B");
  EXPECT_EQ(asked, (QStringList{DatabasePath(), DatabasePath()}));
  EXPECT_EQ(firstValue(Db(), "SELECT group_concat([Nombre Log]) FROM Tabla1"), "A,B");

  // Cancel: a Spanish reason that names the file; nothing stored.
  other->exec("BEGIN IMMEDIATE");
  asked.clear();
  SetBusyQuestion([&](const QString& path) {
    asked << path;
    return false;
  });
  try {
    AddLogHeaderRow("C");
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kErrBusy);
    EXPECT_EQ(e.message(), BusyText(DatabasePath()));
    EXPECT_TRUE(e.message().startsWith("Otro programa está usando el archivo " + DatabasePath()));
  }
  EXPECT_EQ(asked.size(), 1);
  // Reading goes on meanwhile: the other program only holds the right to write.
  EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1"), "2");
  other->exec("ROLLBACK");
  SetBusyQuestion(nullptr);

  // The real question, answered from the script: text, buttons and default.
  other->exec("BEGIN EXCLUSIVE");
  dialogs_.queueMsgAnswer(platform::vbCancel);
  EXPECT_THROW(Db().prepare("SELECT count(*) FROM Tabla1").step(), DbError);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "El archivo\r\n" + DatabasePath() +
                                           "\r\nestá siendo usado por otro programa.\r\n\r\n"
                                           "Cierre ese programa (o espere a que termine) y pulse Reintentar.");
  EXPECT_EQ(dialogs_.messages[0].style & 0x7, platform::vbRetryCancel);
  other->exec("ROLLBACK");
}

// The upgrade of an old file while another program holds the write lock: one question, and on
// Cancel one message that says the file was not brought up to date; Retry goes on to the end.
TEST_F(SchemaRebuildTest, AnUpgradeBlockedByAnotherProgramAsksOnceAndSaysSo) {
  makeOldFile("");
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "Reintentar" : "Cancelar");
    CloseDb();
    Db();  // open, as the program is when the operator asks for it
    auto other = std::make_unique<Database>(DatabasePath());
    other->exec("BEGIN IMMEDIATE");
    int asked = 0;
    SetBusyQuestion([&](const QString&) {
      ++asked;
      if (retry) other->exec("COMMIT");
      return retry;
    });
    dialogs_.messages.clear();
    UpgradeSchema();
    EXPECT_EQ(asked, 1);
    SetBusyQuestion(nullptr);
    if (!retry) {
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_TRUE(dialogs_.messages[0].text.startsWith("No se pudo actualizar la base de datos\r\n" + DatabasePath()));
      other->exec("ROLLBACK");
      EXPECT_FALSE(Db().columns("Tabla1").contains("MYSOTA"));
    } else {
      EXPECT_TRUE(dialogs_.messages.empty());
      EXPECT_TRUE(Db().columns("Tabla1").contains("MYSOTA"));
      EXPECT_TRUE(Db().columns("Tabla3").contains("MYSOTA"));
    }
  }
}

// An old large file: the work is shown from start to end, and the space the rebuild left free is
// given back, unless a table of another program could lose its row numbers by it.
TEST_F(SchemaRebuildTest, ALargeOldFileShowsItsProgressAndGivesTheSpaceBack) {
  struct Seen {
    int begins = 0, ends = 0;
    std::vector<int> steps;
  };
  const auto run = [&](const QString& extra, int rows, Seen& seen) {
    CloseDb();
    QFile::remove(DatabasePath());
    makeOldFile(extra);
    {
      Database db(DatabasePath());
      db.exec("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + QString::number(rows) +
              ") INSERT INTO Tabla1(Modo,Estacion,Fecha,[Nombre Log],Obs) SELECT 'CW','LU'||i,'01/02/2024','L',"
              "printf('%.400c','x') FROM n; COMMIT;");
    }
    SetStartupProgress({[&] { ++seen.begins; }, [&](int p) { seen.steps.push_back(p); }, [&] { ++seen.ends; }});
    const qint64 before = QFileInfo(DatabasePath()).size();
    EnsureSchemaUpToDate();
    SetStartupProgress({});
    EXPECT_EQ(firstValue(Db(), "SELECT count(*) FROM Tabla1 WHERE [Nombre Log]='l'"), QString::number(rows));
    return before;
  };
  Seen seen;
  const qint64 before = run("", 30000, seen);
  EXPECT_EQ(seen.begins, 1);
  EXPECT_EQ(seen.ends, 1);
  ASSERT_FALSE(seen.steps.empty());
  EXPECT_TRUE(std::is_sorted(seen.steps.begin(), seen.steps.end()));
  EXPECT_EQ(seen.steps.back(), 100);
  EXPECT_GT(std::count_if(seen.steps.begin(), seen.steps.end(), [](int p) { return p > 0 && p < 55; }), 0);
  EXPECT_EQ(firstValue(Db(), "PRAGMA freelist_count"), "0");
  EXPECT_LT(QFileInfo(DatabasePath()).size(), 2 * before);

  // A table of another program with row numbers of its own: the free space stays.
  Seen kept;
  run("CREATE TABLE Notas(texto TEXT); INSERT INTO Notas VALUES('a'),('b');", 30000, kept);
  EXPECT_NE(firstValue(Db(), "PRAGMA freelist_count"), "0");
  EXPECT_EQ(firstValue(Db(), "SELECT group_concat(rowid || texto) FROM Notas"), "1a,2b");

  // A small file is done at once, without a progress line.
  Seen small;
  run("", 100, small);
  EXPECT_EQ(small.begins, 0);
  EXPECT_TRUE(small.steps.empty());
}

}  // namespace
