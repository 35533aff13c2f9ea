// Morse edge timing on the real clock: the keyer's own thread beside a bare reference thread that
// sleeps to the same absolute deadlines in the same run, while the window's thread runs a 25 ms
// handler every 200 ms. "PARIS " is repeated for at least 20 s (see KeyingSeconds); every key edge
// is timed on steady_clock and compared with the ideal schedule (the unit at 20, 30 and 40 WPM is
// 1200 / WPM ms; 1/3/1/3/7 spacing) from the keyer's first edge. Counters, for the keyer and the
// reference: mean, median and maximum absolute edge error, the drift at the end of the text (median
// error of the last word's edges), the last edge's own error and the thread's CPU share; and the
// ratio of the two means.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <time.h>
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

// CPU time of the calling thread.
nanoseconds ThreadCpuTime() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec);
}

// The edges one thread keyed, and the CPU that thread spent from its first edge to its last.
struct Keyed {
  std::vector<Clock::time_point> edges;
  nanoseconds cpuAtFirst{0};
  nanoseconds cpuAtLast{0};
};

// Counters of one side ("keyer_..." or "reference_..."), errors against base + the ideal offsets.
// Returns the mean edge error in ms, or a negative value when the edges do not match the schedule.
double Report(benchmark::State& state, const std::string& side, const Keyed& keyed, Clock::time_point base,
              const std::vector<nanoseconds>& ideal) {
  const std::vector<Clock::time_point>& actual = keyed.edges;
  if (actual.size() != ideal.size() || actual.size() < 2) return -1.0;
  std::vector<double> signedMs;
  for (size_t i = 0; i < actual.size(); ++i)
    signedMs.push_back(std::chrono::duration<double, std::milli>(actual[i] - (base + ideal[i])).count());
  std::vector<double> abs;
  double sum = 0.0;
  for (const double e : signedMs) {
    abs.push_back(std::abs(e));
    sum += std::abs(e);
  }
  // How far the text has drifted by its end: the median signed error of the last word's ten
  // edges, so one late wake-up (counted in the maximum) does not pass for drift.
  std::vector<double> lastWord(signedMs.end() - std::min<size_t>(10, signedMs.size()), signedMs.end());
  std::sort(lastWord.begin(), lastWord.end());
  const double drift = (lastWord[(lastWord.size() - 1) / 2] + lastWord[lastWord.size() / 2]) / 2.0;
  const double mean = sum / double(actual.size());
  state.counters[side + "_mean_edge_error_ms"] = mean;
  state.counters[side + "_max_edge_error_ms"] = *std::max_element(abs.begin(), abs.end());
  state.counters[side + "_edges_over_5ms"] = double(std::count_if(abs.begin(), abs.end(), [](double e) { return e > 5.0; }));
  std::nth_element(abs.begin(), abs.begin() + abs.size() / 2, abs.end());
  state.counters[side + "_median_edge_error_ms"] = abs[abs.size() / 2];
  state.counters[side + "_end_drift_ms"] = drift;
  state.counters[side + "_last_edge_error_ms"] = signedMs.back();
  // The share of one core the thread used while keying (sleeping costs nothing, waiting awake does).
  const double wall = std::chrono::duration<double>(actual.back() - actual.front()).count();
  state.counters[side + "_cpu_percent"] =
      100.0 * std::chrono::duration<double>(keyed.cpuAtLast - keyed.cpuAtFirst).count() / wall;
  return mean;
}

// One run keys the text twice at once, so both see the same machine at the same moments: the
// sender on its own thread into a recording line, and a bare reference thread that sleeps to the
// same absolute deadlines (the sender's first edge plus the ideal offsets) and notes the time of
// each. Meanwhile the window's thread runs its busy handler and receives the sender's signals.
void BM_KeyerBesideReference(benchmark::State& state) {
  const int wpm = int(state.range(0));
  const QString text = ParisText(wpm);
  const std::vector<nanoseconds> ideal = IdealEdges(text, wpm);
  Keyed fromKeyer;
  Keyed fromReference;
  Clock::time_point base;
  for (auto _ : state) {
    fromKeyer = {};
    fromReference = {};
    fromKeyer.edges.reserve(ideal.size());
    fromReference.edges.reserve(ideal.size());
    std::promise<Clock::time_point> firstEdge;
    std::future<Clock::time_point> firstEdgeSeen = firstEdge.get_future();
    // The recording line: the time of each key change, on the keying thread.
    keyer::CwSender sender([&](bool) {
      fromKeyer.edges.push_back(Clock::now());
      if (fromKeyer.edges.size() == 1) {
        fromKeyer.cpuAtFirst = ThreadCpuTime();
        firstEdge.set_value(fromKeyer.edges.front());
      }
      if (fromKeyer.edges.size() == ideal.size()) fromKeyer.cpuAtLast = ThreadCpuTime();
    });
    sender.setSpeed(wpm);
    BusyWindow window;
    // The window hears of the progress as the contest window does, through queued signals.
    int taken = 0;
    QObject::connect(&sender, &keyer::CwSender::characterTaken, &window.loop(), [&taken](QChar) { ++taken; });
    int finished = 0;
    const auto oneFinished = [&] {
      if (++finished == 2) window.loop().quit();
    };
    QObject::connect(&sender, &keyer::CwSender::runEnded, &window.loop(), oneFinished);
    std::thread bare([&] {
      // A bare thread: sleep to the next absolute deadline, then note the time.
      base = firstEdgeSeen.get();
      fromReference.edges.push_back(base);  // the common origin: both schedules start here
      fromReference.cpuAtFirst = ThreadCpuTime();
      for (size_t i = 1; i < ideal.size(); ++i) {
        std::this_thread::sleep_until(base + ideal[i]);
        fromReference.edges.push_back(Clock::now());
      }
      fromReference.cpuAtLast = ThreadCpuTime();
      QMetaObject::invokeMethod(&window.loop(), oneFinished, Qt::QueuedConnection);
    });
    sender.send(text);
    window.runUntilQuit();
    bare.join();
    benchmark::DoNotOptimize(taken);
  }
  const double keyerMean = Report(state, "keyer", fromKeyer, base, ideal);
  const double referenceMean = Report(state, "reference", fromReference, base, ideal);
  if (keyerMean < 0 || referenceMean < 0) {
    state.SkipWithError("edge count differs from the ideal schedule");
    return;
  }
  state.counters["keyer_to_reference"] = referenceMean > 0 ? keyerMean / referenceMean : 0.0;
  state.counters["edges"] = double(ideal.size());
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
  for (const int wpm : {20, 30, 40})
    benchmark::RegisterBenchmark("BM_KeyerBesideReference", &BM_KeyerBesideReference)
        ->Arg(wpm)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
