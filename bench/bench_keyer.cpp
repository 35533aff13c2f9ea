// The Morse sender on the user-interface thread: the cost of one timed step (a key change or a
// gap) and of draining a long queue, on a virtual clock so only the sender's own work is timed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "keyer/cw_sender.h"
#include "keyer/macros.h"
#include "platform/clock.h"

namespace {

// Sends `text` to the end, moving a virtual clock from step to step; returns the steps run.
int64_t Drain(keyer::CwSender& sender, double& now, const QString& text) {
  int64_t steps = 0;
  sender.send(text);
  while (sender.isRunning()) {
    now = sender.nextDeadline();
    sender.pump();
    ++steps;
  }
  return steps;
}

void BM_SenderStep(benchmark::State& state) {
  double now = 0.0;
  platform::SetHighResSource([&now] { return now; });
  keyer::CwSender sender;
  int downs = 0;
  sender.setHooks({[&downs](bool down) { downs += down; }});
  const QString text = QStringLiteral("CQ TEST LU1ABC LU1ABC 5NN 001 ");
  int64_t steps = 0;
  for (auto _ : state) steps += Drain(sender, now, text);
  state.counters["step_ns"] =
      benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::SetHighResSource(nullptr);
}
BENCHMARK(BM_SenderStep)->Unit(benchmark::kMicrosecond);

// A queue of n characters drains in time proportional to n (no copy of the rest per character).
void BM_LongQueue(benchmark::State& state) {
  double now = 0.0;
  platform::SetHighResSource([&now] { return now; });
  keyer::CwSender sender;
  const QString text(int(state.range(0)), u'e');
  for (auto _ : state) Drain(sender, now, text);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  platform::SetHighResSource(nullptr);
}
BENCHMARK(BM_LongQueue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExpandMacro(benchmark::State& state) {
  keyer::MacroContext ctx;
  ctx.ownCall = QStringLiteral("LU1ABC");
  ctx.otherCall = QStringLiteral("EA1AB");
  ctx.sentSerial = QStringLiteral("42");
  ctx.cutNumbers = true;
  const keyer::MacroTexts macros = keyer::DefaultMacros();
  for (auto _ : state) benchmark::DoNotOptimize(keyer::ExpandMacro(1, macros[1], ctx));
}
BENCHMARK(BM_ExpandMacro);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
