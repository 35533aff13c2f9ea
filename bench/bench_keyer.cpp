// Morse edge timing on the real clock: the keyer's own thread against a bare reference thread
// that sleeps to the same absolute deadlines, both while the window's thread runs a 25 ms
// handler every 200 ms. "PARIS " is repeated for at least 20 s (see KeyingSeconds); every key edge is recorded on
// steady_clock and compared with the ideal schedule (the unit at 20, 30 and 40 WPM is 1200 / WPM ms; 1/3/1/3/7 spacing),
// anchored at the first edge. Counters: mean and maximum absolute edge error, the drift at the
// end of the text (median error of the last word's edges) and the last edge's own error.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "keyer/cw_sender.h"
#include "keyer/macros.h"
#include "keyer/morse.h"

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// Seconds of keying per run: 20, or TOLVARAN_KEYER_SECONDS (bench/run_table runs shorter ones).
double KeyingSeconds() {
  bool ok = false;
  const double s = qEnvironmentVariable("TOLVARAN_KEYER_SECONDS").toDouble(&ok);
  return ok && s >= 1 ? s : 20.0;
}

QString ParisText(int wpm) {
  // "PARIS " is 50 units: enough words for the keying time.
  const double wordSeconds = 50.0 * 1.2 / wpm;
  const int words = int(std::ceil(KeyingSeconds() / wordSeconds - 1e-9));
  return QStringLiteral("PARIS ").repeated(words);
}

// Ideal edge offsets from the first edge, and the key level of each.
std::vector<nanoseconds> IdealEdges(const QString& text, int wpm) {
  const nanoseconds unit = *keyer::UnitForSpeed(wpm);
  std::vector<nanoseconds> edges;
  nanoseconds t{0};
  for (const QChar ch : text)
    for (const keyer::KeyStep& step : keyer::CharacterSteps(ch, 1)) {
      if (step.key != keyer::KeyStep::Key::None) edges.push_back(t);
      t += unit * step.waitMs;
    }
  return edges;
}

// The window's thread: a handler that works 25 ms every 200 ms, until `done` quits the loop.
class BusyWindow {
 public:
  BusyWindow() {
    timer_.setInterval(200);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      const auto until = Clock::now() + std::chrono::milliseconds(25);
      while (Clock::now() < until) {
      }
    });
  }
  void runUntilQuit() {
    timer_.start();
    loop_.exec();
    timer_.stop();
  }
  QEventLoop& loop() { return loop_; }

 private:
  QTimer timer_;
  QEventLoop loop_;
};

void Report(benchmark::State& state, const std::vector<Clock::time_point>& actual,
            const std::vector<nanoseconds>& ideal) {
  if (actual.size() != ideal.size() || actual.empty()) {
    state.SkipWithError("edge count differs from the ideal schedule");
    return;
  }
  double sum = 0.0;
  double worst = 0.0;
  for (size_t i = 0; i < actual.size(); ++i) {
    const double err = std::abs(std::chrono::duration<double, std::milli>(actual[i] - (actual[0] + ideal[i])).count());
    sum += err;
    worst = std::max(worst, err);
  }
  // How far the text has drifted by its end: the median signed error of the last word's ten
  // edges, so one late wake-up (counted in the maximum) does not pass for drift.
  std::vector<double> lastWord;
  for (size_t i = actual.size() >= 10 ? actual.size() - 10 : 0; i < actual.size(); ++i)
    lastWord.push_back(std::chrono::duration<double, std::milli>(actual[i] - (actual[0] + ideal[i])).count());
  std::sort(lastWord.begin(), lastWord.end());
  const double drift = (lastWord[(lastWord.size() - 1) / 2] + lastWord[lastWord.size() / 2]) / 2.0;
  std::vector<double> abs;
  for (size_t i = 0; i < actual.size(); ++i)
    abs.push_back(std::abs(std::chrono::duration<double, std::milli>(actual[i] - (actual[0] + ideal[i])).count()));
  std::nth_element(abs.begin(), abs.begin() + abs.size() / 2, abs.end());
  state.counters["median_edge_error_ms"] = abs[abs.size() / 2];
  state.counters["edges_over_5ms"] = double(std::count_if(abs.begin(), abs.end(), [](double e) { return e > 5.0; }));
  state.counters["mean_edge_error_ms"] = sum / double(actual.size());
  state.counters["max_edge_error_ms"] = worst;
  state.counters["end_drift_ms"] = drift;
  state.counters["last_edge_error_ms"] =
      std::chrono::duration<double, std::milli>(actual.back() - (actual[0] + ideal.back())).count();
  state.counters["edges"] = double(actual.size());
}

void BM_KeyerEdgeTiming(benchmark::State& state) {
  const int wpm = int(state.range(0));
  const QString text = ParisText(wpm);
  const std::vector<nanoseconds> ideal = IdealEdges(text, wpm);
  std::vector<Clock::time_point> edges;
  for (auto _ : state) {
    edges.clear();
    edges.reserve(ideal.size());
    // The recording line: the time of each key change, on the keying thread.
    keyer::CwSender sender([&edges](bool) { edges.push_back(Clock::now()); });
    sender.setSpeed(wpm);
    BusyWindow window;
    QObject::connect(&sender, &keyer::CwSender::runEnded, &window.loop(), &QEventLoop::quit);
    sender.send(text);
    window.runUntilQuit();
  }
  Report(state, edges, ideal);
}

void BM_ReferenceEdgeTiming(benchmark::State& state) {
  const int wpm = int(state.range(0));
  const QString text = ParisText(wpm);
  const std::vector<nanoseconds> ideal = IdealEdges(text, wpm);
  std::vector<Clock::time_point> edges;
  for (auto _ : state) {
    edges.clear();
    edges.reserve(ideal.size());
    BusyWindow window;
    std::thread reference([&] {
      // A bare thread: an edge, then sleep to the next absolute deadline.
      const Clock::time_point base = Clock::now();
      for (const nanoseconds offset : ideal) {
        std::this_thread::sleep_until(base + offset);
        edges.push_back(Clock::now());
      }
      QMetaObject::invokeMethod(&window.loop(), &QEventLoop::quit, Qt::QueuedConnection);
    });
    window.runUntilQuit();
    reference.join();
  }
  Report(state, edges, ideal);
}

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
  // Keyer and reference side by side at each speed, so both see the machine's load of the moment.
  for (const int wpm : {20, 30, 40}) {
    for (const auto& [name, fn] : {std::pair{"BM_KeyerEdgeTiming", &BM_KeyerEdgeTiming},
                                   std::pair{"BM_ReferenceEdgeTiming", &BM_ReferenceEdgeTiming}})
      benchmark::RegisterBenchmark(name, fn)->Arg(wpm)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
