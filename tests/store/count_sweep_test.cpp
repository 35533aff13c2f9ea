// The kept QSO counts against what other programs do to the file: a generated sweep of writes made
// between two starts by a plain connection (replaces over existing ids, bulk loads with the count
// triggers set aside and put back, moves between books, rebuilds, compaction, write-ahead log),
// each followed by the next start's check; every book's count then equals its rows and every QSO
// is on exactly one page of the list; the same on a log the program cannot write (a read-only
// file, or one held by another program at the start). And every writer of the log, with the count
// table or its triggers dropped or changed while the program runs, repairs them and stores.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/mount.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <set>

#include "common/test_env.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/maintenance.h"
#include "store/qso_counts.h"
#include "platform/program_folder.h"
#include "store/schema.h"

using namespace store;

namespace {

const QStringList kBooks = {"Base 1", "Concurso", "DX"};

// Another program: a plain connection, default settings (no recursive triggers).
class Other {
 public:
  explicit Other(const QString& path = DatabasePath()) {
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db_), SQLITE_OK);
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

// Another program empties the log for the next kind of write (the program's connection closed).
void emptyTheLog() {
  Other other;
  other.exec("PRAGMA journal_mode=DELETE");
  other.exec("DELETE FROM Tabla1");
  other.exec("DELETE FROM LogBookQsoCounts");
}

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
  void expectCountsFollowRows(const std::string& what, const QStringList& books = kBooks) {
    for (const QString& book : books) {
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
    emptyTheLog();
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
    emptyTheLog();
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

namespace {

// A log the program cannot write: the folder seen through a read-only view of it (a bind mount),
// while another program writes the same file through the folder itself. Needs the right to mount.
class ReadOnlyView {
 public:
  explicit ReadOnlyView(const QString& folder) {
    const QByteArray from = QFile::encodeName(folder), to = QFile::encodeName(view_.path());
    mounted_ = view_.isValid() && ::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && ::mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount2(to.constData(), MNT_DETACH);
      mounted_ = false;
    }
  }
  ~ReadOnlyView() {
    if (mounted_) ::umount2(QFile::encodeName(view_.path()).constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  QString path() const { return view_.path(); }

 private:
  QTemporaryDir view_;
  bool mounted_ = false;
};

// Waits for the comparison handed to its own thread; true when it found the count given wrong.
bool WaitForCountCheck() {
  bool changed = false;
  for (int i = 0; !QsoCountCheckDone(&changed); ++i) {
    if (i > 20000) ADD_FAILURE() << "the comparison did not end";
    if (i > 20000) break;
    QThread::msleep(1);
  }
  return changed;
}

class UnwritableLog : public CountSweep {
 protected:
  testenv::ScriptedDialogs dialogs_;

  void TearDown() override {
    SetQsoCountCompareSteps(0);
    SetBusyQuestion(nullptr);
    CountSweep::TearDown();
  }

  // 90 QSOs over the books, the file started once (count table, triggers, stamp) and left.
  static void MakeLog(QRandomGenerator& g) {
    Database& db = Db();
    Transaction t(db);
    for (int i = 0; i < 90; ++i) db.exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, kBooks[i % 3]));
    t.commit();
    EnsureSchemaUpToDate();
    CloseDb();
  }

  // Another program's write while the program runs, followed by the next counts: compared on the
  // window's thread, or (with a bound too small for any) on their own thread, the count given
  // meanwhile put right once it ends.
  void writeAndFollow(const QString& file, const Kind& kind, QRandomGenerator& g, const std::string& what) {
    for (const bool onThread : {false, true}) {
      for (const QString& book : kBooks) QsoCount(book);  // counts read before the write
      {
        Other other(file);
        kind.write(other, g);
      }
      SetQsoCountCompareSteps(onThread ? 1 : 0);
      const std::string how = what + (onThread ? " (compared on its thread)" : "");
      for (const QString& book : kBooks) {
        const int64_t given = QsoCount(book);
        if (onThread) {
          const bool changed = WaitForCountCheck();
          Statement st = Db().prepare("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''");
          st.bind(1, book);
          ASSERT_TRUE(st.step());
          EXPECT_EQ(changed, given != st.integer(0)) << how << " " << book.toStdString();
        }
      }
      expectCountsFollowRows(how);
      SetQsoCountCompareSteps(0);
    }
  }
};

// The sweep of other programs' writes on a log the program cannot write (a read-only view of the
// folder): made before the start, and while the program runs. The counts cannot be stored: they
// are held in memory, and every book's count shown and paged by equals its rows.
TEST_F(UnwritableLog, ReadOnlyFileFollowsOtherProgramsWrites) {
  const auto& k = kinds();
  for (size_t i = 0; i < k.size(); ++i) {
    // A read-only connection cannot read a file another program keeps in write-ahead-log mode.
    if (QByteArray(k[i].name) == "write-ahead log") continue;
    QRandomGenerator g(uint32_t(300 + i));
    testenv::TempProgramFolder writable;
    MakeLog(g);
    const QString file = DatabasePath();
    {
      Other other(file);
      k[i].write(other, g);
    }
    ReadOnlyView view(writable.path());
    if (!view.mounted()) GTEST_SKIP() << "no read-only view of a folder can be mounted here";
    platform::SetProgramFolder(view.path());
    EnsureSchemaUpToDate();  // cannot store anything
    {
      Statement st = Db().prepare("SELECT count(*) FROM sqlite_master");
      ASSERT_TRUE(st.step());
      ASSERT_TRUE(sqlite3_db_readonly(Db().handle(), "main"));
    }
    expectCountsFollowRows(std::string(k[i].name) + " before the start");
    writeAndFollow(file, k[i], g, std::string(k[i].name) + " while running");
    CloseDb();
    platform::SetProgramFolder(writable.path());
  }
}

// Another program holds the file at the start and the question is answered "Cancelar": the check
// could not compare or store anything. The counts of another program's earlier writes, and of its
// writes while the program runs, follow the rows.
TEST_F(UnwritableLog, HeldAtTheStartAndCancelledFollowsOtherProgramsWrites) {
  const auto& k = kinds();
  for (size_t i = 0; i < k.size(); ++i) {
    QRandomGenerator g(uint32_t(400 + i));
    MakeLog(g);
    {
      Other other;
      k[i].write(other, g);
    }
    {
      Other holder;
      holder.exec("BEGIN IMMEDIATE");  // its write lock: the file can be read, not written
      int asked = 0;
      SetBusyQuestion([&](const QString&) {
        ++asked;
        return false;  // "Cancelar"
      });
      EnsureSchemaUpToDate();
      SetBusyQuestion(nullptr);
      holder.exec("ROLLBACK");
    }
    expectCountsFollowRows(std::string(k[i].name) + " before the start");
    writeAndFollow(DatabasePath(), k[i], g, std::string(k[i].name) + " while running");
    CloseDb();
    emptyTheLog();
    CloseDb();
  }
}

// A count compared on its own thread holds the file's read lock a moment: a QSO stored meanwhile
// is stored without asking the operator anything, and counted.
TEST_F(UnwritableLog, AStoreWhileACountIsComparedAsksNothing) {
  Db().exec("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM k WHERE i<2999) INSERT INTO Tabla1" + kCols +
            " SELECT 'CW','20m','LU9ZZ','K'||i||'AB',printf('%02d/%02d/2024',1+i%28,1+i%12),'10:00','599','599','DX' FROM k");
  EnsureSchemaUpToDate();
  int asked = 0;
  SetBusyQuestion([&](const QString&) {
    ++asked;
    return false;
  });
  SetQsoCountCompareSteps(1);
  for (int round = 0; round < 20; ++round) {
    {
      Other other;
      other.exec("UPDATE LogBookQsoCounts SET n=n+1");  // past the triggers
    }
    QsoCount("DX");  // compared on its thread from here
    QsoRecord q;
    q.station = "LU1AA";
    q.mode = "CW";
    q.band = "20m";
    q.date = "01/02/2024";
    q.time = "10:00";
    ASSERT_NO_THROW(AddQsoToMainLog("DX", q));
    ReportQsoCountChange("DX", 1);
    WaitForCountCheck();
  }
  EXPECT_EQ(asked, 0);
  SetQsoCountCompareSteps(0);
  expectCountsFollowRows("stored while compared");
}

}  // namespace

namespace {

// Comparisons on their own thread (a bound too small for any on the window's thread).
class CountsComparedOnTheirThread : public CountSweep {
 protected:
  void SetUp() override { SetQsoCountCompareSteps(1); }
  void TearDown() override {
    SetQsoCountCompareSteps(0);
    CountSweep::TearDown();
  }
};

// Another program puts the kept counts of several books off past the triggers; the books are then
// counted in generated orders, a book asked for before the comparison of the one before it ended
// (while it runs, or while it waits its turn after another's), and asked for again. No book's
// comparison is dropped for another's: once they all ended, every book's count is its rows and
// every one of its QSOs is on a page.
TEST_F(CountsComparedOnTheirThread, EveryBookCountedMeanwhileIsCompared) {
  const QStringList books = {"Base 1", "Concurso", "DX", "Libro 4", "Libro 5"};
  {
    Database& db = Db();
    QRandomGenerator g(11);
    Transaction t(db);
    for (int i = 0; i < 1000; ++i) db.exec("INSERT INTO Tabla1" + kCols + " VALUES " + qsoValues(g, books[i % books.size()]));
    t.commit();
  }
  EnsureSchemaUpToDate();
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    QRandomGenerator g(seed);
    const int used = 2 + int(seed % 4);
    {
      Other other;
      for (int b = 0; b < used; ++b) {
        // Off by 1 to 20 either way; one book in three of some rounds left right.
        const int off = seed % 3 == 0 && b == 2 ? 0 : (1 + int(g.bounded(20))) * (g.bounded(2) ? 1 : -1);
        other.exec(QStringLiteral("UPDATE LogBookQsoCounts SET n=n+%1 WHERE [Nombre Log]='%2'").arg(off).arg(books[b]));
      }
    }
    std::string order;
    QString last;
    QStringList counted;
    const int steps = 3 + int(g.bounded(8));
    for (int step = 0; step < steps; ++step) {
      QString book = books[int(g.bounded(used))];
      // The second book comes while the first one's comparison runs; the last goes back to the first.
      while (step == 1 && book == last) book = books[int(g.bounded(used))];
      if (step == steps - 1) book = books[0];
      QsoCount(book);
      if (!counted.contains(book)) counted << book;
      order += book.toStdString() + ", ";
      last = book;
      // Then nothing, or the window's turns for a moment: an answer taken, the next one waiting.
      for (int turn = int(g.bounded(step == 0 ? 1 : 4)) * 3; turn > 0; --turn) {
        QsoCountCheckDone(nullptr);
        QThread::msleep(1);
      }
    }
    for (int i = 0; QsoCountCheckPending(); ++i) {
      ASSERT_LT(i, 20000) << "the comparisons did not end: " << order;
      QsoCountCheckDone(nullptr);
      QThread::msleep(1);
    }
    expectCountsFollowRows(order, counted);
  }
}

}  // namespace
