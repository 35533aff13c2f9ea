// CountryFromCall over the full dxcc.txt made at build time (beside this executable).
#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdio>
#include <filesystem>

#include "platform/text_file.h"
#include "store/callsign_rules.h"
#include "store/dxcc_table.h"

namespace {

const store::DxccPrefixTable& table() {
  static const store::DxccPrefixTable t = [] {
    const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dxcc.txt";
    const auto lines = platform::ReadTextLines(QString::fromStdString(path.string()));
    if (!lines) {
      std::fprintf(stderr, "missing %s: build the dxcc_txt target\n", path.c_str());
      std::exit(1);
    }
    return store::DxccPrefixTable(*lines);
  }();
  return t;
}

// A mix of what an operator types: Argentine and neighbouring calls, DX, portables, partial
// calls and calls that no prefix matches.
const QStringList kCalls = {
    "LU1ABC", "LW9ZZ/W", "AY0XZ", "L21GA", "CE3ABC", "CX1AB", "PY2ABC", "ZP5AB", "OA4AB",
    "K1ABC", "W1AW/P", "VE3XYZ", "EA4ABC", "DL1ABC", "JA1XXX", "VK2ABC", "ZS6ABC", "UA9ABC",
    "KG4AB", "CE0YAB", "VP8ABC", "3B8ABC", "LU1", "EA", "QQ9QQQ", "LU1ABC/QRP/MM/X",
};

void BM_CountryFromCall(benchmark::State& state) {
  const auto& t = table();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store::CountryFromCall(t, kCalls[i]));
    if (++i == size_t(kCalls.size())) i = 0;
  }
  state.counters["lines"] = double(t.lines().size());
}
BENCHMARK(BM_CountryFromCall);

// The worst case: a long callsign whose prefixes the table does not hold.
void BM_CountryFromCallNoMatch(benchmark::State& state) {
  const auto& t = table();
  const QString call = QStringLiteral("QQ9QQQ/QQQQQQQQ");
  for (auto _ : state) benchmark::DoNotOptimize(store::CountryFromCall(t, call));
}
BENCHMARK(BM_CountryFromCallNoMatch);

void BM_LoadDxccTable(benchmark::State& state) {
  const QStringList lines = table().lines();
  for (auto _ : state) benchmark::DoNotOptimize(store::DxccPrefixTable(lines));
}
BENCHMARK(BM_LoadDxccTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
