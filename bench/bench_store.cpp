// Row operations and the start-up schema check against synthetic logs of 10,000 to 1,000,000 QSOs.
// A benchmark's first argument is the number of QSOs in the file (half of them in the book in use);
// a second argument of 1 puts that many QSOs in the book in use instead.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/program_folder.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/qso_counts.h"
#include "store/schema.h"
#include "support/log_generator.h"

namespace {

struct Candidate {
  QString myCall, station, date, time, band, mode;
};

// A program folder whose base0.mdb is the generated log of `count` QSOs (0: a new, empty file).
// `writable` gives a private copy that a benchmark may change.
// `inUse`: the count is the QSOs of the book in use rather than of the whole file.
bench::GeneratedLog useLog(int64_t count, bool writable, bool inUse = false) {
  store::CloseDb();
  const QString dir =
      QStringLiteral("/tmp/tolvaran-bench/folder_%1_%2_%3").arg(count).arg(writable ? "rw" : "ro").arg(int(inUse));
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  bench::GeneratedLog log;
  log.bookInUse = QStringLiteral("Log inicial");
  if (count == 0) return log;
  bench::LogOptions options;
  options.countIsBookInUse = inUse;
  log = bench::CachedLog(count, 1, options);
  const QString db = dir + QStringLiteral("/base0.mdb");
  if (writable) QFile::copy(log.path, db);
  else QFile::link(log.path, db);
  return log;
}

// Stored QSOs of the book in use, spread over the whole file.
std::vector<Candidate> sample(const QString& book, int n) {
  std::vector<Candidate> out;
  store::Statement st = store::Db().prepare(QStringLiteral(
      "SELECT MyCall, Estacion, Fecha, Hora, Banda, Modo FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
      "AND id % 37 = 0 LIMIT ?"));
  st.bind(1, book).bind(2, n);
  while (st.step()) out.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});
  return out;
}

// A new QSO with a stored station 30 minutes after a stored QSO: no duplicate, so every row of
// that station, band, mode and own call is looked at (the import's usual case).
void BM_FindDuplicateQso(benchmark::State& state) {
  const auto log = useLog(state.range(0), false, state.range(1) != 0);
  auto cands = sample(log.bookInUse, 1000);
  for (auto& c : cands) {
    const int minute = c.time.mid(0, 2).toInt() * 60 + c.time.mid(3, 2).toInt();
    const int later = (minute + 30) % 1440;
    c.time = QStringLiteral("%1:%2").arg(later / 60, 2, 10, QLatin1Char('0')).arg(later % 60, 2, 10, QLatin1Char('0'));
  }
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const Candidate& c = cands[i++ % cands.size()];
    const auto r = store::FindDuplicateQso(log.bookInUse, c.myCall, c.station, c.date, c.time, c.band, c.mode);
    found += r.has_value();
    benchmark::DoNotOptimize(r);
  }
  state.counters["dup_share"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_FindDuplicateQso)->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->Unit(benchmark::kMicrosecond);

void BM_FindStationGrid(benchmark::State& state) {
  const auto log = useLog(state.range(0), false, state.range(1) != 0);
  const auto cands = sample(log.bookInUse, 1000);
  size_t i = 0;
  for (auto _ : state) {
    const QString g = store::FindStationGrid(log.bookInUse, cands[i++ % cands.size()].station);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_FindStationGrid)->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->Unit(benchmark::kMicrosecond);

// One QSO typed in: the append, its province and the grid passed to earlier QSOs.
void BM_AddQsoToMainLog(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  std::vector<Candidate> cands;
  if (state.range(0) > 0) cands = sample(log.bookInUse, 1000);
  else cands.push_back({"LU1XYZ", "LU4DX", "01/03/2025", "10:00:00", "40m", "CW"});
  size_t i = 0;
  for (auto _ : state) {
    const Candidate& c = cands[i++ % cands.size()];
    store::QsoRecord q;
    q.station = c.station;
    q.band = c.band;
    q.mode = c.mode;
    q.reportSent = "599";
    q.reportReceived = "579";
    q.date = "12/12/2026";
    q.time = "10:00:00";
    q.myCall = c.myCall;
    q.op = "LU1XYZ";
    q.frequency = "7.025";
    q.myGrid = "GF05TJ";
    q.stationGrid = "FF78";
    benchmark::DoNotOptimize(store::AddQsoToMainLog(log.bookInUse, q));
  }
  store::CloseDb();
}
BENCHMARK(BM_AddQsoToMainLog)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Counting a book's QSOs (the count is kept in memory between loads; this is its first load).
void BM_CountLogQsos(benchmark::State& state) {
  const auto log = useLog(state.range(0), false);
  for (auto _ : state) benchmark::DoNotOptimize(store::CountLogQsos(log.bookInUse));
}
BENCHMARK(BM_CountLogQsos)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The start-up check, from opening the file on. One untimed check first: it takes the aftermath of
// useLog, which has just read the whole cached file (on a large log that alone made the first
// timed call half as long again, whatever the size of the file checked), and it upgrades a cached
// file made on other day-index keys, whose rebuild would otherwise be the first timed call and fix
// every repetition at one iteration.
// A private copy: the check makes the count table and its triggers in it, which the other
// benchmarks' shared file must not get.
void BM_EnsureSchemaUpToDate(benchmark::State& state) {
  useLog(state.range(0), true);
  store::CloseDb();
  store::EnsureSchemaUpToDate();
  for (auto _ : state) {
    store::CloseDb();
    store::EnsureSchemaUpToDate();
  }
  store::CloseDb();
}
BENCHMARK(BM_EnsureSchemaUpToDate)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The start-up check of a file another program wrote since the program last left it (one QSO's
// remarks changed by a plain connection before each start, untimed): the change counter no longer
// matches the stamp, so the kept counts are compared with the rows of every book. Against
// BM_EnsureSchemaUpToDate, the same check of a file nobody else wrote.
void BM_StartupAfterAnotherProgramWrote(benchmark::State& state) {
  useLog(state.range(0), true);
  store::CloseDb();
  store::EnsureSchemaUpToDate();
  const QByteArray path = QFile::encodeName(store::DatabasePath());
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store::CloseDb();
    sqlite3* other = nullptr;
    const QByteArray sql = "UPDATE Tabla1 SET [Obs]='otro programa " + QByteArray::number(++n) + "' WHERE id=1";
    if (sqlite3_open(path.constData(), &other) != SQLITE_OK ||
        sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("another program's write failed");
    sqlite3_close(other);
    state.ResumeTiming();
    store::EnsureSchemaUpToDate();
  }
  store::CloseDb();
}
BENCHMARK(BM_StartupAfterAnotherProgramWrote)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The window's wait for the first count of the book in use after another program's commit (one
// QSO's remarks changed by a plain connection, untimed, every other time with the kept count of
// the book put one off past the triggers): its kept count is compared with its rows within a bound
// on the window's thread, or on a thread of its own past it. The time is the window's wait; the
// counters: the share compared on the window's thread, the longest wait, and how long the thread
// took for its answer. Second argument 1: the same file without its day index, as an old log
// the start-up check could not bring up to date keeps it. Beside BM_CountLogQsos, the bare count.
void BM_CountAfterAnotherProgramWrote(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  store::CloseDb();
  store::EnsureSchemaUpToDate();
  if (state.range(1)) store::Db().exec(QStringLiteral("DROP INDEX ix_tabla1_log_day"));
  store::QsoCount(log.bookInUse);
  const QByteArray path = QFile::encodeName(store::DatabasePath());
  sqlite3* other = nullptr;
  if (sqlite3_open(path.constData(), &other) != SQLITE_OK) state.SkipWithError("another program cannot open the file");
  int64_t n = 0, onThread = 0;
  double longest = 0, threadSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QByteArray sql = n % 2 ? "UPDATE LogBookQsoCounts SET n=n+1 WHERE [Nombre Log]='Log inicial'"
                                 : "UPDATE Tabla1 SET [Obs]='otro programa " + QByteArray::number(n) + "' WHERE id=1";
    ++n;
    if (sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("another program's write failed");
    QElapsedTimer wait;
    state.ResumeTiming();
    wait.start();
    benchmark::DoNotOptimize(store::QsoCount(log.bookInUse));
    const double waited = double(wait.nsecsElapsed()) / 1e9;
    state.PauseTiming();
    longest = std::max(longest, waited);
    if (store::QsoCountCheckPending()) {
      ++onThread;
      while (!store::QsoCountCheckDone(nullptr)) QThread::usleep(200);
      threadSeconds += store::LastQsoCountCheckMs() / 1000.0;
    }
    state.ResumeTiming();
  }
  sqlite3_close(other);
  state.counters["here_share"] = 1.0 - double(onThread) / double(std::max<int64_t>(1, n));
  state.counters["longest_ms"] = longest * 1000.0;
  state.counters["thread_ms"] = onThread ? threadSeconds * 1000.0 / double(onThread) : 0.0;
  store::CloseDb();
}
BENCHMARK(BM_CountAfterAnotherProgramWrote)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Another program storing a QSO every 3 ms or so (each its own transaction, through the count
// triggers, every tenth one past them) while the window reads the count and page 1 of the book in use again
// and again: the time is one such reading; the counter, how many times the operator would have
// been asked about the other program's lock over all of them.
void BM_PagesBesideABusyWriter(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  store::CloseDb();
  store::EnsureSchemaUpToDate();
  int asked = 0;
  store::SetBusyQuestion([&](const QString&) {
    ++asked;
    return true;  // "Reintentar"
  });
  std::atomic<bool> stop{false};
  std::atomic<int64_t> written{0};
  const QByteArray path = QFile::encodeName(store::DatabasePath());
  std::thread writer([&] {
    sqlite3* other = nullptr;
    if (sqlite3_open(path.constData(), &other) != SQLITE_OK) return;
    sqlite3_busy_timeout(other, 5000);
    // Commits that do not wait for the disk: one every few milliseconds, as the slowest part.
    sqlite3_exec(other, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    for (int64_t i = 0; !stop.load(); ++i) {
      const QByteArray sql =
          (i % 10 == 9 ? QByteArray("DROP TRIGGER tr_tabla1_count_insert; ") : QByteArray()) +
          "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[Nombre Log]) VALUES "
          "('CW','20m','LU9ZZ','K" + QByteArray::number(i) + "AB','01/02/2024','10:00','Log inicial')" +
          (i % 10 == 9 ? QByteArray("; CREATE TRIGGER tr_tabla1_count_insert AFTER INSERT ON Tabla1 "
                                    "WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
                                    "INSERT INTO LogBookQsoCounts([Nombre Log], n) VALUES (NEW.[Nombre Log], 1) "
                                    "ON CONFLICT([Nombre Log]) DO UPDATE SET n = n + 1; END")
                       : QByteArray());
      if (sqlite3_exec(other, ("BEGIN IMMEDIATE; " + sql + "; COMMIT").constData(), nullptr, nullptr, nullptr) ==
          SQLITE_OK)
        ++written;
      else
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      QThread::usleep(3000);
    }
    sqlite3_close(other);
  });
  int64_t reads = 0;
  for (auto _ : state) {
    try {
      const int64_t n = store::QsoCount(log.bookInUse);
      benchmark::DoNotOptimize(store::ReadLogPage(log.bookInUse, 1, n));
    } catch (const store::DbError&) {
      state.SkipWithError("a reading failed");
    }
    ++reads;
    state.PauseTiming();
    QThread::usleep(20000);  // the operator's pace: a page now and then
    state.ResumeTiming();
  }
  stop = true;
  writer.join();
  while (!store::QsoCountCheckDone(nullptr)) QThread::usleep(200);
  store::SetBusyQuestion(nullptr);
  state.counters["questions"] = asked;
  state.counters["writes"] = double(written.load());
  store::CloseDb();
}
BENCHMARK(BM_PagesBesideABusyWriter)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(200);

// The bare count of the book in use without the day index, beside the one above.
void BM_CountLogQsosWithoutDayIndex(benchmark::State& state) {
  useLog(state.range(0), true);
  store::CloseDb();
  store::EnsureSchemaUpToDate();
  store::Db().exec(QStringLiteral("DROP INDEX ix_tabla1_log_day"));
  for (auto _ : state) benchmark::DoNotOptimize(store::CountLogQsos(QStringLiteral("Log inicial")));
  store::CloseDb();
}
BENCHMARK(BM_CountLogQsosWithoutDayIndex)->Arg(1000000)->Unit(benchmark::kMillisecond);

// SQLite alone opening the same file and reading its schema, the floor under the check above.
void BM_OpenOnly(benchmark::State& state) {
  useLog(state.range(0), false);
  store::CloseDb();
  const QByteArray path = QFile::encodeName(store::DatabasePath());
  auto openAndReadSchema = [&] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
  };
  openAndReadSchema();
  for (auto _ : state) openAndReadSchema();
}
BENCHMARK(BM_OpenOnly)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
