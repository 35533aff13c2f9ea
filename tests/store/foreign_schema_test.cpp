// Files that another program changed after the program last had them: Tabla1 rebuilt the usual way
// (new table, copy, drop, rename), the count table or its triggers dropped, counts gone wrong, and
// definitions of every kind added. A generated sweep opens each file as the program starts, stores
// a QSO, and checks that the program's own objects are right, the counts agree with the rows and
// every definition the other program added is there word for word.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "common/test_env.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/schema.h"
#include "store/table_rebuild.h"

using namespace store;

namespace {

QString value(Database& db, const QString& sql) {
  Statement st = db.prepare(sql);
  return st.step() ? st.text(0) : QStringLiteral("<none>");
}

QString sqlOf(Database& db, const QString& name) {
  return value(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1' COLLATE NOCASE").arg(name));
}

enum class Base { Current, Old };
enum class Rebuild { None, KeepingDefinitions, PlainDefinitions };
enum class Counts { Untouched, OneTriggerDropped, TableDropped, WrongWithoutTriggers };

// A definition another program adds, and where it must be found afterwards, word for word.
struct Extra {
  const char* name;
  QString column;     // a column definition or table constraint inside CREATE TABLE Tabla1, or empty
  QString before;     // statements run before the rebuild (parent tables)
  QString object;     // a statement of its own (index, trigger, view), run after the rebuild
  const char* objectName = "";
};

std::vector<Extra> extras() {
  return {
      {"none", "", "", ""},
      {"default expression", "[Alta] TEXT DEFAULT (datetime('now'))", "", ""},
      {"default number", "[Puntos] INTEGER NOT NULL DEFAULT -1", "", ""},
      {"default text and collation", "[Nota] TEXT DEFAULT 'sin nota' COLLATE RTRIM", "", ""},
      {"column check", "[Clase] TEXT CHECK ([Clase] IN ('A','B') OR [Clase] IS NULL)", "", ""},
      {"table check", "CHECK (length([Modo]) < 40)", "", ""},
      {"named table check", "CONSTRAINT largo CHECK (length([Estacion]) < 40)", "", ""},
      {"column foreign key", "[Padre] INTEGER REFERENCES Padres(id) ON DELETE SET NULL",
       "CREATE TABLE IF NOT EXISTS Padres(id INTEGER PRIMARY KEY)", ""},
      {"table foreign key", "FOREIGN KEY ([Operador]) REFERENCES Operadores(call)",
       "CREATE TABLE IF NOT EXISTS Operadores(call TEXT PRIMARY KEY)", ""},
      {"virtual generated column", "[Doble] TEXT GENERATED ALWAYS AS ([Estacion] || '/' || [Banda]) VIRTUAL", "", ""},
      {"stored generated column", "[Mayus] TEXT AS (upper([Estacion])) STORED", "", ""},
      {"unique constraint", "UNIQUE ([Estacion], [Fecha], [Hora], [Nombre Log], [id])", "", ""},
      {"column with a comment", "[Comentario] TEXT -- puesto a mano\n", "", ""},
      {"quoted name with a parenthesis", "\"Raro (1), ok\" TEXT DEFAULT ','", "", ""},
      {"index named like ours", "", "", "CREATE INDEX ix_tabla1_extra ON Tabla1([Obs])", "ix_tabla1_extra"},
      {"unique index named ix_tabla", "", "", "CREATE UNIQUE INDEX ix_tabla_propio ON Tabla1([id], [Estacion])",
       "ix_tabla_propio"},
      {"partial expression index", "", "", "CREATE INDEX otro_idx ON Tabla1(lower([Estacion])) WHERE [Modo]='CW'",
       "otro_idx"},
      {"trigger", "", "CREATE TABLE IF NOT EXISTS Registro(qso INTEGER)",
       "CREATE TRIGGER tr_registro AFTER INSERT ON Tabla1 BEGIN INSERT INTO Registro(qso) VALUES (NEW.[id]); END",
       "tr_registro"},
      {"view", "", "", "CREATE VIEW v_cw AS SELECT [id], [Estacion] FROM Tabla1 WHERE [Modo]='CW'", "v_cw"},
  };
}

class ForeignSchemaTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseDb(); }

  // The file as the program leaves it, or a file from before the reference columns (text compared
  // with case), with QSOs of three books and a header row.
  void makeBase(Base base) {
    CloseDb();
    QFile::remove(DatabasePath());
    if (base == Base::Current) {
      Db();
      EnsureSchemaUpToDate();
      CloseDb();
    } else {
      QFile f(QStringLiteral(TEST_FIXTURES_DIR "/store/old_schema.sql"));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      Database db(DatabasePath(), true);
      db.exec(QString::fromUtf8(f.readAll()));
    }
    Database db(DatabasePath());
    db.exec("PRAGMA synchronous=OFF");  // the sweep's many small files need not reach the disk
    Statement ins = db.prepare(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[Obs],[Operador],[Nombre Log]) "
        "VALUES(?,'20m','LU9ZZ',?,?,'10:00','','LU9ZZ',?)");
    const char* books[] = {"Log A", "LOG B", "Otro"};
    for (int i = 0; i < 12; ++i) {
      ins.reset();
      ins.bind(1, i % 4 ? "CW" : "SSB").bind(2, QStringLiteral("LU%1AA").arg(i)).bind(3, QStringLiteral("%1/02/2024").arg(i + 1, 2, 10, QLatin1Char('0')));
      ins.bind(4, books[i % 3]);
      ins.run();
    }
    db.exec("INSERT INTO Tabla1([Nombre Log],[Obs]) VALUES('Vacío','')");
  }

  // What the other program does, in its own connection.
  void changeAsAnotherProgram(Rebuild rebuild, Counts counts, const std::vector<Extra>& set) {
    Database db(DatabasePath());
    db.exec("PRAGMA synchronous=OFF");
    switch (counts) {
      case Counts::Untouched: break;
      case Counts::OneTriggerDropped: db.exec("DROP TRIGGER IF EXISTS tr_tabla1_count_insert"); break;
      case Counts::TableDropped: db.exec("DROP TABLE IF EXISTS LogBookQsoCounts"); break;
      case Counts::WrongWithoutTriggers:
        db.exec("DROP TRIGGER IF EXISTS tr_tabla1_count_insert; DROP TRIGGER IF EXISTS tr_tabla1_count_delete;"
                "DROP TRIGGER IF EXISTS tr_tabla1_count_update;");
        break;
    }
    for (const Extra& extra : set)
      if (!extra.before.isEmpty()) db.exec(extra.before);
    if (rebuild != Rebuild::None) {
      const QStringList cols = db.columns("Tabla1");
      QString create;
      if (rebuild == Rebuild::KeepingDefinitions) {
        create = sqlOf(db, "Tabla1");
        create.replace(QRegularExpression("^CREATE TABLE \"?Tabla1\"?"), "CREATE TABLE Tabla1_tmp");
        create.replace(QRegularExpression("(\\[Obs\\] TEXT(?: COLLATE NOCASE)?)"), "\\1 NOT NULL DEFAULT ''");
        create.chop(1);  // the closing parenthesis
      } else {
        QStringList defs;
        for (const QString& c : cols)
          defs << (c == "id" ? QStringLiteral("[id] INTEGER PRIMARY KEY")
                   : c == "Obs" ? QStringLiteral("[Obs] TEXT NOT NULL DEFAULT ''")
                                : QStringLiteral("[%1] TEXT").arg(c));
        create = "CREATE TABLE Tabla1_tmp (" + defs.join(", ");
      }
      for (const Extra& extra : set)
        if (!extra.column.isEmpty()) create += ", " + extra.column;
      create += ")";
      QStringList quotedCols;
      for (const QString& c : cols) quotedCols << "[" + c + "]";
      db.exec(create);
      db.exec("INSERT INTO Tabla1_tmp(" + quotedCols.join(',') + ") SELECT " + quotedCols.join(',') + " FROM Tabla1");
      db.exec("DROP TABLE Tabla1");
      db.exec("ALTER TABLE Tabla1_tmp RENAME TO Tabla1");
    }
    if (counts == Counts::WrongWithoutTriggers)
      db.exec("INSERT INTO Tabla1([Modo],[Estacion],[Nombre Log],[Obs]) VALUES('CW','W1AW','Log A',''),"
              "('CW','W2AW','Log A',''); DELETE FROM Tabla1 WHERE [Estacion]='LU2AA'");
    for (const Extra& extra : set)
      if (!extra.object.isEmpty()) db.exec(extra.object);
  }

  static int64_t rows(Database& db, const QString& book) {
    Statement st = db.prepare("SELECT count(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''");
    st.bind(1, book);
    return st.step() ? st.integer(0) : -1;
  }

  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

QsoRecord newQso() {
  QsoRecord q;
  q.station = "K1NEW";
  q.band = "40m";
  q.mode = "CW";
  q.date = "03/03/2024";
  q.time = "12:00:00";
  q.myCall = "LU9ZZ";
  q.op = "LU9ZZ";
  q.frequency = "7.025";
  return q;
}

// The sets of definitions a file gets: none, every kind alone, every column kind at once and every
// object kind at once.
std::vector<std::pair<QString, std::vector<Extra>>> extraSets(bool eachAlone) {
  std::vector<std::pair<QString, std::vector<Extra>>> out;
  std::vector<Extra> columns, objects;
  for (const Extra& e : extras()) {
    if (e.column.isEmpty() && e.object.isEmpty()) continue;
    (e.column.isEmpty() ? objects : columns).push_back(e);
    // Table constraints come after the column definitions.
    std::stable_partition(columns.begin(), columns.end(), [](const Extra& c) {
      return !QRegularExpression("^(CHECK|CONSTRAINT|FOREIGN|UNIQUE|PRIMARY)\\b").match(c.column).hasMatch();
    });
    if (eachAlone) out.push_back({e.name, {e}});
  }
  out.push_back({"none", {}});
  out.push_back({"every column kind", columns});
  out.push_back({"every object kind", objects});
  return out;
}

TEST_F(ForeignSchemaTest, EveryChangedFileStartsRightAndKeepsWhatTheOtherProgramAdded) {
  int files = 0;
  for (const Base base : {Base::Current, Base::Old})
    for (const Rebuild rebuild : {Rebuild::None, Rebuild::KeepingDefinitions, Rebuild::PlainDefinitions})
      for (const Counts counts : {Counts::Untouched, Counts::OneTriggerDropped, Counts::TableDropped, Counts::WrongWithoutTriggers})
        for (const auto& [setName, set] : extraSets(rebuild == Rebuild::PlainDefinitions && counts == Counts::Untouched)) {
          const bool hasColumns = std::any_of(set.begin(), set.end(), [](const Extra& e) { return !e.column.isEmpty(); });
          if (rebuild == Rebuild::None && hasColumns) continue;  // needs a new CREATE TABLE
          if (base == Base::Old && counts != Counts::Untouched && counts != Counts::WrongWithoutTriggers) continue;
          SCOPED_TRACE(QStringLiteral("base %1, rebuild %2, counts %3, %4")
                           .arg(int(base)).arg(int(rebuild)).arg(int(counts)).arg(setName).toStdString());
          ++files;
          try {
          makeBase(base);
          changeAsAnotherProgram(rebuild, counts, set);
          QStringList objectsBefore, columnsBefore;
          int64_t before = 0;
          {
            Database other(DatabasePath());
            for (const Extra& extra : set) objectsBefore << (*extra.objectName ? sqlOf(other, extra.objectName) : QString());
            before = value(other, "SELECT count(*) FROM Tabla1").toLongLong();
            columnsBefore = other.columns("Tabla1");
          }
          dialogs_.messages.clear();
          ForgetQsoCounts();

          // The start, then a QSO stored into "Log A".
          Db().exec("PRAGMA synchronous=OFF");
          EnsureSchemaUpToDate();
          Database& db = Db();
          const int64_t id = AddQsoToMainLog("Log A", newQso());
          ReportQsoCountChange("Log A", 1);
          AddLogHeaderRow("Nuevo");

          EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join(" | ").toStdString();
          EXPECT_EQ(value(db, "SELECT count(*) FROM Tabla1").toLongLong(), before + 2);
          // The file's columns in the file's order, the later ones the file lacked after them.
          QStringList expectedColumns = columnsBefore;
          for (const QString& c : Tabla1Columns())
            if (!expectedColumns.contains(c)) expectedColumns << c;
          EXPECT_EQ(db.columns("Tabla1"), expectedColumns);
          EXPECT_TRUE(ComparesWithoutCase(db, "Tabla1", Tabla1Columns()));
          EXPECT_EQ(value(db, "SELECT count(*) FROM Tabla1 WHERE [Nombre Log]='log a' AND [Estacion]='k1new'"), "1");
          // The count table and its triggers are the program's, and every count agrees with the rows.
          EXPECT_TRUE(QsoCountTableIsRight(db));
          for (const char* book : {"Log A", "LOG B", "Otro", "Vacío", "Nuevo"}) {
            EXPECT_EQ(QsoCount(book), rows(db, book)) << book;
            Statement n = db.prepare("SELECT coalesce((SELECT n FROM LogBookQsoCounts WHERE [Nombre Log]=?), 0)");
            n.bind(1, QString::fromUtf8(book));
            ASSERT_TRUE(n.step());
            EXPECT_EQ(n.integer(0), rows(db, book)) << book;
          }
          if (rebuild != Rebuild::None)
            EXPECT_TRUE(sqlOf(db, "Tabla1").contains(QRegularExpression("\\[Obs\\] TEXT COLLATE NOCASE NOT NULL DEFAULT ''")))
                << sqlOf(db, "Tabla1").toStdString();
          // What the other program added, word for word, and working.
          for (size_t k = 0; k < set.size(); ++k) {
            const Extra& extra = set[k];
            SCOPED_TRACE(extra.name);
            if (!extra.column.isEmpty())
              EXPECT_TRUE(sqlOf(db, "Tabla1").contains(extra.column.trimmed())) << sqlOf(db, "Tabla1").toStdString();
            if (*extra.objectName) EXPECT_EQ(sqlOf(db, extra.objectName), objectsBefore[qsizetype(k)]);
            const QString name = QString::fromUtf8(extra.name);
            if (name == "default expression")
              EXPECT_NE(value(db, QStringLiteral("SELECT [Alta] FROM Tabla1 WHERE id=%1").arg(id)), "");
            if (name == "virtual generated column")
              EXPECT_EQ(value(db, QStringLiteral("SELECT [Doble] FROM Tabla1 WHERE id=%1").arg(id)), "K1NEW/40m");
            if (name == "stored generated column")
              EXPECT_EQ(value(db, "SELECT group_concat([Mayus]) FROM Tabla1 WHERE [Estacion]='LU1AA'"), "LU1AA");
            if (name == "trigger")
              EXPECT_EQ(value(db, QStringLiteral("SELECT count(*) FROM Registro WHERE qso=%1").arg(id)), "1");
            if (name == "view") EXPECT_EQ(value(db, "SELECT count(*) FROM v_cw WHERE [Estacion]='K1NEW'"), "1");
          }
          // Nothing left to do at the next start.
          const QString version = value(db, "PRAGMA schema_version");
          EnsureSchemaUpToDate();
          EXPECT_EQ(value(Db(), "PRAGMA schema_version"), version);
          EXPECT_TRUE(dialogs_.messages.empty());
          } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
          }
          CloseDb();
        }
  EXPECT_GT(files, 60);
}

// A definition the rebuild cannot keep (another key, a table without row ids, a strict table)
// is named in Spanish, once, and the table stays exactly as it was, its rows whole.
TEST_F(ForeignSchemaTest, ADefinitionThatCannotBeKeptIsNamedAndTheTableStaysAsItWas) {
  const QString cols =
      "[Modo] TEXT, [Banda] TEXT, [MyCall] TEXT, [Estacion] TEXT, [Fecha] TEXT, [Hora] TEXT, [RSE] TEXT, [RSR] TEXT, "
      "[Obs] TEXT, [Operador] TEXT, [Nombre Log] TEXT, [Frecuencia] TEXT, [MiGrid] TEXT, [SuGrid] TEXT, [LdA] TEXT, "
      "[Nombre_Sat] TEXT, [Argento] TEXT, [Perfil] TEXT, [SOTA] TEXT, [IOTA] TEXT, [POTA] TEXT, [MYSOTA] TEXT";
  struct Case {
    const char* name;
    QString create;
    QString named;
  };
  const Case cases[] = {
      {"another primary key", "CREATE TABLE Tabla1 ([id] INTEGER, " + cols + ", PRIMARY KEY ([Estacion], [Fecha]))",
       "PRIMARY KEY ([Estacion], [Fecha])"},
      {"a column as primary key", "CREATE TABLE Tabla1 ([id] INTEGER, " + cols + ", [Clave] TEXT PRIMARY KEY)",
       "[Clave] TEXT PRIMARY KEY"},
      {"without row ids", "CREATE TABLE Tabla1 ([id] INTEGER PRIMARY KEY, " + cols + ") WITHOUT ROWID", "WITHOUT ROWID"},
      {"strict", "CREATE TABLE Tabla1 ([id] INTEGER PRIMARY KEY, " + QString(cols).replace("TEXT", "ANY") + ") STRICT",
       "STRICT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseDb();
    QFile::remove(DatabasePath());
    {
      Database db(DatabasePath(), true);
      db.exec(c.create);
      db.exec("INSERT INTO Tabla1([id],[Modo],[Estacion],[Fecha],[Nombre Log]) VALUES(1,'CW','LU1AA','01/02/2024','Log A'),"
              "(2,'CW','lu1aa','02/02/2024','LOG A')");
    }
    QString tableBefore;
    {
      Database db(DatabasePath());
      tableBefore = sqlOf(db, "Tabla1");
    }
    dialogs_.messages.clear();
    EnsureSchemaUpToDate();
    ASSERT_EQ(dialogs_.messages.size(), 1u) << dialogs_.messageTexts().join(" | ").toStdString();
    const QString text = dialogs_.messages[0].text;
    EXPECT_TRUE(text.startsWith("No se pudo actualizar la base de datos\r\n" + DatabasePath())) << text.toStdString();
    EXPECT_TRUE(text.contains("La tabla Tabla1 tiene una definición que el programa no puede conservar al actualizarla:\r\n" +
                              c.named))
        << text.toStdString();
    EXPECT_EQ(sqlOf(Db(), "Tabla1"), tableBefore);
    EXPECT_EQ(value(Db(), "SELECT group_concat([Estacion]) FROM (SELECT * FROM Tabla1 ORDER BY [id])"), "LU1AA,lu1aa");
  }
}

// Another program holds the file's lock while an old file is brought up to date at start: the
// operator is asked once, and on "Cancelar" told once; the file stays as it was.
TEST_F(ForeignSchemaTest, AStartBlockedByAnotherProgramAsksOnceAndTellsOnce) {
  makeBase(Base::Old);
  CloseDb();
  auto other = std::make_unique<Database>(DatabasePath());
  other->exec("BEGIN IMMEDIATE");
  int asked = 0;
  SetBusyQuestion([&](const QString&) {
    ++asked;
    return false;
  });
  dialogs_.messages.clear();
  EnsureSchemaUpToDate();
  SetBusyQuestion(nullptr);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(dialogs_.messages.size(), 1u) << dialogs_.messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("No se pudo actualizar la base de datos\r\n" + DatabasePath()));
  other->exec("ROLLBACK");
  EXPECT_FALSE(Db().columns("Tabla1").contains("MYSOTA"));
  // The next start, with the file free, does the work.
  CloseDb();
  dialogs_.messages.clear();
  EnsureSchemaUpToDate();
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(Db().columns("Tabla1").contains("MYSOTA"));
  EXPECT_TRUE(QsoCountTableIsRight(Db()));
}

// The count table dropped by another program while the program runs: the next QSO is stored all
// the same, and the counts are right.
TEST_F(ForeignSchemaTest, CountTableDroppedWhileRunningIsMadeAgainOnTheNextStore) {
  makeBase(Base::Current);
  EnsureSchemaUpToDate();
  Db();
  {
    Database other(DatabasePath());
    other.exec("DROP TABLE LogBookQsoCounts");
  }
  AddQsoToMainLog("Log A", newQso());
  EXPECT_TRUE(QsoCountTableIsRight(Db()));
  EXPECT_EQ(QsoCount("Log A"), rows(Db(), "Log A"));
  EXPECT_EQ(QsoCount("LOG B"), rows(Db(), "LOG B"));
}

}  // namespace
