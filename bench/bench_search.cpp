// The search window and the ADIF writers on synthetic logs: opening the window and searching
// (callsign pattern "LU1*", remarks, "*Z*") over books of 10,000 to 1,000,000 QSOs, exporting
// 100,000 result rows, and the whole-database backup of 1,000,000 QSOs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeView>
#include <chrono>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "search_export/adif_export.h"
#include "search_export/backup.h"
#include "search_export/search_window.h"
#include "search_export/main_link.h"
#include "store/database.h"
#include "support/log_generator.h"

namespace {

using namespace search_export;

// A program folder whose base0.mdb is the generated log (read only: linked, never changed).
bench::GeneratedLog useLog(int64_t count, bool countIsBookInUse) {
  store::CloseDb();
  const QString dir = QStringLiteral("/tmp/tolvaran-bench/search_%1_%2").arg(count).arg(countIsBookInUse);
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  bench::LogOptions options;
  options.countIsBookInUse = countIsBookInUse;
  const bench::GeneratedLog log = bench::CachedLog(count, 1, options);
  QFile::link(log.path, dir + QStringLiteral("/base0.mdb"));
  // No main window here: only the search window and its work are measured.
  MainWindowLink& link = MainLink();
  link.currentLogName = [name = log.bookInUse] { return name; };
  link.setLogListVisible = [](bool) {};
  link.reloadLogList = [] {};
  link.setProgressText = [](const QString&) {};
  link.ownerWindow = [] { return nullptr; };
  return log;
}

void closeSearchWindow() {
  platform::SingleForm<Form6>().close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The list as the user first sees it: laid out, its visible rows read and drawn.
void drawList(Form6& form) { form.ListView2->viewport()->grab(); }

// "Buscar/Exportar" until the window shows the list's first rows and its count.
void BM_OpenSearchWindow(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  for (auto _ : state) {
    OpenSearchWindow();
    drawList(platform::SingleForm<Form6>());
    state.PauseTiming();
    if (platform::SingleForm<Form6>().ResultCount() != log.qsosInUse) state.SkipWithError("wrong row count");
    closeSearchWindow();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(log.qsosInUse);
}

// The same on a copy of the log whose book holds one QSO more, stored with id 60,000,000 (as an
// import from another program can leave): the opening must cost what the number of QSOs costs.
void BM_OpenSearchWindowFarId(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  const QString copy = QStringLiteral("/tmp/tolvaran-bench/search_far_id_%1.mdb").arg(state.range(0));
  store::CloseDb();
  QFile::remove(copy);
  QFile::copy(log.path, copy);
  {
    store::Database db(copy);
    store::Statement st = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1([id],[Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[Nombre Log]) "
        "VALUES (60000000,'CW','20m','LU1ABC','LU9FAR','01/01/2020','10:00',?)"));
    st.bind(1, log.bookInUse);
    st.run();
  }
  QFile::remove(platform::ProgramFile(QStringLiteral("base0.mdb")));
  QFile::link(copy, platform::ProgramFile(QStringLiteral("base0.mdb")));
  for (auto _ : state) {
    OpenSearchWindow();
    drawList(platform::SingleForm<Form6>());
    state.PauseTiming();
    if (platform::SingleForm<Form6>().ResultCount() != log.qsosInUse + 1) state.SkipWithError("wrong row count");
    closeSearchWindow();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(log.qsosInUse + 1);
}

void runSearch(benchmark::State& state, void (*setFilter)(Form6&)) {
  useLog(state.range(0), true);
  OpenSearchWindow();
  Form6& form = platform::SingleForm<Form6>();
  setFilter(form);
  // Until the list shows its first rows and the count.
  for (auto _ : state) {
    form.Command3_Click();
    drawList(form);
  }
  state.counters["rows"] = form.ResultCount();
  closeSearchWindow();
}

void BM_SearchCallPattern(benchmark::State& state) {
  runSearch(state, [](Form6& f) { f.Text5->setText(QStringLiteral("LU1*")); });
}

void BM_SearchRemarks(benchmark::State& state) {
  runSearch(state, [](Form6& f) { f.Text8->setText(QStringLiteral("QSL")); });
}

// A callsign pattern without a fixed start: every QSO of the book goes through LIKE.
void BM_SearchCallAnywhere(benchmark::State& state) {
  runSearch(state, [](Form6& f) { f.Text5->setText(QStringLiteral("*Z*")); });
}

// "Exportar ADIF" of every row: building the file and writing it.
void BM_ExportAdif(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  const std::vector<SearchResultRow> rows = LoadOpeningRows(store::Db(), log.bookInUse);
  const QString path = QStringLiteral("/tmp/tolvaran-bench/search_export.adi");
  for (auto _ : state) {
    if (!WriteResultsAdifFile(rows, path, true, QStringLiteral("2.1.28"), platform::NowUtc()).ok)
      state.SkipWithError("export failed");
  }
  state.counters["rows"] = double(rows.size());
  state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

// The "Exportar ADIF" button as the operator waits for it, on the list as the opening left it
// (only its first rows read): from the click to the "Guardado!" question, every row read from the
// log, the file built, written and flushed to the disk. The questions are answered at once.
void BM_ExportAdifButton(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  const QString path = QStringLiteral("/tmp/tolvaran-bench/search_export_button.adi");
  bool saved = false;
  platform::SetMsgBoxResponder([&saved](const platform::MsgBoxCall& c) {
    if (c.text.contains(QStringLiteral("Guardado!"))) {
      saved = true;
      return int(platform::vbNo);
    }
    return int(platform::vbYes);  // COMMENT as QSLMSG, overwrite
  });
  platform::SetFileDialogResponder([&path](const platform::FileDialogCall&) { return path; });
  for (auto _ : state) {
    state.PauseTiming();
    OpenSearchWindow();
    Form6& form = platform::SingleForm<Form6>();
    drawList(form);
    saved = false;
    state.ResumeTiming();
    form.Command1_Click();
    state.PauseTiming();
    if (!saved || form.ResultCount() != log.qsosInUse) state.SkipWithError("export failed");
    closeSearchWindow();
    state.ResumeTiming();
  }
  platform::SetMsgBoxResponder(nullptr);
  platform::SetFileDialogResponder(nullptr);
  state.counters["rows"] = double(log.qsosInUse);
  state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

// Peak resident memory since the last reset, in bytes (Linux: VmHWM, reset through clear_refs).
int64_t residentPeak() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}
int64_t residentNow() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}
void resetResidentPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A header click on the opened list of every QSO of the book, until the list shows its first
// rows in the new order; against SQLite's own ORDER BY of the same rows by the same column, run
// to its last row in the same iteration. Peak memory is what the click adds above the open list.
// The first click orders the list as opened (newest first); each next one orders it the other
// way round. The first click is also given alone (first_ms) against the bare ORDER BY run from
// the same state just before (first_bare_ms): the window just opened on a fresh connection, in a
// program whose memory has already held a page cache full of the log (as after the main
// window's work).
void BM_HeaderSort(benchmark::State& state) {
  const int column = int(state.range(1));
  const auto log = useLog(state.range(0), true);
  const char* bare = column == kColObs        ? "[Obs]"
                     : column == kColFrec     ? "[Frecuencia]"
                     : column == kColEstacion ? "[Estacion]"
                                              : "[Fecha]";
  const QString sql = QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY %1")
                          .arg(column == kColFecha ? store::DateKeySql() : QLatin1String(bare));
  const auto runBare = [&sql, &log] {
    int64_t rows = 0;
    store::Statement st = store::Db().prepare(sql);
    st.bind(1, log.bookInUse);
    while (st.step()) ++rows;
    return rows;
  };
  const auto freshWindow = [] {
    closeSearchWindow();
    store::CloseDb();
    OpenSearchWindow();
    drawList(platform::SingleForm<Form6>());
  };
  OpenSearchWindow();
  runBare();
  freshWindow();
  const auto f0 = std::chrono::steady_clock::now();
  runBare();
  const double firstBare = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
  freshWindow();
  Form6& form = platform::SingleForm<Form6>();
  double clickSeconds = 0, bareSeconds = 0, firstClick = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t before = residentNow();
    resetResidentPeak();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    form.ListView2_ColumnClick(column + 1);
    drawList(form);
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    peak = std::max(peak, residentPeak() - before);
    const auto b0 = std::chrono::steady_clock::now();
    const int64_t rows = runBare();
    const auto b1 = std::chrono::steady_clock::now();
    if (rows != form.ResultCount()) state.SkipWithError("wrong row count");
    if (clickSeconds == 0) firstClick = std::chrono::duration<double>(t1 - t0).count();
    clickSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(b1 - b0).count();
    state.ResumeTiming();
  }
  state.counters["rows"] = form.ResultCount();
  state.counters["bare_ms"] = bareSeconds * 1e3 / double(state.iterations());
  state.counters["ratio"] = clickSeconds / bareSeconds;
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["first_ms"] = firstClick * 1e3;
  state.counters["first_bare_ms"] = firstBare * 1e3;
  state.counters["first_ratio"] = firstClick / firstBare;
  closeSearchWindow();
}

// "Hacer ADIF" of the whole database.
void BM_Backup(benchmark::State& state) {
  const auto log = useLog(state.range(0), false);
  const QString path = QStringLiteral("/tmp/tolvaran-bench/search_backup.adi");
  for (auto _ : state) {
    const BackupOutcome r = WriteBackupFile(store::Db(), path, QStringLiteral("2.1.28"), platform::NowUtc());
    if (!r.ok || r.written != log.totalQsos) state.SkipWithError("backup failed");
  }
  state.counters["rows"] = double(log.totalQsos);
}

BENCHMARK(BM_OpenSearchWindow)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenSearchWindowFarId)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchCallPattern)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRemarks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCallAnywhere)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAdif)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAdifButton)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeaderSort)
    ->ArgsProduct({{100000, 1000000}, {kColObs, kColFrec, kColEstacion, kColFecha}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK(BM_Backup)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::CloseDb();
  return 0;
}
