#include <gtest/gtest.h>

#include <QFile>
#include <array>
#include <optional>
#include <vector>

#include "common/test_env.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "store/schema.h"

using namespace store;

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseDb(); }
  // Builds base0.mdb from the old-schema fixture, optionally without Tabla3, with `rows` QSOs.
  void makeOldFile(bool withTabla3, int rows) {
    QFile f(QStringLiteral(TEST_FIXTURES_DIR "/store/old_schema.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString sql = QString::fromUtf8(f.readAll());
    if (!withTabla3) sql = sql.left(sql.indexOf(QLatin1String("CREATE TABLE Tabla3")));
    Database db(DatabasePath(), true);
    db.exec(sql);
    for (int i = 0; i < rows; ++i)
      db.exec(QStringLiteral("INSERT INTO Tabla1(Modo,Estacion,[Nombre Log]) VALUES('CW','LU1AA','Log inicial')"));
  }
  testenv::TempProgramFolder folder_;
};

TEST_F(DatabaseTest, NewFileHasTheThreeTablesInOrdinalOrder) {
  Db();
  EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns());
  EXPECT_EQ(Db().columns("Tabla2"), Tabla2Columns());
  EXPECT_EQ(Db().columns("Tabla3"), Tabla3Columns());
  EXPECT_EQ(Tabla1Columns().size(), 23);
  EXPECT_EQ(Tabla2Columns().size(), 21);
  EXPECT_EQ(Tabla3Columns().size(), 24);
  EXPECT_EQ(Tabla3Columns().indexOf("Dupe"), 18);
}

TEST_F(DatabaseTest, OldFileIsUpgradedWithOrWithoutRows) {
  for (int rows : {0, 3}) {
    CloseDb();
    QFile::remove(DatabasePath());
    makeOldFile(true, rows);
    EnsureSchemaUpToDate();
    EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns()) << rows;
    EXPECT_EQ(Db().columns("Tabla2"), Tabla2Columns()) << rows;
    EXPECT_EQ(Db().columns("Tabla3"), Tabla3Columns()) << rows;
    Statement st = Db().prepare("SELECT count(*) FROM Tabla1 WHERE Estacion='LU1AA'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), rows);  // rows kept
  }
}

TEST_F(DatabaseTest, UpgradeLeavesAMissingTableMissingAndRunsTwiceQuietly) {
  makeOldFile(false, 1);
  UpgradeSchema();
  UpgradeSchema();
  EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns());
  EXPECT_EQ(Db().columns("Tabla2"), Tabla2Columns());
  EXPECT_FALSE(Db().hasTable("Tabla3"));
  try {
    Db().prepare("SELECT * FROM Tabla3");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kErrMissingTable);
  }
}

// An older file, brought up to date, compares text without regard to case like a new one, with
// its rows, ids and next id kept.
TEST_F(DatabaseTest, AnUpgradedFileComparesWithoutCase) {
  makeOldFile(true, 0);
  {
    Database old(DatabasePath());
    old.exec("INSERT INTO Tabla1(id,Modo,Banda,MyCall,Estacion,Fecha,Hora,[Nombre Log]) VALUES"
             "(5,'SSB','40m','LU9ZZ','LU1AA','01/02/2024','10:00','LOG INICIAL'),"
             "(9,'SSB','40m','LU9ZZ','LU2BB','01/02/2024','11:00','Log inicial')");
    old.exec("DELETE FROM Tabla1 WHERE id=9; INSERT INTO Tabla1(id,Modo,[Nombre Log]) VALUES(7,'CW','Log inicial')");
    old.exec("INSERT INTO Tabla2(Modo,Estacion,[Nombre Log]) VALUES('CW','LU3CC','CONCURSO')");
    // A trigger of the file (the QSO counts have such) outlives the rebuild.
    old.exec("CREATE TABLE Contados(n INTEGER); INSERT INTO Contados VALUES(0);"
             "CREATE TRIGGER tr_cuenta AFTER INSERT ON Tabla1 BEGIN UPDATE Contados SET n = n + 1; END;");
  }
  EnsureSchemaUpToDate();
  EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns());
  EXPECT_EQ(Db().columns("Tabla2"), Tabla2Columns());
  EXPECT_EQ(Db().columns("Tabla3"), Tabla3Columns());
  const auto count = [](const char* sql) {
    Statement st = Db().prepare(QString::fromUtf8(sql));
    return st.step() ? st.integer(0) : -1;
  };
  EXPECT_EQ(count("SELECT COUNT(DISTINCT [Nombre Log]) FROM Tabla1"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]='log inicial'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log]='Concurso' AND Estacion='lu3cc'"), 1);
  EXPECT_EQ(FindDuplicateQso("Log inicial", "lu9zz", "lu1aa", "01/02/2024", "10:05", "40M", "ssb"), 5);
  // The next QSO gets the id after the highest ever given (9), not after the highest left (7).
  AddLogHeaderRow("Otro");
  EXPECT_EQ(Db().lastInsertId(), 10);
  EXPECT_EQ(count("SELECT n FROM Contados"), 1);
  // Done once: a second start finds nothing to do.
  EnsureSchemaUpToDate();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Tabla1"), 3);
}

// A 0-byte file (left by a copy that failed, or made by hand) is a new database, not an error.
TEST_F(DatabaseTest, AnEmptyFileGetsTheTables) {
  {
    QFile f(DatabasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EnsureSchemaUpToDate();
  EXPECT_EQ(Db().columns("Tabla1"), Tabla1Columns());
  EXPECT_EQ(Db().columns("Tabla3"), Tabla3Columns());
  AddLogHeaderRow("Log inicial");
  CloseDb();
  EXPECT_TRUE(Db().hasTable("Tabla2"));
}

TEST_F(DatabaseTest, UnreadableFileMakesUpgradeReturnQuietly) {
  QFile f(DatabasePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is not a database at all, not even close............................................");
  f.close();
  UpgradeSchema();
  EXPECT_THROW(EnsureSchemaUpToDate(), DbError);
}

TEST_F(DatabaseTest, MissingColumnIsError3265) {
  makeOldFile(true, 1);
  try {
    Db().prepare("SELECT SOTA FROM Tabla1");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kErrMissingColumn);
  }
  Statement st = Db().prepare("SELECT * FROM Tabla1");
  ASSERT_TRUE(st.step());
  try {
    st.text(QStringLiteral("SOTA"));
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kErrMissingColumn);
  }
  EXPECT_EQ(st.text(QStringLiteral("suGrid")), QString());  // names match ignoring case; null reads as ""
}

TEST_F(DatabaseTest, ValuesWithApostrophesAreStoredAndFoundUnchanged) {
  const QString name = QStringLiteral("O'Higgins, (Field Day)");
  const int64_t id = AddLogHeaderRow(name);
  Statement st = Db().prepare("SELECT id, Modo FROM Tabla1 WHERE [Nombre Log]=?");
  st.bind(1, name);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), id);
  EXPECT_TRUE(st.isNull(1));
  // A LogHeaderRow is never a contact.
  Statement c = Db().prepare("SELECT count(*) FROM Tabla1 WHERE [Modo]<>''");
  ASSERT_TRUE(c.step());
  EXPECT_EQ(c.integer(0), 0);
}

// Texts bound for bulk writes share one buffer per statement: every row must arrive exact,
// whatever the lengths and characters of the row before it, and a null text is stored empty.
TEST_F(DatabaseTest, BulkBoundTextsArriveExactRowAfterRow) {
  Db().exec("CREATE TABLE t (a TEXT, b TEXT, c TEXT)");
  const QStringList pieces = {QStringLiteral("A"), QStringLiteral("ñ"), QStringLiteral("Ω"),
                              QString::fromUcs4(U"\U0001F4E1"), QStringLiteral(" "), QStringLiteral("'")};
  std::vector<std::array<QString, 3>> rows;
  for (int n = 0; n < 240; ++n) {
    std::array<QString, 3> r;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < (n * (k + 3)) % 97; ++j) r[k] += pieces[(n + j + k) % pieces.size()];
    if (n % 7 == 0) r[1] = QString();  // null
    rows.push_back(r);
  }
  {
    std::optional<Statement> st(Db().prepare("INSERT INTO t VALUES (?,?,?)"));
    Transaction tx(Db());
    for (size_t i = 0; i < rows.size(); ++i) {
      st->reset();
      st->bindTexts(1, {rows[i][0], rows[i][1], rows[i][2]});
      if (i == rows.size() / 2) {  // moved between binding and running: the texts go with it
        Statement moved = std::move(*st);
        st.reset();
        moved.run();
        st.emplace(std::move(moved));
      } else {
        st->run();
      }
    }
    tx.commit();
  }
  Statement read = Db().prepare("SELECT a, b, c, b IS NULL FROM t ORDER BY rowid");
  for (const auto& r : rows) {
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.text(0), r[0]);
    EXPECT_EQ(read.text(1), r[1].isNull() ? QString("") : r[1]);
    EXPECT_EQ(read.text(2), r[2]);
    EXPECT_EQ(read.integer(3), 0);
  }
  EXPECT_FALSE(read.step());
}

// A text cut inside a surrogate pair (a remark cut to its length) spoils only itself.
TEST_F(DatabaseTest, BulkBoundTextCutInsideAPairLeavesTheNextTextWhole) {
  Db().exec("CREATE TABLE t (a TEXT, b TEXT)");
  const QString pair = QString::fromUcs4(U"\U0001F4E1");
  Statement st = Db().prepare("INSERT INTO t VALUES (?,?)");
  for (const QString& cut : {QString("ab") + pair[0], QString(pair[1]) + "ab", QString(pair[0])}) {
    st.reset();
    st.bindTexts(1, {cut, QStringLiteral("LU1ABC")});
    st.run();
  }
  Statement read = Db().prepare("SELECT b FROM t");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.text(0), "LU1ABC");
  }
}

TEST_F(DatabaseTest, LikeIgnoresCaseOfAccentedLettersAndEscapesLiterals) {
  Db().exec(QString::fromUtf8(
      "INSERT INTO Tabla1(Modo,Obs) VALUES('CW','Feliz año nuevo'),('CW','100% ok'),('CW','100x ok'),"
      "('CW','a_b'),('CW','axb'),('CW','c:\\dir')"));
  struct Case { QString pattern; int count; };
  const Case cases[] = {
      {QString::fromUtf8("*AÑO*"), 1}, {"100%*", 1}, {"100?*", 2}, {"a_b", 1}, {"a?b", 2}, {"c:\\dir", 1}, {"*", 6},
  };
  for (const auto& c : cases) {
    Statement st = Db().prepare("SELECT count(*) FROM Tabla1 WHERE Obs LIKE ? ESCAPE '\\'");
    st.bind(1, LikePattern(c.pattern));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), c.count) << c.pattern.toStdString();
  }
}

TEST_F(DatabaseTest, DateKeyOrdersByDateNotByDay) {
  Db().exec("INSERT INTO Tabla1(Modo,Fecha,Hora) VALUES('CW','31/01/2020','10:00'),('CW','01/02/2020','09:00'),"
            "('CW','15/12/2019','23:00')");
  Statement st = Db().prepare(QStringLiteral("SELECT Fecha FROM Tabla1 ORDER BY %1 DESC, Hora DESC").arg(DateKeySql()));
  QStringList order;
  while (st.step()) order << st.text(0);
  EXPECT_EQ(order, (QStringList{"01/02/2020", "31/01/2020", "15/12/2019"}));
}

// Day, month and year are read between their separators, so older short forms sort by their date.
TEST_F(DatabaseTest, DateKeyReadsDayMonthYearBySeparators) {
  struct Case { const char* fecha; const char* key; };
  const Case cases[] = {
      {"05/07/2024", "20240705"}, {"5/7/2024", "20240705"}, {"5/07/2024", "20240705"}, {"31/12/1999", "19991231"},
      {"1-2-2023", "20230201"},   {"1.2.2023", "20230201"}, {"1 2 2023", "20230201"}, {" 5/7/2024 ", "20240705"},
      {"", "00000000"},           {"fecha rota", "00000000"},
  };
  for (const Case& c : cases) {
    Statement st = Db().prepare(QStringLiteral("SELECT ") + DateKeySql(QStringLiteral("f")) +
                                QStringLiteral(" FROM (SELECT ? AS f)"));
    st.bind(1, c.fecha);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QString(c.key)) << c.fecha;
  }
  // A file made before keeps working: its index on the old key gives way to the new one.
  Db().exec("CREATE INDEX ix_tabla1_log_date ON Tabla1([Nombre Log], [Fecha]);"
            "DROP INDEX ix_tabla1_log_day; CREATE INDEX ix_tabla1_log_day ON Tabla1([Nombre Log], [Fecha])");
  EnsureSchemaUpToDate();
  EXPECT_FALSE(Db().prepare("SELECT 1 FROM sqlite_master WHERE name='ix_tabla1_log_date'").step());
  Statement day = Db().prepare("SELECT sql FROM sqlite_master WHERE name='ix_tabla1_log_day'");
  ASSERT_TRUE(day.step());
  EXPECT_TRUE(day.text(0).contains(DateKeySql()));
}

// Every form a time is stored in gives the seconds of its day, so "20:25" and "20:25:00" are one
// time: all minutes of a day in each form, and the odd forms by hand.
TEST_F(DatabaseTest, TimeKeyReadsEveryStoredFormAsSecondsOfTheDay) {
  Statement key = Db().prepare(QStringLiteral("SELECT ") + TimeKeySql(QStringLiteral("h")) +
                               QStringLiteral(", typeof(") + TimeKeySql(QStringLiteral("h")) +
                               QStringLiteral(") FROM (SELECT ? AS h)"));
  const auto keyOf = [&](const QVariant& hora) {
    key.reset();
    if (hora.isNull()) key.bindNull(1);
    else key.bind(1, hora.toString());
    EXPECT_TRUE(key.step());
    EXPECT_EQ(key.text(1), QStringLiteral("integer")) << hora.toString().toStdString();
    return key.integer(0);
  };
  for (int h = 0; h < 24; ++h)
    for (int m = 0; m < 60; ++m) {
      const int64_t minute = h * 3600 + m * 60;
      const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
      const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
      const QStringList forms = {hh + u':' + mm, hh + u':' + mm + QStringLiteral(":00"),
                                 QString::number(h) + u':' + mm, u' ' + hh + u':' + mm + u' '};
      for (const QString& form : forms) ASSERT_EQ(keyOf(form), minute) << form.toStdString();
      ASSERT_EQ(keyOf(hh + u':' + mm + QStringLiteral(":59")), minute + 59);
    }
  struct Case { QVariant hora; int64_t key; };
  const Case cases[] = {
      {QStringLiteral("1:2:3"), 3723}, {QStringLiteral("20:25:00.5"), 73500}, {QStringLiteral(""), -1},
      {QStringLiteral("sin hora"), -1}, {QStringLiteral("2025"), -1}, {QVariant(), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(keyOf(c.hora), c.key) << c.hora.toString().toStdString();
}

// A file whose day index ordered times as text gets the index of today's keys, and pages still come
// from the index (no sort of the whole book).
TEST_F(DatabaseTest, DayIndexOfAnOlderFileIsMadeAgainWithTheTimeKey) {
  Db().exec(QStringLiteral("DROP INDEX ix_tabla1_log_day; CREATE INDEX ix_tabla1_log_day ON Tabla1([Nombre Log], %1, "
                           "[Hora]) WHERE [Modo]<>''")
                .arg(DateKeySql()));
  EnsureSchemaUpToDate();
  Statement day = Db().prepare("SELECT sql FROM sqlite_master WHERE name='ix_tabla1_log_day'");
  ASSERT_TRUE(day.step());
  EXPECT_TRUE(day.text(0).contains(DateKeySql()));
  EXPECT_TRUE(day.text(0).contains(TimeKeySql()));
  Statement plan = Db().prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM Tabla1 WHERE [Nombre Log]=? AND "
                                               "[Modo]<>'' ORDER BY %1 DESC, %2 DESC, id DESC LIMIT 20 OFFSET 40")
                                    .arg(DateKeySql(), TimeKeySql()));
  plan.bind(1, QStringLiteral("Log"));
  QString steps;
  while (plan.step()) steps += plan.text(3) + u'\n';
  EXPECT_TRUE(steps.contains(QStringLiteral("ix_tabla1_log_day"))) << steps.toStdString();
  EXPECT_FALSE(steps.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  {
    Transaction t(Db());
    AddLogHeaderRow("A");
  }
  {
    Transaction t(Db());
    AddLogHeaderRow("B");
    t.commit();
  }
  Statement st = Db().prepare("SELECT group_concat([Nombre Log]) FROM Tabla1");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "B");
}

}  // namespace
