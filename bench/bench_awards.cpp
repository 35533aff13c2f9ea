// The provinces grid on a synthetic log: reading the province QSOs of a 100,000-QSO log book in
// one grouped query, counting the grid, the whole "Provincias Argentinas" command up to the
// shown window, and the grid from 100,000 search result rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "awards/provinces_window.h"
#include "awards/main_link.h"
#include "awards/province_grid.h"
#include "awards/province_rows.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "search_export/result_rows.h"
#include "store/database.h"
#include "support/log_generator.h"

namespace {

// A program folder whose base0.mdb is the generated log (read only: linked, never changed).
bench::GeneratedLog useLog(int64_t count) {
  store::CloseDb();
  const QString dir = QStringLiteral("/tmp/tolvaran-bench/awards_%1").arg(count);
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  bench::LogOptions options;
  options.countIsBookInUse = true;
  const bench::GeneratedLog log = bench::CachedLog(count, 1, options);
  QFile::link(log.path, dir + QStringLiteral("/base0.mdb"));
  awards::MainWindowLink& link = awards::MainLink();
  link.currentLogName = [name = log.bookInUse] { return name; };
  link.setLogListVisible = [](bool) {};
  link.setProgressText = [](const QString&) {};
  link.ownerWindow = [] { return nullptr; };
  return log;
}

int64_t qsosOf(const std::vector<awards::ProvinceQsoRow>& rows) {
  int64_t n = 0;
  for (const auto& r : rows) n += r.qsos;
  return n;
}

// The grouped query alone.
void BM_LoadProvinceRows(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  std::vector<awards::ProvinceQsoRow> rows;
  for (auto _ : state) rows = awards::LoadProvinceRows(store::Db(), log.bookInUse);
  state.counters["groups"] = double(rows.size());
  state.counters["province_qsos"] = double(qsosOf(rows));
}

// Query and counts: the grid of the log book.
void BM_BuildProvinceGrid(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  for (auto _ : state) {
    const auto grid = awards::BuildProvinceGrid(awards::LoadProvinceRows(store::Db(), log.bookInUse));
    benchmark::DoNotOptimize(grid.confirmedSquares.size());
  }
}

// "Provincias Argentinas" until the window shows the grid.
void BM_ShowProvincesGrid(benchmark::State& state) {
  useLog(state.range(0));
  for (auto _ : state) {
    awards::ShowProvincesGrid();
    state.PauseTiming();
    awards::Form14& form = platform::SingleForm<awards::Form14>();
    if (form.ListView2->topLevelItemCount() != 26) state.SkipWithError("grid not shown");
    form.close();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// The search window's grid over every result row of the log book.
void BM_SearchResultGrid(benchmark::State& state) {
  const auto log = useLog(state.range(0));
  const auto rows = search_export::LoadOpeningRows(store::Db(), log.bookInUse);
  for (auto _ : state) benchmark::DoNotOptimize(awards::BuildSearchResultGrid(rows).cells[0][0]);
  state.counters["rows"] = double(rows.size());
}

BENCHMARK(BM_LoadProvinceRows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildProvinceGrid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowProvincesGrid)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchResultGrid)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::ResetAllForms();
  store::CloseDb();
  return 0;
}
