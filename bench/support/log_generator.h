#pragma once
// A deterministic synthetic log database (base0.mdb) for benchmarks and for looking at.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace bench {

struct LogOptions {
  int logBooks = 10;
  // false: `count` QSOs in the whole file, half of them in the book in use and the rest spread
  // over the other books. true: `count` QSOs in the book in use, and a twentieth of that in each
  // other book.
  bool countIsBookInUse = false;
};

struct GeneratedLog {
  QString path;
  QStringList logBooks;  // every log book of the file; the first one is the book in use
  QString bookInUse;     // "Log inicial"
  int64_t totalQsos = 0;
  int64_t qsosInUse = 0;
};

// Writes a new database at `path` (an existing file is replaced): the current schema, one header
// row per log book and `count` QSOs spread over ten years, in date order within each book. The
// same count and seed give the same file. Realistic calls (a share of Argentine stations with
// their provinces, stations worked again and again), bands, modes, "dd/mm/yyyy" dates,
// "hh:mm:ss" or "hh:mm" times, grids, some satellite QSOs and some SOTA/POTA references.
GeneratedLog GenerateLog(const QString& path, int64_t count, uint64_t seed = 1, const LogOptions& options = {});

// The file for (count, seed) under /tmp/tolvaran-bench, generated on first use and kept.
GeneratedLog CachedLog(int64_t count, uint64_t seed = 1, const LogOptions& options = {});

}  // namespace bench
