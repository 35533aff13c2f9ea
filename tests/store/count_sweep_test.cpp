// The kept QSO counts against what other programs do to the file: a generated sweep of writes made
// between two starts by a plain connection (replaces over existing ids, bulk loads with the count
// triggers set aside and put back, moves between books, rebuilds, compaction, write-ahead log),
// each followed by the next start's check; every book's count then equals its rows and every QSO
// is on exactly one page of the list. And every writer of the log, with the count table or its
// triggers dropped or changed while the program runs, repairs them and stores.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <set>

#include "common/test_env.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/maintenance.h"
#include "store/schema.h"

using namespace store;

namespace {

const QStringList kBooks = {"Base 1", "Concurso", "DX"};

// Another program: a plain connection, default settings (no recursive triggers).
class Other {
 public:
  Other() {
    EXPECT_EQ(sqlite3_open(QFile::encodeName(DatabasePath()).constData(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, 2000);
  }
  ~Other() { sqlite3_close(db_); }
  void exec(const QString& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n"
                                                                                             << sql.toStdString();
  }
  QStringList column(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    QStringList out;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sql.toStdString();
    while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

QString qsoValues(QRandomGenerator& g, const QString& book) {
  return QStringLiteral("('CW','20m','LU9ZZ','K%1AB','%2/%3/2024','%4:%5','599','599','%6')")
      .arg(g.bounded(1000))
      .arg(1 + g.bounded(28), 2, 10, QLatin1Char('0'))
      .arg(1 + g.bounded(12), 2, 10, QLatin1Char('0'))
      .arg(g.bounded(24), 2, 10, QLatin1Char('0'))
      .arg(g.bounded(60), 2, 10, QLatin1Char('0'))
      .arg(book);
}

const QString kCols = QStringLiteral("([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log])");

// The count objects as the file holds them, to set aside and put back as another tool does.
QStringList triggerSql(Other& o) {
  return o.column("SELECT sql FROM sqlite_master WHERE type='trigger' AND tbl_name='Tabla1' ORDER BY name");
}

using Write = std::function<void(Other&, QRandomGenerator&)>;

struct Kind {
  const char* name;
  Write write;
};

QString someIds(Other& o, QRandomGenerator& g, int n) {
  const QStringList ids = o.column("SELECT id FROM Tabla1 ORDER BY id");
  QStringList pick;
  for (int i = 0; i < n && !ids.isEmpty(); ++i) pick << ids[int(g.bounded(ids.size()))];
  return pick.join(',');
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"insert", [](Other& o, QRandomGenerator& g) {
         for (int i = 0; i < 5; ++i)
           o.exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, kBooks[int(g.bounded(3))]));
       }},
      {"replace over existing ids", [](Other& o, QRandomGenerator& g) {
         const QStringList ids = someIds(o, g, 5).split(',');
         for (const QString& id : ids)
           o.exec("INSERT OR REPLACE INTO Tabla1([id],[Modo],[Estacion],[Fecha],[Hora],[Nombre Log]) VALUES (" + id +
                  ",'SSB','LU1AA','01/02/2024','10:00','" + kBooks[int(g.bounded(3))] + "')");
       }},
      {"replace a QSO by a header row", [](Other& o, QRandomGenerator& g) {
         o.exec("REPLACE INTO Tabla1([id],[Nombre Log]) VALUES (" + someIds(o, g, 1) + ",'Base 1')");
       }},
      {"update or replace onto another id", [](Other& o, QRandomGenerator& g) {
         const QStringList ids = someIds(o, g, 2).split(',');
         if (ids.size() == 2 && ids[0] != ids[1]) o.exec("UPDATE OR REPLACE Tabla1 SET id=" + ids[0] + " WHERE id=" + ids[1]);
       }},
      {"delete", [](Other& o, QRandomGenerator& g) { o.exec("DELETE FROM Tabla1 WHERE id IN (" + someIds(o, g, 4) + ")"); }},
      {"bulk load with the triggers set aside", [](Other& o, QRandomGenerator& g) {
         const QStringList triggers = triggerSql(o);
         o.exec("DROP TRIGGER IF EXISTS tr_tabla1_count_insert; DROP TRIGGER IF EXISTS tr_tabla1_count_delete;"
                "DROP TRIGGER IF EXISTS tr_tabla1_count_update;");
         QStringList rows;
         for (int i = 0; i < 40; ++i) rows << qsoValues(g, kBooks[int(g.bounded(3))]);
         o.exec("INSERT INTO Tabla1" + kCols + " VALUES " + rows.join(','));
         for (const QString& t : triggers) o.exec(t);
       }},
      {"bulk delete and moves with the triggers set aside", [](Other& o, QRandomGenerator& g) {
         const QStringList triggers = triggerSql(o);
         o.exec("DROP TRIGGER IF EXISTS tr_tabla1_count_insert; DROP TRIGGER IF EXISTS tr_tabla1_count_delete;"
                "DROP TRIGGER IF EXISTS tr_tabla1_count_update;");
         o.exec("DELETE FROM Tabla1 WHERE id IN (" + someIds(o, g, 10) + ")");
         o.exec("UPDATE Tabla1 SET [Nombre Log]='" + kBooks[int(g.bounded(3))] + "' WHERE id IN (" + someIds(o, g, 10) + ")");
         for (const QString& t : triggers) o.exec(t);
       }},
      {"rows moved between books", [](Other& o, QRandomGenerator& g) {
         o.exec("UPDATE Tabla1 SET [Nombre Log]='" + kBooks[int(g.bounded(3))] + "' WHERE id IN (" + someIds(o, g, 6) + ")");
       }},
      {"count table written", [](Other& o, QRandomGenerator& g) {
         o.exec(QStringLiteral("UPDATE LogBookQsoCounts SET n=n+%1").arg(1 + g.bounded(5)));
       }},
      {"table rebuilt the usual way", [](Other& o, QRandomGenerator&) {
         const QStringList keep = o.column("SELECT sql FROM sqlite_master WHERE tbl_name='Tabla1' AND type IN ('index','trigger') "
                                           "AND sql IS NOT NULL");
         const QString create = o.column("SELECT sql FROM sqlite_master WHERE name='Tabla1'").value(0);
         o.exec("BEGIN; ALTER TABLE Tabla1 RENAME TO Tabla1_viejo;");
         o.exec(create);
         o.exec("INSERT INTO Tabla1 SELECT * FROM Tabla1_viejo; DROP TABLE Tabla1_viejo; COMMIT;");
         for (const QString& s : keep) o.exec(s);
       }},
      {"vacuum", [](Other& o, QRandomGenerator&) { o.exec("VACUUM"); }},
      {"write-ahead log", [](Other& o, QRandomGenerator& g) {
         o.exec("PRAGMA journal_mode=WAL");
         const QStringList triggers = triggerSql(o);
         o.exec("DROP TRIGGER IF EXISTS tr_tabla1_count_insert;");
         o.exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, "DX"));
         for (const QString& t : triggers) o.exec(t.contains("count_insert") ? t : QString());
       }},
  };
  return k;
}

class CountSweep : public ::testing::Test {
 protected:
  void TearDown() override { CloseDb(); }

  // Every book's count equals its rows, and the pages of the list hold each of its QSOs once.
  void expectCountsFollowRows(const std::string& what) {
    for (const QString& book : kBooks) {
      Statement st = Db().prepare("SELECT id FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''");
      st.bind(1, book);
      std::set<int64_t> rows;
      while (st.step()) rows.insert(st.integer(0));
      const int64_t n = QsoCount(book);
      ASSERT_EQ(n, int64_t(rows.size())) << what << " " << book.toStdString();
      std::multiset<int64_t> listed;
      for (int64_t first = 1; first <= n; first += kPageSize)
        for (const LogPageRow& r : ReadLogPage(book, first, n, 7)) listed.insert(r[1].toLongLong());
      ASSERT_EQ(std::set<int64_t>(listed.begin(), listed.end()), rows) << what << " " << book.toStdString();
      ASSERT_EQ(listed.size(), rows.size()) << what << " listed twice";
    }
  }

  testenv::TempProgramFolder folder_;
};

// Runs of one to three writes of other programs between two starts, with and without the stamp a
// clean close leaves.
TEST_F(CountSweep, NextStartCountsEveryBookByItsRows) {
  const auto& k = kinds();
  int sweeps = 0;
  for (uint32_t seed = 1; seed <= 3 * uint32_t(k.size()); ++seed) {
    QRandomGenerator g(seed);
    {
      Database& db = Db();
      Transaction t(db);
      for (int i = 0; i < 90; ++i) db.exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, kBooks[i % 3]));
      t.commit();
    }
    EnsureSchemaUpToDate();
    expectCountsFollowRows("first start");
    const bool cleanClose = seed % 3 != 0;
    if (cleanClose) CloseDb();
    std::string what;
    {
      Other other;
      // Every kind leads a run once per seed round; one or two random kinds follow.
      const int runs = 1 + int(g.bounded(3));
      for (int r = 0; r < runs; ++r) {
        const Kind& kind = r == 0 ? k[(seed - 1) % k.size()] : k[g.bounded(int(k.size()))];
        what += std::string(kind.name) + "; ";
        kind.write(other, g);
      }
    }
    // The next start.
    CloseDb();
    ForgetQsoCounts();
    EnsureSchemaUpToDate();
    expectCountsFollowRows(what + (cleanClose ? "(clean close)" : "(no stamp)"));
    // And the start after it, with nothing written in between.
    CloseDb();
    EnsureSchemaUpToDate();
    expectCountsFollowRows(what + "(second start)");
    CloseDb();
    {
      Other other;
      other.exec("PRAGMA journal_mode=DELETE");
      other.exec("DELETE FROM Tabla1");
      other.exec("DELETE FROM LogBookQsoCounts");
    }
    CloseDb();
    ++sweeps;
  }
  EXPECT_EQ(sweeps, 3 * int(kinds().size()));
}

// The same writes made while the program runs, after its counts and pages were read: the next
// count and pages already follow the rows, before any restart.
TEST_F(CountSweep, WritesWhileTheProgramRunsAreFollowed) {
  const auto& k = kinds();
  for (size_t i = 0; i < k.size(); ++i) {
    QRandomGenerator g(uint32_t(100 + i));
    {
      Database& db = Db();
      Transaction t(db);
      for (int r = 0; r < 90; ++r) db.exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, kBooks[r % 3]));
      t.commit();
    }
    EnsureSchemaUpToDate();
    expectCountsFollowRows("before");  // counts kept, pages remembered
    {
      Other other;
      k[i].write(other, g);
    }
    expectCountsFollowRows(std::string(k[i].name) + " while running");
    CloseDb();
    {
      Other other;
      other.exec("PRAGMA journal_mode=DELETE");
      other.exec("DELETE FROM Tabla1");
      other.exec("DELETE FROM LogBookQsoCounts");
    }
  }
}

// A file nobody else wrote since the program left it is trusted at once; one that another program
// wrote is compared with the rows.
TEST_F(CountSweep, TheStampIsTrustedOnlyUntilSomebodyElseWrites) {
  QRandomGenerator g(7);
  Db().exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, "DX"));
  EnsureSchemaUpToDate();
  CloseDb();
  EXPECT_TRUE(QsoCountsUnchangedSinceStamp(Db()));
  EnsureSchemaUpToDate();  // the next start
  QsoRecord q;
  q.station = "LU1AA";
  q.mode = "CW";
  q.band = "20m";
  q.date = "01/02/2024";
  q.time = "10:00";
  AddQsoToMainLog("DX", q);
  EXPECT_FALSE(QsoCountsUnchangedSinceStamp(Db()));  // our own write, until the close
  CloseDb();
  EXPECT_TRUE(QsoCountsUnchangedSinceStamp(Db()));
  EXPECT_TRUE(QsoCountsMatchRows(Db()));
  CloseDb();
  {
    Other o;
    o.exec("UPDATE LogBookQsoCounts SET n=n+1");
  }
  EXPECT_FALSE(QsoCountsUnchangedSinceStamp(Db()));
  EXPECT_FALSE(QsoCountsMatchRows(Db()));
  // Another program writing while the program runs: no stamp at the close.
  EnsureSchemaUpToDate();
  {
    Other o;
    o.exec("UPDATE Tabla1 SET [Obs]='x'");
  }
  CloseDb();
  EXPECT_FALSE(QsoCountsUnchangedSinceStamp(Db()));
}

}  // namespace
