// The QSO editor's reads and writes and the log-book list against synthetic logs of 10,000 to
// 1,000,000 QSOs (half of them in the book in use). None of them may grow with the log but the list.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include "dialogs/log_books.h"
#include "dialogs/qso_row.h"
#include "platform/program_folder.h"
#include "store/database.h"
#include "support/log_generator.h"

namespace {

bench::GeneratedLog useLog(int64_t count, bool writable) {
  store::CloseDb();
  const QString dir = QStringLiteral("/tmp/tolvaran-bench/editor_%1_%2").arg(count).arg(writable ? "rw" : "ro");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  const bench::GeneratedLog log = bench::CachedLog(count);
  const QString db = dir + QStringLiteral("/base0.mdb");
  if (writable) QFile::copy(log.path, db);
  else QFile::link(log.path, db);
  return log;
}

int64_t idInOtherBook(const bench::GeneratedLog& log) {
  auto st = store::Db().prepare(QStringLiteral("SELECT id FROM Tabla1 WHERE [Nombre Log] <> ? AND Modo <> '' LIMIT 1"));
  st.bind(1, log.bookInUse);
  return st.step() ? st.integer(0) : 0;
}

// F5 when the last stored QSO is in another book: the newest QSO of the book in use by date.
void BM_LastQsoKeyFallback(benchmark::State& state) {
  const auto log = useLog(state.range(0), false);
  const int64_t other = idInOtherBook(log);
  for (auto _ : state) benchmark::DoNotOptimize(dialogs::SelectQsoForLastQsoKey(other, log.bookInUse));
}
BENCHMARK(BM_LastQsoKeyFallback)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Opening a QSO and saving it back (the editor's read and its one UPDATE).
void BM_ReadAndSaveQso(benchmark::State& state) {
  const auto log = useLog(state.range(0), true);
  const int64_t id = *dialogs::SelectQsoForLastQsoKey(std::nullopt, log.bookInUse);
  for (auto _ : state) {
    dialogs::QsoRow r = *dialogs::ReadQsoRow(id);
    dialogs::QsoEdit e{r.modo, r.banda, r.myCall, r.estacion, r.fecha, r.hora, r.rse, r.rsr, r.obs, r.operador,
                       r.miGrid, r.suGrid, r.frecuencia, QString(), r.nombreSat, r.argento, r.sota, r.iota,
                       r.pota, r.mysota};
    benchmark::DoNotOptimize(dialogs::UpdateQsoRow(id, e));
  }
}
BENCHMARK(BM_ReadAndSaveQso)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// "Abrir Log": every log book with its QSO count (one grouped pass over the log-book index).
void BM_ListLogBooks(benchmark::State& state) {
  useLog(state.range(0), false);
  for (auto _ : state) benchmark::DoNotOptimize(dialogs::ListLogBooks());
}
BENCHMARK(BM_ListLogBooks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// "Nuevo Log": the name check over the distinct log-book names.
void BM_LogBookNameTaken(benchmark::State& state) {
  useLog(state.range(0), false);
  for (auto _ : state) benchmark::DoNotOptimize(dialogs::LogBookNameTaken(QStringLiteral("Nuevo libro")));
}
BENCHMARK(BM_LogBookNameTaken)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  store::CloseDb();
  return 0;
}
