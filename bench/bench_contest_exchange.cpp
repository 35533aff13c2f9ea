// Contest exchange on a contest of 10,000 QSOs: reading an FT4/FT8 Cabrillo file of 10,000 lines
// into it (every line already there: the repeat check per line, one transaction), writing its
// Cabrillo lines and its ADIF file, and the analysis per mode group.
#include <benchmark/benchmark.h>

#include <QDir>

#include "contest/contest_store.h"
#include "contest_exchange/cabrillo_import.h"
#include "contest_exchange/cabrillo_lines.h"
#include "contest_exchange/contest_adif.h"
#include "contest_exchange/contest_analysis.h"
#include "platform/program_folder.h"
#include "store/database.h"

namespace {

constexpr int kQsos = 10000;
const QString kDir = QStringLiteral("/tmp/tolvaran-bench/contest_exchange");
const QString kContest = QStringLiteral("Aniversario");

// Contest name and serial type stay unset here; contestInFolder passes them when it stores the
// rows.
std::vector<contest::ContestRow> makeRows() {
  const char* modes[] = {"SSB", "CW", "DG", "CW"};  // no FM: it reads back as SSB
  const char* bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
  std::vector<contest::ContestRow> rows;
  for (int i = 0; i < kQsos; ++i) {
    contest::ContestRow r;
    r.mode = modes[i % 4];
    // Dividing by 4 first lets each band meet all four mode slots before the next band starts: i =
    // 5 is CW on 80m, and the pattern repeats after 32 QSOs.
    r.band = bands[(i / 4) % 8];
    r.myCall = "LU1ABC";
    // The digit i % 10 and the trailing i / 10 together fix i, so no station occurs twice: i =
    // 1234 gives LU4M123.
    r.station = QString("LU%1%2").arg(i % 10).arg(QChar('A' + i % 26)) + QString::number(i / 10);
    // One QSO per minute without wrapping, so the rows are already in time order: the last, i =
    // 9999, is 20240321 at 2239. Beyond 24,480 QSOs the day would pass 31.
    r.date = QString("202403%1").arg(15 + i / 1440, 2, 10, QChar('0'));
    r.time = QString("%1%2").arg(i / 60 % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
    r.sent = QString::number(i + 1);
    r.received = QString::number(i % 50);
    rows.push_back(r);
  }
  return rows;
}

// A fresh program folder holding the contest.
const std::vector<contest::ContestRow>& contestInFolder() {
  // Shared by all benchmarks of the process: the first caller builds the folder and later ones get
  // the same rows, so a benchmark must leave the stored contest as it found it.
  static std::vector<contest::ContestRow> rows;
  if (rows.empty()) {
    store::CloseDb();
    QDir(kDir).removeRecursively();
    QDir().mkpath(kDir);
    platform::SetProgramFolder(kDir);
    rows = makeRows();
    contest_exchange::StoreCabrilloImport(kContest, "Incremental", rows);
    // The generated rows are replaced by what the store returns, so callers work on QSOs as
    // stored.
    rows = contest::ContestQsosInTimeOrder(kContest);
  }
  return rows;
}

void BM_CabrilloImportAllRepeated(benchmark::State& state) {
  const auto& rows = contestInFolder();
  // The file text is made from the stored contest itself, before timing starts, which is why every
  // line should be found again.
  const QString text = contest_exchange::CabrilloFileLines({}, contest_exchange::BuildCabrilloLog(rows, "LU1ABC").lines.join("\n")).join("\r\n");
  for (auto _ : state) {
    const auto plan = contest_exchange::PlanCabrilloImport(text, "LU1ABC");
    const auto r = contest_exchange::StoreCabrilloImport(kContest, "Incremental", plan.qsos);
    // Any other count means that some lines were not recognised, and the timing would no longer be
    // that of the repeat check alone.
    if (r.repeated != kQsos) state.SkipWithError("not all repeated");
  }
  state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_CabrilloImportAllRepeated)->Unit(benchmark::kMillisecond);

void BM_CabrilloExportLines(benchmark::State& state) {
  const auto& rows = contestInFolder();
  for (auto _ : state) {
    // The contest is read from the database in every iteration, so the time covers the query as
    // well as the line building; BM_ContestAdif works on the rows already in memory.
    const auto log = contest_exchange::BuildCabrilloLog(contest::ContestQsosInTimeOrder(kContest), "LU1ABC");
    benchmark::DoNotOptimize(log.lines.size());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}
BENCHMARK(BM_CabrilloExportLines)->Unit(benchmark::kMillisecond);

void BM_ContestAdif(benchmark::State& state) {
  const auto& rows = contestInFolder();
  // A fixed clock gives every iteration the same input.
  const QDateTime now(QDate(2024, 3, 16), QTime(9, 0), Qt::UTC);
  for (auto _ : state) {
    const auto adif = contest_exchange::BuildContestAdif(rows, kContest, "LU1ABC", "2.1.28", now);
    benchmark::DoNotOptimize(adif.bytes.size());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}
BENCHMARK(BM_ContestAdif)->Unit(benchmark::kMillisecond);

void BM_ContestAnalysis(benchmark::State& state) {
  const auto& rows = contestInFolder();
  contest_exchange::MultiplierLookups lookups;
  lookups.countryFromCall = [](const QString& c) { return c.left(3); };
  lookups.ownMultiplier = [](const QString&) { return QString("LU1"); };
  for (auto _ : state) {
    // As in the Cabrillo export, reading the contest is part of the measured time.
    const auto a = contest_exchange::AnalyseContest(contest::ContestQsosInTimeOrder(kContest),
                                                    {contest_exchange::MultiplierKind::CountryOfCall, false}, lookups);
    benchmark::DoNotOptimize(a.qsoRows);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}
BENCHMARK(BM_ContestAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
