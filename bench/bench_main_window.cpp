// Start-up of the main window to page 1, and single page loads, against synthetic logs whose book in
// use holds 10,000 to 1,000,000 QSOs. Neither may grow with the log.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "main_window/form1.h"
#include "main_window/log_pages.h"
#include "main_window/page_rules.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/database.h"
#include "support/log_generator.h"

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
  main_window::ForgetQsoCounts();
  main_window::Form1& f = platform::SingleForm<main_window::Form1>();
  f.Timer2->stop();
  f.Timer2_Timer();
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
