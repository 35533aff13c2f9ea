// QSO entry against synthetic logs: the worked-before list, the lookups made while a callsign is
// typed, and storing a QSO from the keyboard until the list shows it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <filesystem>

#include <QElapsedTimer>
#include <QKeyEvent>

#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/state.h"
#include "main_window/worked_before.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/database.h"
#include "store/dxcc_table.h"
#include "store/main_log_ops.h"
#include "support/log_generator.h"

namespace {

// A program folder whose base0.mdb is the generated log of `count` QSOs (0: a new, empty file).
// `writable` gives a private copy that a benchmark may change.
bench::GeneratedLog useLog(int64_t count, bool writable) {
  store::CloseDb();
  const QString dir = QStringLiteral("/tmp/tolvaran-bench/entry_%1_%2").arg(count).arg(writable ? "rw" : "ro");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  bench::GeneratedLog log;
  log.bookInUse = QStringLiteral("Log inicial");
  if (count == 0) return log;
  log = bench::CachedLog(count);
  const QString db = dir + QStringLiteral("/base0.mdb");
  if (writable) QFile::copy(log.path, db);
  else QFile::link(log.path, db);
  return log;
}

void loadDxccTable() {
  static bool loaded = false;
  if (loaded) return;
  const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dxcc.txt";
  const auto lines = platform::ReadTextLines(QString::fromStdString(path.string()));
  if (!lines) {
    std::fprintf(stderr, "missing %s: build the dxcc_txt target\n", path.c_str());
    std::exit(1);
  }
  store::SetProgramDxccTable(store::DxccPrefixTable(*lines));
  loaded = true;
}

// A station of the book in use with about `n` QSOs.
QString stationWithQsos(const QString& book, int n) {
  store::Statement st = store::Db().prepare(QStringLiteral(
      "SELECT [Estacion], COUNT(*) AS c FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' GROUP BY [Estacion] "
      "ORDER BY ABS(COUNT(*) - ?) LIMIT 1"));
  st.bind(1, book).bind(2, n);
  return st.step() ? st.text(0) : QString();
}

void BM_WorkedBefore(benchmark::State& state) {
  const auto log = useLog(state.range(0), false);
  const QString call = stationWithQsos(log.bookInUse, 50);
  size_t lines = 0;
  for (auto _ : state) {
    const QStringList l = main_window::WorkedBeforeLines(log.bookInUse, call);
    lines = size_t(l.size());
    benchmark::DoNotOptimize(l);
  }
  state.counters["qsos"] = double(lines);
}
BENCHMARK(BM_WorkedBefore)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Typing a callsign: every keystroke looks up the country; the grid already known for the station
// is looked up as well (on leaving the box in the window, here with every keystroke).
void BM_TypeCallsignKeystroke(benchmark::State& state) {
  const auto log = useLog(state.range(0), false);
  loadDxccTable();
  const QStringList calls = {stationWithQsos(log.bookInUse, 50), QStringLiteral("LU1ABC"),
                             QStringLiteral("EA4XYZ/P"), QStringLiteral("QQ9QQQ")};
  size_t i = 0;
  for (auto _ : state) {
    const QString& call = calls[qsizetype(i / 8 % size_t(calls.size()))];
    const QString typed = call.left(qsizetype(i % 8) + 1);
    benchmark::DoNotOptimize(store::CountryFromCall(typed));
    benchmark::DoNotOptimize(store::FindStationGrid(log.bookInUse, typed));
    ++i;
  }
}
BENCHMARK(BM_TypeCallsignKeystroke)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Storing a typed QSO: Enter on the remarks box until the list shows the new QSO on top.
void BM_StoreQsoFromKeyboard(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  platform::ResetAllForms();
  main_window::ResetMainState();
  store::ForgetQsoCounts();
  main_window::MainState().CurrentLogName = log.bookInUse;
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  f.Timer2->stop();
  f.Timer1->stop();
  f.show();
  QApplication::setActiveWindow(&f);
  for (int i = 0; i < 20 && !f.isActiveWindow(); ++i) QCoreApplication::processEvents();
  f.Timer1_Timer();
  f.ListView2->clear();
  main_window::LoadLogPage(log.bookInUse, 1);
  int n = 0;
  for (auto _ : state) {
    const QString call = QStringLiteral("LU%1ZZ").arg(n++);
    f.Corresponsal->setText(call);
    f.Obs->setFocus();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f.Obs, &enter);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (f.ListView2->topLevelItemCount() == 0 || f.ListView2->topLevelItem(0)->text(2) != call) {
      state.SkipWithError("the stored QSO is not on top of the list");
      break;
    }
    state.SetIterationTime(s);
  }
  platform::ResetAllForms();
  store::CloseDb();
}
BENCHMARK(BM_StoreQsoFromKeyboard)->Arg(0)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
