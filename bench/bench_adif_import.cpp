// ADIF import of a generated file of 50,000 records into the book in use of a generated log of
// 100,000 QSOs: the reader alone (MB/s), the duplicate check per record, and the whole import
// (read + parse + duplicate check + staging + "Cargar").
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <random>

#include "adif_import/adif_reader.h"
#include "adif_import/loader.h"
#include "adif_import/staging.h"
#include "platform/program_folder.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "support/log_generator.h"

namespace {

constexpr int kRecords = 50000;
constexpr int64_t kLogQsos = 100000;
const QString kDir = QStringLiteral("/tmp/tolvaran-bench/adif_import");

QByteArray field(const char* name, const QString& value) {
  const QByteArray v = value.toUtf8();
  return '<' + QByteArray(name) + ':' + QByteArray::number(value.size()) + '>' + v;
}

// A program folder holding a private copy of the generated log.
bench::GeneratedLog useLogCopy(int64_t qsos = kLogQsos) {
  store::CloseDb();
  QDir(kDir + "/folder").removeRecursively();
  QDir().mkpath(kDir + "/folder");
  platform::SetProgramFolder(kDir + "/folder");
  const bench::GeneratedLog log = bench::CachedLog(qsos);
  QFile::copy(log.path, kDir + "/folder/base0.mdb");
  return log;
}

// The ADIF file: one record in ten repeats a stored QSO of the book in use (a duplicate), the
// others are new QSOs with the usual fields, a comment and some accented names.
const QByteArray& adifFile() {
  static QByteArray text;
  if (!text.isEmpty()) return text;
  const bench::GeneratedLog log = useLogCopy();
  struct Stored {
    QString myCall, station, date, time, band, mode;
  };
  std::vector<Stored> stored;
  store::Statement st = store::Db().prepare(QStringLiteral(
      "SELECT MyCall, Estacion, Fecha, Hora, Banda, Modo FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
      "AND id % 7 = 0 LIMIT ?"));
  st.bind(1, log.bookInUse).bind(2, kRecords / 10);
  while (st.step()) stored.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});

  std::mt19937_64 rng(7);
  const char* modes[] = {"SSB", "CW", "FT8", "FM", "RTTY", "DMR"};
  const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
  const char* names[] = {"José", "Iñaki", "María", "John", "Pierre", "Ana"};
  text = "Generated for the benchmark\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:9>BenchLog1 <EOH>\r\n";
  for (int i = 0; i < kRecords; ++i) {
    QByteArray r;
    if (i % 10 == 0 && size_t(i / 10) < stored.size()) {
      const Stored& s = stored[size_t(i / 10)];
      const QString date = s.date.mid(6, 4) + s.date.mid(3, 2) + s.date.mid(0, 2);
      r += field("STATION_CALLSIGN", s.myCall) + field("CALL", s.station) + field("QSO_DATE", date) +
           field("TIME_ON", s.time.left(2) + s.time.mid(3, 2)) + field("BAND", s.band) + field("MODE", s.mode);
    } else {
      const QString call = QStringLiteral("K%1%2").arg(int(rng() % 10)).arg(QChar(u'A' + int(rng() % 26))) +
                           QString(QChar(u'A' + int(rng() % 26))) + QString(QChar(u'A' + int(rng() % 26)));
      const int day = 1 + int(rng() % 28), month = 1 + int(rng() % 12), minute = int(rng() % 1440);
      r += field("STATION_CALLSIGN", "LU9ZZ") + field("CALL", call) +
           field("QSO_DATE", QStringLiteral("2025%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'))) +
           field("TIME_ON", QStringLiteral("%1%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'))) +
           field("BAND", bands[rng() % 11]) + field("MODE", modes[rng() % 6]) + field("RST_SENT", "59") +
           field("RST_RCVD", "57") + field("NAME", QString::fromUtf8(names[rng() % 6])) +
           field("COMMENT", QStringLiteral("tnx for the qso, 73 de LU9ZZ")) + field("GRIDSQUARE", "GF05tj");
    }
    text += r + "<EOR>\r\n";
  }
  return text;
}

void BM_ReadAdif(benchmark::State& state) {
  const QByteArray& bytes = adifFile();
  for (auto _ : state) {
    const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(bytes);
    benchmark::DoNotOptimize(doc.records.size());
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * int64_t(state.iterations()));
  state.counters["MB/s"] = benchmark::Counter(double(bytes.size()) * double(state.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAdif)->Unit(benchmark::kMillisecond);

// 1 MB of data specifiers whose lengths run past the end of the file: each is found out once.
void BM_ReadLengthsPastTheEnd(benchmark::State& state) {
  QByteArray bytes;
  while (bytes.size() < 1000000) bytes += "<COMMENT:999999>x";
  bytes += "<CALL:4>K1AB<EOR>";
  for (auto _ : state) {
    const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(bytes);
    benchmark::DoNotOptimize(doc.fields.size());
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * int64_t(state.iterations()));
}
BENCHMARK(BM_ReadLengthsPastTheEnd)->Unit(benchmark::kMillisecond);

// The reader and the record parser together: every record turned into the values of a staging row.
void BM_ReadAndParseRecords(benchmark::State& state) {
  const QByteArray& bytes = adifFile();
  for (auto _ : state) {
    const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(bytes);
    int accepted = 0;
    for (const auto& r : doc.records)
      accepted += adif_import::ParseRecord(doc, r, {}).verdict == adif_import::Verdict::Accepted;
    benchmark::DoNotOptimize(accepted);
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * int64_t(state.iterations()));
  state.counters["MB/s"] = benchmark::Counter(double(bytes.size()) * double(state.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAndParseRecords)->Unit(benchmark::kMillisecond);

// One duplicate check of a parsed record against the book in use (a prepared statement); the
// argument is the number of QSOs in the file, so the two runs show the cost does not grow with it.
void BM_DuplicateCheckPerRecord(benchmark::State& state) {
  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(adifFile());
  std::vector<adif_import::ImportQso> qsos;
  for (const auto& r : doc.records) qsos.push_back(adif_import::ParseRecord(doc, r, {}).qso);
  const bench::GeneratedLog log = useLogCopy(state.range(0));
  store::DuplicateQsoFinder finder(store::Db());
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto& q = qsos[i++ % qsos.size()];
    if (finder.find(log.bookInUse, q.myCall, q.station, q.date, q.time, q.band, q.mode)) ++found;
  }
  state.counters["duplicates"] = double(found);
}
BENCHMARK(BM_DuplicateCheckPerRecord)->Unit(benchmark::kMicrosecond)->Arg(10000)->Arg(kLogQsos);

// The whole import: read, parse, check and stage, then "Cargar" with the duplicates replaced.
void BM_ImportWhole(benchmark::State& state) {
  const QByteArray& bytes = adifFile();
  const QString path = kDir + "/import.adi";
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bench::GeneratedLog log = useLogCopy();
    store::Db();
    state.ResumeTiming();
    const auto doc = adif_import::ReadAdifFile(path);
    const adif_import::RunCounts counts =
        adif_import::StageRecords(store::Db(), *doc, {}, log.bookInUse);
    const adif_import::LoadResult loaded = adif_import::LoadStagedQsos(store::Db(), log.bookInUse, true);
    state.counters["new"] = counts.newQsos;
    state.counters["duplicates"] = counts.duplicates;
    state.counters["written"] = loaded.written();
  }
}
BENCHMARK(BM_ImportWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
