// gen_log <path> <count> [seed] [--in-use]: writes a synthetic log database to look at or to
// benchmark against. With --in-use the count is the QSOs of the book in use, not of the file.
// gen_log --cache <count> [--in-use]: makes the benchmarks' own log of that size, when missing.
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/log_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <path> <count> [seed] [--in-use]\n       %s --cache <count> [--in-use]\n", argv[0],
                 argv[0]);
    return 2;
  }
  // The log the benchmarks use, made once and kept (under /tmp/tolvaran-bench).
  if (std::strcmp(argv[1], "--cache") == 0) {
    bench::LogOptions options;
    options.countIsBookInUse = argc > 3 && std::strcmp(argv[3], "--in-use") == 0;
    try {
      const auto log = bench::CachedLog(std::atoll(argv[2]), 1, options);
      std::printf("%s\n", log.path.toLocal8Bit().constData());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    return 0;
  }
  bench::LogOptions options;
  uint64_t seed = 1;
  int positional = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--in-use") == 0) options.countIsBookInUse = true;
    else if (positional++ == 0) seed = std::strtoull(argv[i], nullptr, 10);
  }
  const long long count = std::atoll(argv[2]);
  if (count < 0) {
    std::fprintf(stderr, "count must not be negative\n");
    return 2;
  }
  try {
    QElapsedTimer timer;
    timer.start();
    const auto log = bench::GenerateLog(QString::fromLocal8Bit(argv[1]), count, seed, options);
    std::printf("%s: %lld QSOs in %lld log books, %lld in the book in use \"%s\" (%.1f s)\n",
                log.path.toLocal8Bit().constData(), static_cast<long long>(log.totalQsos),
                static_cast<long long>(log.logBooks.size()), static_cast<long long>(log.qsosInUse),
                log.bookInUse.toLocal8Bit().constData(), double(timer.elapsed()) / 1000.0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
