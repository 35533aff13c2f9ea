// Start-up of the main window to page 1, and single page loads, against synthetic logs whose book in
// use holds 10,000 to 1,000,000 QSOs. Neither may grow with the log.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>

#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/page_rules.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "support/log_generator.h"
#include "support/previous_release.h"

namespace {

bench::GeneratedLog useLog(int64_t count) {
  platform::ResetAllForms();
  store::CloseDb();
  const QString dir = QStringLiteral("/tmp/tolvaran-bench/main_window_%1").arg(count);
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  bench::LogOptions options;
  options.countIsBookInUse = true;
  const bench::GeneratedLog log = bench::CachedLog(count, 1, options);
  // A copy: the program adds its count table to the file it opens.
  QFile::copy(log.path, dir + QStringLiteral("/base0.mdb"));
  platform::SetProgramFolder(dir);
  platform::WriteTextLines(platform::ProgramFile(QStringLiteral("config.ini")),
                           {QStringLiteral("Estacion=LU1ABC"), QStringLiteral("LogenUso=") + log.bookInUse});
  return log;
}

// A fresh run: the window is built (load step) and the deferred start shows page 1.
void startProgram() {
  platform::ResetAllForms();
  store::CloseDb();
  main_window::ResetMainState();
  store::ForgetQsoCounts();
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  f.Timer2->stop();
  f.Timer2_Timer();
}

// The idle turns the main window runs after each page load, each to its end: they find the rows
// remembered for seeking toward the middle of the book.
void runIdleTurns() {
  const main_window::State& s = main_window::MainState();
  while (!store::FindLogPageEdges(s.CurrentLogName, s.LogQsoCount, store::kIdleEdgeRows)) {
  }
}

void BM_StartupToPageOne(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  // The first start of a file adds its count table; every later start reads it.
  startProgram();
  for (auto _ : state) {
    startProgram();
    if (main_window::MainState().LogQsoCount != log.qsosInUse) state.SkipWithError("wrong count");
  }
  platform::ResetAllForms();
}
BENCHMARK(BM_StartupToPageOne)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// LoadLogPage of page 1 (range 1 = 0) or of the last page (range 1 = 1), the program running.
void BM_LoadLogPage(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  startProgram();
  const int64_t first = state.range(1) == 0 ? 1 : main_window::LastPageFirstRow(log.qsosInUse);
  main_window::MainState().LogPageNumber = main_window::PageCountFor(log.qsosInUse);
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  for (auto _ : state) {
    main_window::LoadLogPage(main_window::MainState().CurrentLogName, first);
    if (f.ListView2->topLevelItemCount() == 0) state.SkipWithError("empty page");
  }
  platform::ResetAllForms();
}
BENCHMARK(BM_LoadLogPage)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// A page in the middle (range 1 = 0) or the last page (range 1 = 1) of the book, read again and
// again as "Ir" or the page buttons read it, after the idle turns that follow page 1; "first_ms" is
// the first such read.
void loadPageAt(benchmark::State& state, bool middle) {
  const auto log = useLog(state.range(0));
  startProgram();
  runIdleTurns();
  const int64_t pages = main_window::PageCountFor(log.qsosInUse);
  const int64_t page = middle ? (pages + 1) / 2 : pages;
  main_window::MainState().LogPageNumber = page;
  const int64_t first = middle ? main_window::FirstRowOfPage(page) : main_window::LastPageFirstRow(log.qsosInUse);
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  QElapsedTimer cold;
  cold.start();
  main_window::LoadLogPage(main_window::MainState().CurrentLogName, first);
  state.counters["first_ms"] = double(cold.nsecsElapsed()) / 1e6;
  for (auto _ : state) {
    main_window::LoadLogPage(main_window::MainState().CurrentLogName, first);
    if (f.ListView2->topLevelItemCount() == 0) state.SkipWithError("empty page");
  }
  platform::ResetAllForms();
}
void BM_LoadLogPageMiddle(benchmark::State& state) { loadPageAt(state, true); }
void BM_LoadLogPageLast(benchmark::State& state) { loadPageAt(state, false); }
BENCHMARK(BM_LoadLogPageMiddle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first middle page after the file was opened ("Ir" before the idle turns that follow page 1
// have found any seek rows) beside the plain OFFSET query for the same page on the same file, each
// after its own fresh start of the program (the database opened again, page 1 listed), taken in
// turns so that both see the same machine. The time is the page's, the list filled and shown;
// "plain_ms" is the plain query's median, "reader_ms" the page reader's alone (ReadLogPage, no
// list), "ratio" the page's median over the plain query's.
void BM_LoadLogPageMiddleFirst(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  std::vector<double> page, plain, reader;
  for (auto _ : state) {
    state.PauseTiming();
    startProgram();
    main_window::State& s = main_window::MainState();
    const int64_t n = s.LogQsoCount;
    const int64_t middle = (main_window::PageCountFor(n) + 1) / 2;
    const int64_t first = main_window::FirstRowOfPage(middle);
    {
      QElapsedTimer t;
      t.start();
      store::Statement st = store::Db().prepare(
          QStringLiteral("SELECT [id],[Estacion],[Banda],[Frecuencia],[Modo],[RSE],[RSR],[Fecha],[Hora],[MyCall],"
                         "[Operador],[Obs],[MiGrid],[SuGrid],[LdA],[Nombre_Sat],[SOTA],[IOTA],[POTA],[MYSOTA] "
                         "FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY ") +
          store::DateKeySql() + QStringLiteral(" DESC, ") + store::TimeKeySql() +
          QStringLiteral(" DESC, [id] DESC LIMIT 20 OFFSET ?"));
      st.bind(1, s.CurrentLogName).bind(2, first - 1);
      int rows = 0;
      while (st.step()) rows += !st.text(1).isEmpty();
      benchmark::DoNotOptimize(rows);
      plain.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    startProgram();
    {
      QElapsedTimer t;
      t.start();
      benchmark::DoNotOptimize(store::ReadLogPage(s.CurrentLogName, first, n).size());
      reader.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    startProgram();
    main_window::MainState().LogPageNumber = middle;
    QElapsedTimer t;
    t.start();
    state.ResumeTiming();
    main_window::LoadLogPage(main_window::MainState().CurrentLogName, first);
    state.PauseTiming();
    page.push_back(double(t.nsecsElapsed()) / 1e6);
    if (platform::SingleForm<main_window::Form1>().ListView2->topLevelItemCount() != 20)
      state.SkipWithError("not a whole page");
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["page_ms"] = median(page);
  state.counters["plain_ms"] = median(plain);
  state.counters["reader_ms"] = median(reader);
  state.counters["ratio"] = median(plain) > 0 ? median(page) / median(plain) : 0.0;
  platform::ResetAllForms();
}
BENCHMARK(BM_LoadLogPageMiddleFirst)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first middle page after the file was opened, once the idle turns that follow page 1 have
// found the remembered rows as the main window runs them: "slices" and "slice_max_ms" say how
// many idle turns that took and the longest one (what a keystroke could wait behind).
void BM_LoadLogPageMiddleAfterIdle(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  std::vector<double> slices;
  for (auto _ : state) {
    state.PauseTiming();
    startProgram();
    main_window::State& s = main_window::MainState();
    const int64_t n = store::QsoCount(s.CurrentLogName);
    QElapsedTimer t;
    for (bool done = false; !done;) {
      t.start();
      done = store::FindLogPageEdges(s.CurrentLogName, n, store::kIdleEdgeRows);
      slices.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const int64_t page = (main_window::PageCountFor(n) + 1) / 2;
    s.LogPageNumber = page;
    const int64_t first = main_window::FirstRowOfPage(page);
    state.ResumeTiming();
    main_window::LoadLogPage(s.CurrentLogName, first);
    state.PauseTiming();
    platform::ResetAllForms();
    state.ResumeTiming();
  }
  std::sort(slices.begin(), slices.end());
  state.counters["slices"] = double(slices.size()) / double(state.iterations());
  state.counters["slice_median_ms"] = slices[slices.size() / 2];
  state.counters["slice_max_ms"] = slices.back();
}
BENCHMARK(BM_LoadLogPageMiddleAfterIdle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The idle turns that follow page 1, each timed as the main window runs it, on the book as the
// start-up check leaves it (range 1 = 0) and without its day index (range 1 = 1: a file the
// check could not bring up to date, the index dropped by the program's own connection right after
// the start and page 1 read again the plain way). The time is the longest turn of a run;
// "turns" counts them, "steps_max" gives the most SQLite steps of one turn and "all_ms" their sum.
void BM_IdleTurns(benchmark::State& state) {
  useLog(state.range(0));
  const bool withoutIndex = state.range(1) == 1;
  double turns = 0, stepsMax = 0, all = 0;
  for (auto _ : state) {
    startProgram();
    main_window::State& s = main_window::MainState();
    if (withoutIndex) {
      store::Db().exec(QStringLiteral("DROP INDEX IF EXISTS ix_tabla1_log_day"));
      main_window::LoadLogPage(s.CurrentLogName, 1);
    }
    double longest = 0;
    int64_t steps = 0;
    QElapsedTimer t;
    for (bool done = false; !done;) {
      t.start();
      done = store::FindLogPageEdges(s.CurrentLogName, s.LogQsoCount, store::kIdleEdgeRows, store::kPageEdgeStep,
                                     store::kIdleTurnSteps, &steps);
      const double ms = double(t.nsecsElapsed()) / 1e6;
      longest = std::max(longest, ms);
      all += ms;
      turns += 1;
      stepsMax = std::max(stepsMax, double(steps));
    }
    state.SetIterationTime(longest / 1e3);
    platform::ResetAllForms();
  }
  state.counters["turns"] = turns / double(state.iterations());
  state.counters["steps_max"] = stepsMax;
  state.counters["all_ms"] = all / double(state.iterations());
}
BENCHMARK(BM_IdleTurns)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The middle page read right after a QSO was stored as the program stores a typed one (the store
// itself is not timed; "store_ms" gives its mean): the rows remembered for seeking are moved, not
// found afresh.
void BM_LoadLogPageMiddleAfterStore(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  startProgram();
  runIdleTurns();
  main_window::State& s = main_window::MainState();
  const int64_t page = (main_window::PageCountFor(log.qsosInUse) + 1) / 2;
  s.LogPageNumber = page;
  const int64_t first = main_window::FirstRowOfPage(page);
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  main_window::LoadLogPage(s.CurrentLogName, first);
  store::QsoRecord qso;
  qso.band = QStringLiteral("40m");
  qso.mode = QStringLiteral("SSB");
  qso.date = QStringLiteral("12/12/2026");
  qso.reportSent = qso.reportReceived = QStringLiteral("59");
  qso.myCall = QStringLiteral("LU1ABC");
  qso.frequency = QStringLiteral("7.100");
  qso.stationGrid = QStringLiteral("GF05");
  int64_t stored = 0;
  double storeNs = 0;
  QElapsedTimer t;
  for (auto _ : state) {
    state.PauseTiming();
    qso.station = QStringLiteral("LU%1ST").arg(stored);
    qso.time = QStringLiteral("%1:%2").arg(stored / 60 % 24, 2, 10, QLatin1Char('0')).arg(stored % 60, 2, 10, QLatin1Char('0'));
    t.start();
    store::AddQsoToMainLog(s.CurrentLogName, qso);
    store::ReportQsoCountChange(s.CurrentLogName, 1);
    storeNs += double(t.nsecsElapsed());
    ++stored;
    state.ResumeTiming();
    main_window::LoadLogPage(s.CurrentLogName, first);
    if (f.ListView2->topLevelItemCount() == 0) state.SkipWithError("empty page");
  }
  state.counters["store_ms"] = stored ? storeNs / double(stored) / 1e6 : 0.0;
  platform::ResetAllForms();
}
BENCHMARK(BM_LoadLogPageMiddleAfterStore)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLogPageLast)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The real program, from process start to page 1 painted (offscreen), including its 900 ms start
// timer; one start a run (repeat it with --benchmark_repetitions). Range 1 = 1: every start is the
// first start of the file, which builds the count table; 2: the first start of a file exactly as
// the previous release leaves it (its day and callsign indexes on older keys, its count triggers),
// which this release brings up to date. "peak_MB" is the program's peak resident memory. With
// range 1 = 2, in the same run: "start_ms", a start of the file once up to date; "bare_ms", the
// SQLite work alone of that upgrade (bare statements in one transaction); "ratio", the first start
// over the two together.
void BM_ProcessStartToPageOne(benchmark::State& state) {
  const bool firstStart = state.range(1) != 0;
  auto log = useLog(state.range(0));
  const QString generated = log.path;
  if (state.range(1) == 2) {
    // Made once per generated log (its name names the log), then kept.
    const QString older =
        QStringLiteral("/tmp/tolvaran-bench/previous_release_%1.mdb").arg(QFileInfo(log.path).completeBaseName());
    if (!QFile::exists(older)) bench::MakePreviousReleaseFile(log.path, older);
    log.path = older;
  }
  const QString home = QStringLiteral("/tmp/tolvaran-bench/process_%1").arg(state.range(0));
  QDir(home).removeRecursively();
  QDir().mkpath(home + QStringLiteral("/tolvaran"));
  const QString folder = home + QStringLiteral("/tolvaran");
  const QString db = folder + QStringLiteral("/base0.mdb");
  // The start not measured below runs on the generated log: a first start copies it again.
  QFile::copy(generated, db);
  QFile::copy(platform::ProgramFile(QStringLiteral("config.ini")), folder + QStringLiteral("/config.ini"));
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tolvaran");
  const QString peakFile = home + QStringLiteral("/peak.txt");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TOLVARAN_EXIT_AFTER_PAGE_ONE"), QStringLiteral("1"));
  // Run through GNU time, which writes the program's peak resident memory (KiB) to peakFile.
  const auto run = [&]() {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/time"), {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), peakFile, program});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      p.kill();
      p.waitForFinished();
      return false;
    }
    return true;
  };
  const auto peakMb = [&]() {
    QFile f(peakFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toDouble() / 1024.0 : 0.0;
  };
  // One start not measured: the reference files are copied into the folder, the count table built.
  if (!run()) state.SkipWithError("the program did not reach page 1");
  double peak = 0.0, measuredMs = 0.0;
  QElapsedTimer t;
  for (auto _ : state) {
    if (firstStart) {
      state.PauseTiming();
      QFile::remove(db);
      QFile::copy(log.path, db);
      state.ResumeTiming();
    }
    t.start();
    if (!run()) state.SkipWithError("the program did not reach page 1");
    measuredMs += double(t.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    peak = std::max(peak, peakMb());
    state.ResumeTiming();
  }
  state.counters["qsos"] = double(log.qsosInUse);
  state.counters["peak_MB"] = peak;
  if (state.range(1) == 2) {
    t.start();
    if (!run()) state.SkipWithError("the program did not reach page 1");
    const double startMs = double(t.nsecsElapsed()) / 1e6;
    const QString bare = home + QStringLiteral("/bare.mdb");
    QFile::remove(bare);
    QFile::copy(log.path, bare);
    t.start();
    bench::UpgradePreviousReleaseFileBare(bare);
    const double bareMs = double(t.nsecsElapsed()) / 1e6;
    QFile::remove(bare);
    state.counters["start_ms"] = startMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = measuredMs / double(state.iterations()) / (startMs + bareMs);
  }
}
BENCHMARK(BM_ProcessStartToPageOne)
    ->Args({10000, 0})
    ->Args({1000000, 0})
    ->Args({10000, 1})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The merge tool on a real master list: 85,000 calls loaded, 5,000 new lines of which half are in
// the list; the four lists filled and master_hoy.txt written. Each run starts from empty lists.
void BM_MergeTool(benchmark::State& state) {
  useLog(10000);
  startProgram();
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  const int count = int(state.range(0));
  QStringList master, fresh;
  for (int i = 0; i < count; ++i) master << QStringLiteral("%1%2%3").arg(QChar('A' + i * 7 % 26)).arg(i % 10).arg(i * 13 % count);
  for (int i = 0; i < 5000; ++i) fresh << (i % 2 ? master[i * 17 % count] : QStringLiteral("ZZ%1NEW").arg(i));
  platform::WriteTextLines(platform::ProgramFile(QStringLiteral("datos6.txt")), fresh);
  main_window::MainState().MasterCalls = master;
  for (auto _ : state) {
    state.PauseTiming();
    for (QListWidget* l : {f.List1, f.List2, f.List3, f.List4}) l->clear();
    state.ResumeTiming();
    f.Command17_Click();
  }
  state.counters["queda"] = f.List4->count();
}
BENCHMARK(BM_MergeTool)->Arg(2000)->Arg(85000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Message boxes would wait for a user; a benchmark run answers them.
  platform::SetMsgBoxResponder([](const platform::MsgBoxCall&) { return int(platform::vbOK); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  platform::ResetAllForms();
  store::CloseDb();
  return 0;
}
