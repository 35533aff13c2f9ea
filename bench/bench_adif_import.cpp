// ADIF import of a generated file of 50,000 records into the book in use (50,000 QSOs) of a
// generated log file of 100,000 QSOs that has the per-book count triggers the program adds at its
// first start: the reader alone (bytes/s), the duplicate check per record, the whole import as the
// user waits for it (read, parse, check, stage, "Cargar") and, beside it, the floor: the same rows
// written by bare prepared statements in one transaction with an indexed duplicate look-up each.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <malloc.h>
#include <map>
#include <random>

#include "adif_import/adif_reader.h"
#include "adif_import/loader.h"
#include "adif_import/staging.h"
#include "adif_import/work_pacer.h"
#include "store/log_pages.h"
#include "platform/program_folder.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "store/schema.h"
#include "support/log_generator.h"

namespace {

constexpr int kRecords = 50000;
constexpr int64_t kLogQsos = 100000;
const QString kDir = QStringLiteral("/tmp/tolvaran-bench/adif_import");

QByteArray field(const char* name, const QString& value) {
  const QByteArray v = value.toUtf8();
  return '<' + QByteArray(name) + ':' + QByteArray::number(value.size()) + '>' + v;
}

// The generated log of `qsos` QSOs after the program's first start on it: the count table and
// its triggers added the way the program adds them. Made once per run.
const bench::GeneratedLog& logWithCounts(int64_t qsos, QString* path) {
  static std::map<int64_t, bench::GeneratedLog> logs;
  *path = kDir + QStringLiteral("/counted_%1.mdb").arg(qsos);
  auto it = logs.find(qsos);
  if (it != logs.end()) return it->second;
  store::CloseDb();
  const QString prep = kDir + "/prepare";
  QDir(prep).removeRecursively();
  QDir().mkpath(prep);
  platform::SetProgramFolder(prep);
  const bench::GeneratedLog log = bench::CachedLog(qsos);
  QFile::copy(log.path, prep + "/base0.mdb");
  store::Db();
  store::EnsureQsoCountTable();
  store::CloseDb();
  QFile::remove(*path);
  QFile::rename(prep + "/base0.mdb", *path);
  return logs.emplace(qsos, log).first->second;
}

// A program folder holding a private copy of the generated log with its count triggers.
bench::GeneratedLog useLogCopy(int64_t qsos = kLogQsos) {
  QString counted;
  const bench::GeneratedLog& log = logWithCounts(qsos, &counted);
  store::CloseDb();
  store::ForgetQsoCounts();
  QDir(kDir + "/folder").removeRecursively();
  QDir().mkpath(kDir + "/folder");
  platform::SetProgramFolder(kDir + "/folder");
  QFile::copy(counted, kDir + "/folder/base0.mdb");
  return log;
}

// The ADIF file for the log file of `qsos` QSOs: one record in ten repeats a stored QSO of its
// book in use (a duplicate), the others are new QSOs with the usual fields, a comment and some
// accented names. The new records are the same for every size.
const QByteArray& adifFile(int64_t qsos = kLogQsos) {
  static std::map<int64_t, QByteArray> texts;
  QByteArray& text = texts[qsos];
  if (!text.isEmpty()) return text;
  const bench::GeneratedLog log = useLogCopy(qsos);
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
    if (i % 10 == 0 && !stored.empty()) {
      // A small book gives fewer stored QSOs than there are duplicates: they are taken again.
      const Stored& s = stored[size_t(i / 10) % stored.size()];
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

// 1 MB of QSOs whose every remark quotes a record end and fields ("dijo <EOR> y <CALL:4>W1XX raro"),
// in a file with two more fields each, one of them also quoting a whole QSO: each remark is
// weighed against what follows it, once.
void BM_ReadQuotedMarkers(benchmark::State& state) {
  QByteArray bytes = "<PROGRAMID:4>Otro<EOH>\r\n";
  while (bytes.size() < 1000000)
    bytes += "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<COMMENT:30>dijo <EOR> y <CALL:4>W1XX raro"
             "<NOTES:51>a <CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>0000 b<MODE:2>CW<EOR>\r\n";
  for (auto _ : state) {
    const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(bytes);
    benchmark::DoNotOptimize(doc.records.size());
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * int64_t(state.iterations()));
}
BENCHMARK(BM_ReadQuotedMarkers)->Unit(benchmark::kMillisecond);

// 1.8 MB of "<Fn:1>x" with 160,000 distinct field names: each new name is found by hash.
void BM_ReadManyFieldNames(benchmark::State& state) {
  QByteArray bytes;
  for (int i = 0; i < 160000; ++i) bytes += "<F" + QByteArray::number(i) + ":1>x";
  bytes += "<CALL:4>K1AB<EOR>";
  for (auto _ : state) {
    const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(bytes);
    benchmark::DoNotOptimize(doc.names.size());
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * int64_t(state.iterations()));
}
BENCHMARK(BM_ReadManyFieldNames)->Unit(benchmark::kMillisecond);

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

// One duplicate check of a parsed record against the book in use (a prepared statement): every
// stored QSO near it, nearest first, as the import pairs them; the argument is the number of QSOs
// in the file, so the runs show the cost does not grow with it. At every size one record in ten is
// a stored QSO of that file ("duplicate_share").
void BM_DuplicateCheckPerRecord(benchmark::State& state) {
  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(adifFile(state.range(0)));
  std::vector<adif_import::ImportQso> qsos;
  for (const auto& r : doc.records) qsos.push_back(adif_import::ParseRecord(doc, r, {}).qso);
  const bench::GeneratedLog log = useLogCopy(state.range(0));
  store::DuplicateQsoFinder finder(store::Db());
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto& q = qsos[i++ % qsos.size()];
    if (!finder.nearby(log.bookInUse, q.myCall, q.station, q.date, q.time, q.band, q.mode).empty()) ++found;
  }
  state.counters["duplicates"] = double(found);
  state.counters["duplicate_share"] = state.iterations() ? double(found) / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_DuplicateCheckPerRecord)->Unit(benchmark::kMicrosecond)->Arg(10000)->Arg(kLogQsos);

const QString& adifPath() {
  static const QString path = [] {
    const QString p = kDir + "/import.adi";
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(adifFile());
    return p;
  }();
  return path;
}

void countersOf(benchmark::State& state, const bench::GeneratedLog& log, int written) {
  state.counters["file_qsos"] = double(log.totalQsos);
  state.counters["book_qsos"] = double(log.qsosInUse);
  state.counters["written"] = written;
}

// The floor: the file's rows, already in memory, written by bare prepared statements in one
// transaction, each after an indexed duplicate look-up (a duplicate replaces the stored QSO).
void BM_ImportFloor(benchmark::State& state) {
  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(adifFile());
  std::vector<adif_import::ImportQso> rows;
  for (const auto& r : doc.records) {
    const adif_import::ParsedRecord p = adif_import::ParseRecord(doc, r, {});
    if (p.verdict == adif_import::Verdict::Accepted) rows.push_back(p.qso);
  }
  int written = 0;
  bench::GeneratedLog log;
  for (auto _ : state) {
    state.PauseTiming();
    log = useLogCopy(state.range(0));
    store::Database& db = store::Db();
    state.ResumeTiming();
    store::Transaction tx(db);
    store::DuplicateQsoFinder finder(db);
    store::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
        "[Operador], [Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [SOTA], "
        "[IOTA], [POTA], [MYSOTA]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    store::Statement update = db.prepare(QStringLiteral(
        "UPDATE Tabla1 SET [Modo]=?, [Banda]=?, [MyCall]=?, [Estacion]=?, [Fecha]=?, [Hora]=?, [RSE]=?, "
        "[RSR]=?, [Obs]=?, [Operador]=?, [MiGrid]=?, [SuGrid]=?, [Frecuencia]=?, [LdA]=?, [Nombre_Sat]=?, "
        "[Argento]=?, [SOTA]=?, [IOTA]=?, [POTA]=?, [MYSOTA]=? WHERE [id]=?"));
    // Bound as a bare program would: UTF-8 from one buffer, no copy per value.
    const auto v = [](const QString& s) { return QStringView(s); };
    written = 0;
    for (const adif_import::ImportQso& q : rows) {
      const auto dup = finder.find(log.bookInUse, q.myCall, q.station, q.date, q.time, q.band, q.mode);
      store::Statement& st = dup ? update : insert;
      st.reset();
      if (dup) {
        st.bindTexts(1, {v(q.mode), v(q.band), v(q.myCall), v(q.station), v(q.date), v(q.time), v(q.reportSent),
                         v(q.reportReceived), v(q.remarks), v(q.op), v(q.myGrid), v(q.grid), v(q.frequency),
                         v(q.ldaStatus), v(q.satName), u"", v(q.sota), v(q.myPota), v(q.pota), v(q.mySota)});
        st.bind(21, *dup);
      } else {
        st.bindTexts(1, {v(q.mode), v(q.band), v(q.myCall), v(q.station), v(q.date), v(q.time), v(q.reportSent),
                         v(q.reportReceived), v(q.remarks), v(q.op), v(log.bookInUse), v(q.frequency),
                         v(q.myGrid), v(q.grid), v(q.ldaStatus), v(q.satName), u"", v(q.sota), v(q.myPota),
                         v(q.pota), v(q.mySota)});
      }
      st.run();
      ++written;
    }
    tx.commit();
  }
  countersOf(state, log, written);
}
BENCHMARK(BM_ImportFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kLogQsos);

// The whole import as the user waits for it: "Abrir" reads the file and stages it (parse, check,
// stage, with the window's pacing of the event loop), "Cargar" loads it replacing the duplicates,
// and page 1 of the book is read again.
void BM_ImportWhole(benchmark::State& state) {
  const QString& path = adifPath();
  int written = 0;
  bench::GeneratedLog log;
  for (auto _ : state) {
    state.PauseTiming();
    log = useLogCopy(state.range(0));
    // Page 1 listed, as in the running program: the page reader's temporary triggers note every
    // write of Tabla1 from then on.
    benchmark::DoNotOptimize(store::ReadLogPage(log.bookInUse, 1, store::QsoCount(log.bookInUse)).size());
    state.ResumeTiming();
    QElapsedTimer phase, total;
    phase.start();
    total.start();
    const auto doc = adif_import::ReadAdifFile(path);
    benchmark::DoNotOptimize(doc->qsoCount());
    benchmark::DoNotOptimize(doc->stationCallsigns().size());
    adif_import::ParseOptions options;
    options.ldaExport = adif_import::IsLdaExport(doc->programName());
    adif_import::WorkPacer stagePacer;
    adif_import::StagingHooks stageHooks;
    stageHooks.stopRequested = [] { return false; };
    stageHooks.progress = [&](qsizetype, const adif_import::RunCounts&, adif_import::ParseOptions&) {
      benchmark::DoNotOptimize(stagePacer.due());
    };
    const adif_import::RunCounts counts = adif_import::StageRecords(store::Db(), *doc, options, log.bookInUse, stageHooks);
    state.counters["abrir_ms"] = double(phase.restart());
    adif_import::WorkPacer loadPacer;
    adif_import::LoadHooks loadHooks;
    loadHooks.stopRequested = [] { return false; };
    loadHooks.progress = [&](int) { benchmark::DoNotOptimize(loadPacer.due()); };
    const adif_import::LoadResult loaded = adif_import::LoadStagedQsos(store::Db(), log.bookInUse, true, loadHooks);
    store::ForgetQsoCounts();
    const int64_t inBook = store::QsoCount(log.bookInUse);
    benchmark::DoNotOptimize(store::ReadLogPage(log.bookInUse, 1, inBook).size());
    state.counters["cargar_ms"] = double(phase.elapsed());
    state.counters["per_record_us"] = double(total.nsecsElapsed()) / 1e3 / double(kRecords);
    state.counters["new"] = counts.newQsos;
    state.counters["duplicates"] = counts.duplicates;
    written = loaded.written();
  }
  countersOf(state, log, written);
}
// A book of `qsos` QSOs, one every 12 minutes, all with one station (a daily net partner, a beacon,
// a satellite QSO repeated) or each with its own, and the ADIF file of those same QSOs: every record
// is a duplicate. Made once per run.
struct OneBook {
  QString pristine, adif;
};
const OneBook& bookOfStations(int qsos, int stations) {
  static std::map<std::pair<int, int>, OneBook> made;
  auto it = made.find({qsos, stations});
  if (it != made.end()) return it->second;
  const QString dir = kDir + QStringLiteral("/stations_%1_%2").arg(qsos).arg(stations);
  store::CloseDb();
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  store::Database& db = store::Db();
  store::EnsureSchemaUpToDate();
  QByteArray text = "Generated for the benchmark\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:9>BenchLog1 <EOH>\r\n";
  {
    store::Transaction t(db);
    store::Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],[Operador],"
        "[Nombre Log],[Frecuencia],[LdA]) VALUES('CW','20m','LU9ZZ',?,?,?,'599','599','','LU9ZZ','Log inicial','14.025','1')"));
    for (int i = 0; i < qsos; ++i) {
      const int minute = i * 12;
      const QDate day = QDate(2024, 1, 1).addDays(minute / 1440);
      const QString call = stations == 1 ? QStringLiteral("K1ABC") : QStringLiteral("K%1AB").arg(i % stations);
      const QString hhmm = QStringLiteral("%1%2").arg(minute % 1440 / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
      ins.reset();
      ins.bind(1, call).bind(2, day.toString(QStringLiteral("dd/MM/yyyy"))).bind(3, hhmm.left(2) + ':' + hhmm.mid(2));
      ins.run();
      text += field("STATION_CALLSIGN", "LU9ZZ") + field("CALL", call) + field("QSO_DATE", day.toString(QStringLiteral("yyyyMMdd"))) +
              field("TIME_ON", hhmm) + field("BAND", "20m") + field("MODE", "CW") + field("RST_SENT", "599") +
              field("RST_RCVD", "599") + "<EOR>\r\n";
    }
    t.commit();
  }
  store::CloseDb();
  OneBook b{dir + QStringLiteral("/pristine.mdb"), dir + QStringLiteral("/import.adi")};
  QFile::remove(b.pristine);
  QFile::rename(dir + QStringLiteral("/base0.mdb"), b.pristine);
  QFile f(b.adif);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return made.emplace(std::make_pair(qsos, stations), b).first->second;
}

// The import of those records ("Abrir": read, check, stage; "Cargar": every duplicate replaced)
// into their own book, with one station and with as many stations as QSOs (second argument 1 and
// 0), at 2,500 and 10,000 QSOs: the cost of a record does not grow with the QSOs of one station.
void BM_ImportOneStationBesideMany(benchmark::State& state) {
  const int qsos = int(state.range(0));
  const OneBook& book = bookOfStations(qsos, state.range(1) ? 1 : qsos);
  int duplicates = 0;
  int64_t elapsedNs = 0, abrirNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store::CloseDb();
    store::ForgetQsoCounts();
    const QString folder = kDir + QStringLiteral("/stations_folder");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    platform::SetProgramFolder(folder);
    QFile::copy(book.pristine, folder + QStringLiteral("/base0.mdb"));
    store::Db();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const auto doc = adif_import::ReadAdifFile(book.adif);
    adif_import::StagingHooks stageHooks;
    stageHooks.stopRequested = [] { return false; };
    const adif_import::RunCounts counts =
        adif_import::StageRecords(store::Db(), *doc, adif_import::ParseOptions{}, QStringLiteral("Log inicial"), stageHooks);
    abrirNs += timer.nsecsElapsed();
    adif_import::LoadHooks loadHooks;
    loadHooks.stopRequested = [] { return false; };
    const adif_import::LoadResult loaded =
        adif_import::LoadStagedQsos(store::Db(), QStringLiteral("Log inicial"), true, loadHooks);
    benchmark::DoNotOptimize(loaded.written());
    elapsedNs += timer.nsecsElapsed();
    duplicates = counts.duplicates;
  }
  state.counters["stations"] = state.range(1) ? 1.0 : double(qsos);
  state.counters["duplicates"] = duplicates;
  const double runs = double(std::max<int64_t>(1, state.iterations()));
  state.counters["per_record_us"] = double(elapsedNs) / 1e3 / double(qsos) / runs;
  state.counters["abrir_ms"] = double(abrirNs) / 1e6 / runs;
  state.counters["cargar_ms"] = double(elapsedNs - abrirNs) / 1e6 / runs;
}
BENCHMARK(BM_ImportOneStationBesideMany)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Args({2500, 1})
    ->Args({2500, 0})
    ->Args({10000, 1})
    ->Args({10000, 0});

// "Abrir" of a file of n QSOs with one station, all within one 10-minute window (ten to a minute,
// 12:00 to 12:09), into a book holding those same n QSOs: every QSO of the file is near every
// stored one, and "Reemplazar" pairs them one to one. Time of "Abrir" (read, check, pair, stage)
// and the peak memory it adds to the process (the high-water mark of its resident memory, reset
// before the run, less what was resident before, once the memory freed before was given back).
const OneBook& bookInTenMinutes(int qsos) {
  static std::map<int, OneBook> made;
  auto it = made.find(qsos);
  if (it != made.end()) return it->second;
  const QString dir = kDir + QStringLiteral("/ten_minutes_%1").arg(qsos);
  store::CloseDb();
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  store::Database& db = store::Db();
  store::EnsureSchemaUpToDate();
  QByteArray text = "Generated for the benchmark\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:9>BenchLog1 <EOH>\r\n";
  {
    store::Transaction t(db);
    store::Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],[Operador],"
        "[Nombre Log],[Frecuencia],[LdA]) VALUES('CW','20m','LU9ZZ','K1ABC','01/01/2024',?,'599','599','','LU9ZZ',"
        "'Log inicial','14.025','1')"));
    for (int i = 0; i < qsos; ++i) {
      const QString hhmm = QStringLiteral("120%1").arg(i % 10);
      ins.reset();
      ins.bind(1, hhmm.left(2) + ':' + hhmm.mid(2));
      ins.run();
      text += field("STATION_CALLSIGN", "LU9ZZ") + field("CALL", "K1ABC") + field("QSO_DATE", "20240101") +
              field("TIME_ON", hhmm) + field("BAND", "20m") + field("MODE", "CW") + field("RST_SENT", "599") +
              field("RST_RCVD", "599") + "<EOR>\r\n";
    }
    t.commit();
  }
  store::CloseDb();
  OneBook b{dir + QStringLiteral("/pristine.mdb"), dir + QStringLiteral("/import.adi")};
  QFile::remove(b.pristine);
  QFile::rename(dir + QStringLiteral("/base0.mdb"), b.pristine);
  QFile f(b.adif);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return made.emplace(qsos, b).first->second;
}

// Resident memory of the process in kB: now, or its high-water mark.
int64_t residentKb(const char* line) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(line)) return l.mid(int(strlen(line))).trimmed().split(' ').value(0).toLongLong();
  return 0;
}
void resetResidentPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void BM_ReplaceOneStationInTenMinutes(benchmark::State& state) {
  const int qsos = int(state.range(0));
  const OneBook& book = bookInTenMinutes(qsos);
  int duplicates = 0;
  int64_t peakKb = 0, elapsedNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store::CloseDb();
    store::ForgetQsoCounts();
    const QString folder = kDir + QStringLiteral("/ten_minutes_folder");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    platform::SetProgramFolder(folder);
    QFile::copy(book.pristine, folder + QStringLiteral("/base0.mdb"));
    store::Db();
    // What earlier runs freed goes back to the system, so that this run's memory shows as growth.
    malloc_trim(0);
    const int64_t before = residentKb("VmRSS:");
    resetResidentPeak();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const auto doc = adif_import::ReadAdifFile(book.adif);
    adif_import::WorkPacer pacer;
    adif_import::StagingHooks hooks;
    hooks.stopRequested = [] { return false; };
    hooks.progress = [&](qsizetype, const adif_import::RunCounts&, adif_import::ParseOptions&) {
      benchmark::DoNotOptimize(pacer.due());
    };
    const adif_import::RunCounts counts =
        adif_import::StageRecords(store::Db(), *doc, adif_import::ParseOptions{}, QStringLiteral("Log inicial"), hooks);
    elapsedNs += timer.nsecsElapsed();
    state.PauseTiming();
    peakKb = std::max(peakKb, residentKb("VmHWM:") - before);
    duplicates = counts.duplicates;
    state.ResumeTiming();
  }
  state.counters["duplicates"] = duplicates;
  state.counters["peak_mb"] = double(peakKb) / 1024.0;
  const double runs = double(std::max<int64_t>(1, state.iterations()));
  state.counters["per_record_us"] = double(elapsedNs) / 1e3 / double(qsos) / runs;
}
BENCHMARK(BM_ReplaceOneStationInTenMinutes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000);

// The argument is the log file's size (its book in use holds half); 10,000 and 1,000,000 show how
// the time per record grows with the file.
BENCHMARK(BM_ImportWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kLogQsos);
BENCHMARK(BM_ImportWhole)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
