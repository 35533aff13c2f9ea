// The ADIF reader alone on generated files of 1, 10 and 50 MB in four shapes, and a fresh process
// reading a 10 MB file as an operator's first import does:
// - plain: QSOs with the usual fields, a remark and accented names (UTF-8);
// - quoting: every remark quotes a record end and fields, with its right length;
// - many markers: every tenth remark quotes 2,000 markers (whole records and record ends);
// - damaged: as "quoting", with one length in twenty too long by 30 (each mended and named);
// - spaced names: plain QSOs, each followed by a line of free text holding names with a blank
//   inside and a length ("<see page:48213>"), each of which is checked against the text after it;
// - lengths into one text: every remark's length runs into one long text after the last record
//   (a third of the file), each mended and named;
// - lengths into one word: the same with a long text of letters only, so that every length cuts
//   the one word (mended to its end).
// The last two are read at 1 and 3 MB beside the plain 10 MB file: a check per candidate that
// walked the text after it made them quadratic.
// The reading alone is measured on memory used again; the fresh processes measure it as an
// operator's first import meets it.
// `bench_adif_reader --read-once <file>` reads one file and exits (the fresh process measured);
// `--start-only` starts the same way and reads nothing (its baseline).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <malloc.h>
#include <algorithm>
#include <cctype>
#include <random>
#include <vector>

#include "adif_import/adif_reader.h"

namespace {

const QString kDir = QStringLiteral("/tmp/tolvaran-bench/adif_reader");

enum class Shape { Plain, Quoting, ManyMarkers, Damaged, SpacedNames, LengthsIntoText, LengthsIntoWord };
const char* const kShapeNames[] = {"plain",        "quoting",          "many markers",
                                   "damaged",      "spaced names",     "lengths into one text",
                                   "lengths into one word"};

QByteArray field(const char* name, const QByteArray& value, qsizetype extra = 0) {
  return '<' + QByteArray(name) + ':' + QByteArray::number(QString::fromUtf8(value).size() + extra) + '>' + value;
}

// About `bytes` of ADIF in `shape`, the same for every run.
QByteArray makeFile(Shape shape, qsizetype bytes) {
  std::mt19937_64 rng(11);
  const char* names[] = {"José", "Iñaki", "María", "John", "Pierre", "Ana"};
  const char* modes[] = {"SSB", "CW", "FT8", "FM"};
  QByteArray manyMarkers;
  for (int i = 0; i < 400; ++i) manyMarkers += i % 2 ? "<EOR> " : "<CALL:4>W1XX<QSO_DATE:8>20240101<EOR>";
  QByteArray text = "Generated for the benchmark\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:9>BenchLog1 <EOH>\r\n";
  text.reserve(bytes + 4096);
  std::vector<qsizetype> remarkStarts;  // of every remark, in lengths into one text
  std::vector<qsizetype> lengthsAt;     // after every spaced name's length
  // The two shapes of long look-ahead are ASCII, so that one reading in one count is measured.
  const bool intoText = shape == Shape::LengthsIntoText || shape == Shape::LengthsIntoWord;
  if (shape == Shape::SpacedNames || intoText) names[0] = "Jose", names[1] = "Inaki", names[2] = "Maria";
  const qsizetype recordBytes = intoText ? bytes - bytes / 3 : bytes;
  for (int i = 0; text.size() < recordBytes; ++i) {
    QByteArray remark = "tnx for the qso, 73 de LU9ZZ";
    if (shape != Shape::Plain && shape != Shape::SpacedNames && !intoText) remark = "dijo <EOR> y <CALL:4>W1XX<TIME_ON:4>1200 raro";
    if (shape == Shape::ManyMarkers && i % 10 == 0) remark = manyMarkers;
    const qsizetype extra = shape == Shape::Damaged && i % 20 == 0 ? 30 : 0;
    const QByteArray call = "K" + QByteArray::number(int(rng() % 10)) + char('A' + rng() % 26) + char('A' + rng() % 26);
    text += field("STATION_CALLSIGN", "LU9ZZ") + field("CALL", call) + field("QSO_DATE", "20250105") +
            field("TIME_ON", QByteArray::number(1000 + int(rng() % 1300))) + field("BAND", "20m") +
            field("MODE", modes[rng() % 4]) + field("RST_SENT", "59") + field("NAME", names[rng() % 6]);
    if (intoText) {
      // A length of nine digits, set once the long text's place is known.
      text += "<COMMENT:000000000>";
      remarkStarts.push_back(text.size());
      text += remark;
    } else {
      text += field("COMMENT", remark, extra);
    }
    text += field("GRIDSQUARE", "GF05tj") + "<EOR>\r\n";
    if (shape == Shape::SpacedNames) {
      // Lengths of five digits, set below.
      for (int k = 0; k < 16; ++k) {
        text += "<see page:00000";
        lengthsAt.push_back(text.size());
        text += "> ";
      }
      text += "\r\n";
    }
  }
  // Each name's length ends on a letter or digit 30,000 to 65,000 characters on (or before the
  // last words), so that none fits and the file reads as its QSOs with text between them.
  if (shape == Shape::SpacedNames) text += "73 de LU9ZZ\r\n";
  const auto letter = [&](qsizetype i) { return std::isalnum(static_cast<unsigned char>(text[i])) != 0; };
  for (const qsizetype at : lengthsAt) {
    qsizetype end = std::min(at + 1 + 30000 + qsizetype(rng() % 35000), text.size() - 1);
    while (end < text.size() - 1 && !letter(end)) ++end;
    while (!letter(end)) --end;
    const QByteArray len = QByteArray::number(end - at - 1).rightJustified(5, '0');
    std::memcpy(text.data() + at - 5, len.constData(), 5);
  }
  if (intoText) {
    const qsizetype from = text.size();
    const char* filler = shape == Shape::LengthsIntoWord ? "loremipsumdolorsitametconsecteturadipiscingelit"
                                                         : "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    while (text.size() < from + bytes / 3) text += filler;
    const qsizetype longText = text.size() - from;
    for (size_t i = 0; i < remarkStarts.size(); ++i) {
      const qsizetype at = remarkStarts[i];
      const QByteArray len = QByteArray::number(from - at + qsizetype(rng() % uint64_t(longText))).rightJustified(9, '0');
      std::memcpy(text.data() + at - 10, len.constData(), 9);
    }
  }
  return text;
}

QString filePath(Shape shape, int megabytes) {
  QDir().mkpath(kDir);
  const QString path = kDir + QStringLiteral("/shape%1_%2mb.adi").arg(int(shape)).arg(megabytes);
  if (!QFile::exists(path)) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(makeFile(shape, qsizetype(megabytes) << 20));
  }
  return path;
}

// Reading time by shape and size: args (shape, megabytes). The file is read from memory, as the
// reader's own part of "Abrir".
void BM_ReadShape(benchmark::State& state) {
  const Shape shape = Shape(state.range(0));
  QFile f(filePath(shape, int(state.range(1))));
  f.open(QIODevice::ReadOnly);
  const QByteArray bytes = f.readAll();
  qsizetype records = 0, mended = 0;
  // The longest stretch of the reading without a call of its stop function, from its start to its
  // end: how long Esc may wait in "Abrir" beyond the window's own 50 ms between visits.
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  const adif_import::ReadStop stop = [&](qsizetype, qsizetype) {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    return false;
  };
  for (auto _ : state) {
    clock.start();
    last = 0;
    const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(bytes, stop);
    stop(0, 0);
    records = qsizetype(doc.records.size());
    mended = doc.mends;
    benchmark::DoNotOptimize(doc.fields.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
  state.SetLabel(kShapeNames[int(shape)]);
  state.counters["records"] = double(records);
  state.counters["mends"] = double(mended);
  state.counters["longest_unstoppable_ms"] = double(longest) / 1e6;
}
BENCHMARK(BM_ReadShape)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 10, 50}})
    ->ArgsProduct({{4, 5, 6}, {1, 3}})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A fresh process that reads the plain file of 1, 10 or 50 MB and exits, from its start to its end,
// beside the same process started without reading (the difference is the reading an operator's
// first import meets, its memory mapped anew). Wall time per process.
void runProcess(benchmark::State& state, const QStringList& args) {
  const QString self = QCoreApplication::applicationFilePath();
  for (auto _ : state) {
    QProcess p;
    p.start(self, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) state.SkipWithError("the reading process failed");
  }
}
void BM_FreshProcessRead(benchmark::State& state) {
  const QString path = filePath(Shape::Plain, int(state.range(0)));
  runProcess(state, {QStringLiteral("--read-once"), path});
  state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}
BENCHMARK(BM_FreshProcessRead)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_FreshProcessStartOnly(benchmark::State& state) { runProcess(state, {QStringLiteral("--start-only")}); }
BENCHMARK(BM_FreshProcessStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--read-once") == 0 || std::strcmp(argv[1], "--start-only") == 0)) {
    // The way the program itself reads a file: an application object, then the file.
    QCoreApplication app(argc, argv);
    if (std::strcmp(argv[1], "--start-only") == 0) return 0;
    QElapsedTimer t;
    t.start();
    const auto doc = adif_import::ReadAdifFile(QString::fromLocal8Bit(argv[2]));
    if (!doc) return 1;
    if (qEnvironmentVariableIsSet("ADIF_READ_TIME"))
      std::fprintf(stderr, "%lld records in %lld ms\n", (long long)doc->records.size(), (long long)t.elapsed());
    return 0;
  }
  // In this process the buffers of every size come from the allocator's heap and are used again:
  // the reading is measured alone, as the fresh processes measure it with its memory mapped anew.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
