// A log the start-up check could not bring up to date (held by another program and the question
// answered "Cancelar", or on a read-only disk) has no day index. The main window then does no idle
// work on it, its pages are read the plain way and are right; and on any file one idle turn's
// work stays within its bound. Work is counted in SQLite's steps, never timed.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <optional>

#include "common/small_disk.h"
#include "dialogs/log_book_chooser.h"
#include "dialogs/log_books.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "main_window_fixture.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "search_export/search_window.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/qso_counts.h"
#include "store/schema.h"
#include "store/step_budget.h"

namespace main_window {
namespace {

const QString kBook = QStringLiteral("Log A");

// `n` rows: nine in ten QSOs of the book, the rest of another book; dates over nine years in the
// stored forms "dd/mm/yyyy" and "d/m/yyyy", times with and without seconds, many ties.
void FillLog(store::Database& db, int n) {
  store::Statement st = db.prepare(QStringLiteral(
      "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM k WHERE i<?1-1) "
      "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log],[Frecuencia]) "
      "SELECT 'SSB','40m','LU1AAA','C'||i,"
      "  CASE WHEN i%7=0 THEN printf('%d/%d/%d',1+i%28,1+(i/28)%12,2015+i%9)"
      "       ELSE printf('%02d/%02d/%04d',1+i%28,1+(i/28)%12,2015+i%9) END,"
      "  CASE WHEN i%3=0 THEN printf('%02d:%02d',(i*7)%24,(i*13)%60) ELSE printf('%02d:%02d:00',(i*7)%24,(i*13)%60) END,"
      "  '59','59', CASE WHEN i%10=9 THEN 'Log B' ELSE ?2 END, '7.100' FROM k"));
  st.bind(1, n).bind(2, kBook).run();
}

// The ids of the page from `first` by the plain query: every page must match it.
std::vector<int64_t> PlainPage(int64_t first, const QString& book = kBook) {
  store::Statement st = store::Db().prepare(
      QStringLiteral("SELECT id FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY ") + store::DateKeySql() +
      QStringLiteral(" DESC, ") + store::TimeKeySql() + QStringLiteral(" DESC, id DESC LIMIT 20 OFFSET ?"));
  st.bind(1, book).bind(2, first - 1);
  std::vector<int64_t> ids;
  while (st.step()) ids.push_back(st.integer(0));
  return ids;
}

std::vector<int64_t> Listed(Form1& f) {
  std::vector<int64_t> ids;
  for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i) ids.push_back(f.ListView2->topLevelItem(i)->text(1).toLongLong());
  return ids;
}

class OldLog : public mwtest::MainWindowTest {
 protected:
  // A file of `rows` rows whose day index is gone, as an older program left it.
  static void MakeLogWithoutDayIndex(int rows) {
    FillLog(store::Db(), rows);
    store::Db().exec(QStringLiteral("DROP INDEX ix_tabla1_log_day"));
    ASSERT_FALSE(store::HasDayIndex(store::Db()));
    store::CloseDb();
  }

  static void WriteConfig() {
    store::Settings s;
    s.estacion = QStringLiteral("LU9ZZZ");
    s.logenUso = kBook;
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
  }

  // The load step and the deferred start, as the program runs them: page 1 shown.
  Form1& Start() {
    Form1& f = platform::SingleForm<Form1>();
    f.Timer1->stop();
    f.Timer2->stop();
    f.Timer2_Timer();
    return f;
  }

  // The main window's idle turns after the start; returns the SQLite steps they ran.
  static int64_t IdleSteps() {
    store::StepBudget counted(store::Db(), 0);
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    return counted.used();
  }

  // Every page command of the window over the book, each page against the plain query.
  static void ExpectPagesRight(Form1& f, const std::string& how) {
    const State& s = MainState();
    const int64_t n = store::CountLogQsos(kBook);
    ASSERT_EQ(s.LogQsoCount, n) << how;
    const auto shown = [&](const char* what) {
      ASSERT_EQ(Listed(f), PlainPage(s.LogPageFirstRow)) << how << ", " << what << ", page " << s.LogPageNumber;
    };
    shown("start");
    f.mas_Click();
    shown("Siguiente");
    f.ultima_Click();
    shown("Ultima");
    ASSERT_EQ(f.ListView2->topLevelItemCount(), int(n - (s.LogPageCount - 1) * store::kPageSize)) << how;
    f.menos_Click();
    shown("Anterior");
    for (int64_t page : {s.LogPageCount / 2, s.LogPageCount / 2 + 1, int64_t(3), s.LogPageCount - 1}) {
      f.Text3->setText(QString::number(page));
      f.Command8_Click();
      ASSERT_EQ(s.LogPageNumber, page) << how;
      shown("Ir");
    }
    f.anterior_Click();
    shown("Primera");
  }
};

// However the check was kept from making the index, the window idles after the start: its idle
// turns run (next to) no SQLite steps, where finding a single remembered row without the index
// sorts the whole book; a turn asked directly does nothing and says so. Every page is right.
TEST_F(OldLog, WithoutTheDayIndexTheWindowIdlesAndPagesAreRight) {
  constexpr int kRows = 3000;
  struct Way {
    const char* name;
    // Keeps the start-up check from making the index; returns what undoes that after the start.
    std::function<std::optional<std::function<void()>>()> hold;
  };
  std::unique_ptr<testenv::SmallDisk> disk;
  std::unique_ptr<store::Database> other;
  const std::vector<Way> ways = {
      {"held by another program, \"Cancelar\"",
       [&]() -> std::optional<std::function<void()>> {
         other = std::make_unique<store::Database>(store::DatabasePath());
         other->exec(QStringLiteral("BEGIN IMMEDIATE"));  // its write lock: the file can be read, not written
         dialogs.queueMsgAnswer(platform::vbCancel);
         return [&] { other.reset(); };
       }},
      {"an older form of the index, held by another program",
       [&]() -> std::optional<std::function<void()>> {
         other = std::make_unique<store::Database>(store::DatabasePath());
         other->exec(QStringLiteral("CREATE INDEX ix_tabla1_log_day ON Tabla1([Nombre Log], [Fecha], [Hora])"));
         other->exec(QStringLiteral("BEGIN IMMEDIATE"));
         dialogs.queueMsgAnswer(platform::vbCancel);
         return [&] { other.reset(); };
       }},
      {"on a read-only disk",
       [&]() -> std::optional<std::function<void()>> {
         disk = std::make_unique<testenv::SmallDisk>(16 * 1024);
         if (!disk->mounted()) return std::nullopt;
         const QString from = store::DatabasePath();
         platform::SetProgramFolder(disk->path());
         if (!QFile::copy(from, store::DatabasePath())) return std::nullopt;
         WriteConfig();
         if (::mount(nullptr, QFile::encodeName(disk->path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
           return std::nullopt;
         return [] {};
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TearDown();
    SetUp();
    platform::SetProgramFolder(folder.path() + QStringLiteral("/") + QString::number(&way - ways.data()));
    WriteConfig();
    MakeLogWithoutDayIndex(kRows);
    const std::optional<std::function<void()>> release = way.hold();
    if (!release) {
      std::printf("[ SKIPPED  ] %s: no read-only disk can be mounted here\n", way.name);
      continue;
    }
    Form1& f = Start();
    (*release)();
    ASSERT_FALSE(store::HasDayIndex(store::Db())) << "the check was to fail";
    ASSERT_EQ(MainState().LogQsoCount, kRows - kRows / 10);

    // A few reads of the schema at the most; one remembered row found without the index would
    // be hundreds of thousands of steps.
    EXPECT_LT(IdleSteps(), 500);
    int64_t steps = -1;
    EXPECT_TRUE(store::FindLogPageEdges(kBook, MainState().LogQsoCount, store::kIdleEdgeRows, 7, store::kIdleTurnSteps,
                                        &steps));
    EXPECT_LT(steps, 500);
    ExpectPagesRight(f, way.name);
    // A page loaded again schedules the idle turns again: they stay idle.
    EXPECT_LT(IdleSteps(), 500);
    platform::ResetAllForms();
    store::CloseDb();
    if (disk) {
      ::mount(nullptr, QFile::encodeName(disk->path()).constData(), nullptr, MS_REMOUNT, nullptr);
      disk.reset();
    }
  }
}

// The same file started when nothing keeps the check from making the index: the idle turns find
// their rows again (and, as the control of the count above, run their steps).
TEST_F(OldLog, TheIndexMadeAgainBringsTheIdleWorkBack) {
  WriteConfig();
  MakeLogWithoutDayIndex(3000);
  Form1& f = Start();
  ASSERT_TRUE(store::HasDayIndex(store::Db()));
  EXPECT_GT(IdleSteps(), 5000);
  ExpectPagesRight(f, "with the index");
}

// Another program loads QSOs past the count triggers while the window runs. The count of the next
// page, compared on a thread of its own (a bound too small for the window's thread), is the kept
// one for a moment; once the comparison ends the window reads the page again: the caption says
// the book's rows and every page command lists them.
TEST_F(OldLog, ACountComparedOnItsOwnThreadIsPutRightInTheList) {
  WriteConfig();
  FillLog(store::Db(), 3000);
  Form1& f = Start();
  ASSERT_EQ(MainState().LogQsoCount, 2700);
  {
    store::Database other(store::DatabasePath());
    other.exec(QStringLiteral("DROP TRIGGER tr_tabla1_count_insert"));
    FillLog(other, 50);  // 45 of them in the book
    other.exec(QStringLiteral("CREATE TRIGGER tr_tabla1_count_insert AFTER INSERT ON Tabla1 "
                              "WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
                              "INSERT INTO LogBookQsoCounts([Nombre Log], n) VALUES (NEW.[Nombre Log], 1) "
                              "ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END"));
  }
  store::SetQsoCountCompareSteps(1);
  f.Command11_Click();
  for (int i = 0; store::QsoCountCheckPending() || MainState().LogQsoCount != 2745; ++i) {
    ASSERT_LT(i, 20000) << "the list was not read again";
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log A, con 2745 QSOs"));
  ExpectPagesRight(f, "after the comparison on its thread");
  store::SetQsoCountCompareSteps(0);
}

// Another program puts the kept counts of several books off past the triggers while the window
// runs (QSOs past a count too low cannot be paged to), and the operator switches book in "Abrir
// Log" before the comparison of the one shown ends: while it runs, or while it waits its turn
// after another's; in generated orders, and back to the first. Once the comparisons end, every
// book switched to shows its rows in the caption and on its last page, and the search window
// opened over it as well.
TEST_F(OldLog, BooksSwitchedToWhileTheirCountsAreComparedAreAllPutRight) {
  const QStringList books = {kBook, QStringLiteral("Log B"), QStringLiteral("Log C"), QStringLiteral("Log D"),
                             QStringLiteral("Log E")};
  WriteConfig();
  FillLog(store::Db(), 3000);  // 2700 in Log A, 300 in Log B
  for (int b = 2; b < books.size(); ++b) mwtest::InsertManyQsos(books[b], 150 * b + 7);
  Form1& f = Start();
  ASSERT_EQ(MainState().LogQsoCount, 2700);
  const auto switchTo = [](const QString& book) {
    auto& chooser = platform::SingleForm<dialogs::Form3>();
    chooser.fill(dialogs::ListLogBooks());
    for (int r = 0; r < chooser.List1->count(); ++r)
      if (chooser.List1->item(r)->data(Qt::UserRole).toString() == book) chooser.List1->setCurrentRow(r);
    chooser.List1_DblClick();
  };
  const auto expectShownRight = [&](const QString& book, const std::string& how) {
    const State& s = MainState();
    const int64_t n = store::CountLogQsos(book);
    ASSERT_EQ(s.CurrentLogName, book) << how;
    ASSERT_EQ(f.Label6->text(), QStringLiteral("Log: %1, con %2 QSOs").arg(book).arg(n)) << how;
    f.ultima_Click();
    ASSERT_EQ(Listed(f), PlainPage(s.LogPageFirstRow, book)) << how << ", last page of " << book.toStdString();
    ASSERT_EQ(f.ListView2->topLevelItemCount(), int(n - (s.LogPageCount - 1) * store::kPageSize)) << how;
  };
  store::SetQsoCountCompareSteps(1);  // every comparison on its own thread
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    QRandomGenerator g(seed);
    const int used = 2 + int(seed % 4);
    {
      store::Database other(store::DatabasePath());
      for (int b = 0; b < used; ++b)
        other.exec(QStringLiteral("UPDATE LogBookQsoCounts SET n=n+%1 WHERE [Nombre Log]='%2'")
                       .arg((1 + int(g.bounded(30))) * (g.bounded(3) ? -1 : 1))
                       .arg(books[b]));
    }
    std::string order;
    QStringList shown;
    const int steps = 3 + int(g.bounded(5));
    for (int step = 0; step < steps; ++step) {
      QString book = books[int(g.bounded(used))];
      // The second book comes while the first one's comparison runs; the last goes back to the first.
      while (step == 1 && book == shown.last()) book = books[int(g.bounded(used))];
      if (step == steps - 1) book = shown.first();
      switchTo(book);
      order += book.toStdString() + ", ";
      if (!shown.contains(book)) shown << book;
      // Then nothing, or the window's turns for a moment: an answer taken, the next one waiting.
      for (int turn = int(g.bounded(step == 0 ? 1 : 4)) * 3; turn > 0; --turn) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
      }
    }
    const QString last = MainState().CurrentLogName;
    for (int i = 0; store::QsoCountCheckPending() || MainState().LogQsoCount != store::CountLogQsos(last); ++i) {
      ASSERT_LT(i, 20000) << "the list was not read again: " << order;
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    for (const QString& book : shown) {
      switchTo(book);
      expectShownRight(book, order);
    }
    // The search window over the book in use counts its rows too, and the list shown on its close.
    search_export::OpenSearchWindow();
    auto& search = platform::SingleForm<search_export::Form6>();
    EXPECT_EQ(search.Label6->text(), QString::number(store::CountLogQsos(shown.last()))) << order;
    search.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the next opening makes a new one
    expectShownRight(shown.last(), order + " after the search window");
  }
  store::SetQsoCountCompareSteps(0);
}

// One idle turn never runs more SQLite steps than its bound (give or take the count's grain), on a
// sweep of bounds and distances between remembered rows; the turns come to an end, also under a
// bound too small to find a single row, and every page is right afterwards.
TEST_F(OldLog, EachIdleTurnStaysWithinItsStepBound) {
  FillLog(store::Db(), 6000);
  const int64_t n = store::CountLogQsos(kBook);
  for (int64_t bound : {int64_t(300), int64_t(3000), int64_t(20000), store::kIdleTurnSteps}) {
    for (int64_t step : {int64_t(7), int64_t(100), int64_t(1000)}) {
      SCOPED_TRACE(testing::Message() << "bound " << bound << ", a row every " << step);
      store::ForgetLogPageEdges();
      store::ForgetQsoCounts();
      int turns = 0;
      for (bool done = false; !done; ++turns) {
        ASSERT_LT(turns, 5000);
        int64_t used = -1;
        done = store::FindLogPageEdges(kBook, n, store::kIdleEdgeRows, step, bound, &used);
        ASSERT_LE(used, bound + store::StepBudget::kTick) << "turn " << turns;
      }
      for (int64_t first = 1; first <= n; first += first < 60 || first > n - 60 ? 1 : 97) {
        std::vector<int64_t> got;
        for (const store::LogPageRow& r : store::ReadLogPage(kBook, first, n, step)) got.push_back(r[1].toLongLong());
        ASSERT_EQ(got, PlainPage(first)) << "first " << first;
      }
    }
  }
}

// Another program holding the file while an idle turn runs: the turn neither waits for it nor
// asks the operator, and what the program does next waits and asks as always.
TEST_F(OldLog, AnIdleTurnDoesNotAskAboutAnotherProgramsLock) {
  FillLog(store::Db(), 500);
  const int64_t n = store::CountLogQsos(kBook);
  store::Database other(store::DatabasePath());
  other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  int asked = 0;
  store::SetBusyQuestion([&](const QString&) {
    ++asked;
    return false;
  });
  try {
    store::ForgetLogPageEdges();
    while (!store::FindLogPageEdges(kBook, n, store::kIdleEdgeRows, 7)) {
    }
  } catch (const store::DbError& e) {
    EXPECT_EQ(e.number(), store::kErrBusy);
  }
  EXPECT_EQ(asked, 0);
  EXPECT_THROW(store::Db().prepare(QStringLiteral("SELECT count(*) FROM Tabla1")).step(), store::DbError);
  EXPECT_EQ(asked, 1);
  store::SetBusyQuestion(nullptr);
}

}  // namespace
}  // namespace main_window
