// QSOs of a log book written to ADIF by the search window's export and by the backup, read back
// by the import into another log book, and compared column by column. A generated sweep varies
// every column over the values a log book holds; what may differ is only what the export and the
// import are meant to change (listed in Expected()).
#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include "adif_import/adif_reader.h"
#include "adif_import/loader.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "common/test_env.h"
#include "platform/text_file.h"
#include "search_export/adif_export.h"
#include "search_export/backup.h"
#include "search_export/result_rows.h"
#include "store/bands.h"
#include "store/database.h"
#include "store/main_log_ops.h"
#include "store/stored_date.h"
#include "store/text_cut.h"

using namespace adif_import;

namespace {

const QString kSource = QStringLiteral("Origen");
const QDateTime kNow(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

QString repeated(const QString& piece, int length) {
  QString s;
  while (s.size() < length) s += piece;
  return s.left(length);
}

// The variations of each column. A QSO takes one value of each list; the lists have sizes that
// share no factor with the mode-by-band cross, so every value meets many others.
const QStringList kCalls = {"EA1ABC", "ea1abc", "LU1AA/P", "lu/ea1abc/mm", "W1AW/QRP", "CE3/LU1AA",
                            "Q12345678901234567890" /* 21: cut to 20 */, "K1AB"};
const QStringList kModes = {"SSB", "FM", "CW", "DG", "DVoice", "DV IP", "Echo", "Echo IP",
                            "FT8", "RTTY", "PSK31", "ssb", "DIGITALVOICE" /* folded */, "C4FM", "DMR",
                            "OLIVIA16" /* cut to 7 */, "Sat"};
const QStringList kBands = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m",
                            "12m",  "10m", "6m",  "2m",  "1.25m", "70cm", "23cm", ""};
// A frequency of each band with decimals and without (none for an empty text).
const QMap<QString, QStringList> kFrequencies = {
    {"160m", {"1.840", "1"}},      {"80m", {"3.650", "3"}},     {"60m", {"5.3515", "5"}},
    {"40m", {"7.074", "7"}},       {"30m", {"10.136", "10"}},   {"20m", {"14.07412", "14"}},
    {"17m", {"18.100", "18"}},     {"15m", {"21.300", "21"}},   {"12m", {"24.915", "24"}},
    {"10m", {"28.500", "28"}},     {"6m", {"50.313", "50"}},    {"2m", {"145.800", "145"}},
    {"1.25m", {"223.500", "223"}}, {"70cm", {"435.100", "435"}}, {"23cm", {"1296.2", "1296"}},
    {"", {"7.074", "145"}}};
const QStringList kTimes = {"hh:mm", "hh:mm:ss", "h:mm", "h:mm:ss"};
const QStringList kDateForms = {"dd/mm/yyyy", "d/mm/yyyy", "dd/m/yyyy", "d/m/yyyy",   "yyyy/mm/dd",
                                "yyyy/m/dd",  "yyyy/mm/d", "yyyy/m/d",  " dd/mm/yyyy "};
const QStringList kSeparators = {"/", "-", ".", " "};
const QStringList kReports = {"59", "599", "5NN", "57", "-10", "+05", "", "59+20" /* cut to 3 */, "5"};
const QStringList kRemarks = {
    "",
    "Café con leche, Señor Muñoz ¡qué día! Ñandú ¿sí?",
    "€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ",
    "LLEGÓ…",  // Windows-1252 bytes that happen to be valid UTF-8
    "Ã© Ã±",  // the same, with letters
    "Łódź and Привет, beyond the code page",
    "emoji 😀 and 𝄞 outside the BMP",
    "a<b>c: x:y:z",
    "contains <EOR> inside, and <EOH> and <EOF>",
    "Peña  ",  // an accent and trailing blanks
    "<CALL:4>K9XX<EOR>",
    "<EOR><CALL:4>K9XX<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>",
    "<",
    ">",
    "line one\r\nline two",
    "line one\nline two\rline three",
    "ends with CR LF\r\n",
    "   leading and trailing blanks   ",
    "   ",
    "O'Brien said \"73\" \\ 100% & more\ttab",
    repeated("0123456789", 100),
    repeated("abcdefghij", 101),
    repeated("Ñandú ", 150),
    repeated("x", 99) + "😀",
    repeated("ñ", 100),
};
const QStringList kGrids = {"GF05", "gf05ab", "FF95QM", "", " GF05 ", "GF05ab12" /* cut to 6 */, "FN42"};
const QStringList kSatellites = {"", "", "", "SO-50", "AO-91", " RS-44 ", "ISS"};
const QStringList kSotaRefs = {"", "LU/BA-001", "W7W/LC-001", " EA1/AT-001 ", "", "g/ld-001"};
const QStringList kPotaRefs = {"", "AR-0002", "K-0001", " US-1234 ", "", "ar-0100"};
const QStringList kOperators = {"", "LU1AA", "lu1aa", "  ", " LU1AA", repeated("OP", 60) /* cut to 50 */};
const QStringList kOwnCalls = {"LU9ZZ", "", "lu9zz/p", "EA1ABC/MM"};
const int kLdaStates[] = {1, 0, 2};

QString dateText(const QDate& d, const QString& form, const QString& sep) {
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  QString f = form;
  f.replace(u'/', sep);
  f.replace(QStringLiteral("yyyy"), QString::number(d.year()));
  f.replace(QStringLiteral("dd"), two(d.day())).replace(QStringLiteral("mm"), two(d.month()));
  f.replace(QStringLiteral("d"), QString::number(d.day())).replace(QStringLiteral("m"), QString::number(d.month()));
  return f;
}

QString timeText(int minuteOfDay, int second, const QString& form) {
  const int h = minuteOfDay / 60, m = minuteOfDay % 60;
  QString t = QStringLiteral("%1:%2").arg(h, form.startsWith(u"hh") ? 2 : 1, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
  if (form.endsWith(u":ss")) t += QStringLiteral(":%1").arg(second, 2, 10, QLatin1Char('0'));
  return t;
}

const QString& pick(const QStringList& list, int i, int stride) { return list[(i * stride + i / 7) % list.size()]; }

// QSO number i of the sweep. Each QSO has a day of its own, three days from the next, so no two
// are duplicates of each other whatever their other values.
store::QsoRecord MakeQso(int i) {
  store::QsoRecord q;
  q.mode = kModes[i % kModes.size()];
  q.band = kBands[(i / kModes.size()) % kBands.size()];
  const int fr = i % 3;  // with decimals, without, none
  q.frequency = fr == 2 ? QString() : kFrequencies[q.band][fr];
  const QDate day = QDate(2019, 1, 1).addDays(3 * i);
  q.date = dateText(day, pick(kDateForms, i, 3), pick(kSeparators, i, 5));
  q.time = timeText((i * 37) % 1440, i % 60, pick(kTimes, i, 2));
  q.station = pick(kCalls, i, 3);
  q.reportSent = pick(kReports, i, 2);
  q.reportReceived = pick(kReports, i, 5);
  q.remarks = kRemarks[i % kRemarks.size()];
  q.myCall = pick(kOwnCalls, i, 3);
  q.op = pick(kOperators, i, 5);
  q.myGrid = pick(kGrids, i, 2);
  q.stationGrid = pick(kGrids, i, 3);
  q.satellite = pick(kSatellites, i, 3);
  q.sotaRef = pick(kSotaRefs, i, 5);
  q.mySotaRef = pick(kSotaRefs, i, 7);
  q.potaRef = pick(kPotaRefs, i, 5);
  q.myPotaRef = pick(kPotaRefs, i, 7);
  return q;
}

const QStringList kColumns = {"Modo",     "Banda",    "MyCall", "Estacion",   "Fecha",   "Hora",   "RSE",
                              "RSR",      "Obs",      "Operador", "Frecuencia", "MiGrid", "SuGrid", "LdA",
                              "Nombre_Sat", "Argento", "SOTA",   "IOTA",       "POTA",    "MYSOTA"};
using Row = QMap<QString, QString>;

// Every QSO of a log book, by id.
std::vector<Row> RowsOf(const QString& logName) {
  QStringList cols;
  for (const QString& c : kColumns) cols << QLatin1Char('[') + c + QLatin1Char(']');
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT ") + cols.join(u',') +
                                            QStringLiteral(" FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY id"));
  st.bind(1, logName);
  std::vector<Row> rows;
  while (st.step()) {
    Row r;
    for (int c = 0; c < kColumns.size(); ++c) r[kColumns[c]] = st.text(c);
    rows.push_back(r);
  }
  return rows;
}

QString trimmedBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b);
}

QString cut(QString s, int n) {
  store::TruncateWhole(s, n);
  return s;
}

enum class Writer { Export, Backup };

// What a stored QSO becomes after the writer and the import, by their documented rules.
Row Expected(const Row& stored, Writer writer) {
  Row e = stored;
  // Modes: the export writes the program's modes as ADIF modes (with PROP_MODE where needed) and
  // the import reads them back; other programs' digital-voice modes fold into "DVoice".
  QString mode = stored["Modo"];
  if (QStringList{"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"}.contains(mode)) mode = "DVoice";
  e["Modo"] = cut(mode, 7);
  // A missing band or frequency is completed from the other.
  e["Banda"] = cut(stored["Banda"], 9);
  if (e["Banda"].isEmpty()) e["Banda"] = store::GetBandFromMHz(stored["Frecuencia"]);
  e["Frecuencia"] = cut(stored["Frecuencia"], 10);
  if (e["Frecuencia"].isEmpty()) e["Frecuencia"] = store::GetDefaultFrequencyForBand(e["Banda"]);
  e["MyCall"] = cut(stored["MyCall"], 20);
  e["Estacion"] = cut(stored["Estacion"], 20);
  // Dates come back as dd/mm/yyyy, times as hh:mm.
  e["Fecha"] = store::ReadStoredDate(stored["Fecha"])->toString("dd/MM/yyyy");
  e["Hora"] = FormatTime(stored["Hora"]);
  // An empty report takes the default of the mode as the file names it: the export names the
  // log book's own modes by ADIF modes, the backup writes them as stored.
  const QString fileMode =
      writer == Writer::Backup
          ? e["Modo"]
          : QMap<QString, QString>{{"Echo", "FM"}, {"Echo IP", "DVoice"}, {"DV IP", "DVoice"}}.value(e["Modo"], e["Modo"]);
  const QString report = QStringList{"DVoice", "DATA", "FM", "SSB", "LSB", "USB"}.contains(fileMode) ? "59" : "599";
  e["RSE"] = stored["RSE"].isEmpty() ? report : cut(stored["RSE"], 3);
  e["RSR"] = stored["RSR"].isEmpty() ? report : cut(stored["RSR"], 3);
  // The file is Windows-1252: a character outside it comes back as "?". A remark of blanks only
  // is not written.
  QByteArray bytes;
  search_export::AppendCp1252(bytes, stored["Obs"]);
  const QString remark = platform::DecodeCp1252(bytes);
  e["Obs"] = trimmedBlanks(remark).isEmpty() ? QString() : cut(remark, 100);
  // One-word values come back without blanks around them.
  e["Operador"] = cut(trimmedBlanks(stored["Operador"]), 50);
  e["MiGrid"] = cut(stored["MiGrid"].trimmed(), 6);
  e["SuGrid"] = cut(stored["SuGrid"].trimmed(), 6);
  // The upload state is the log book's own: an imported QSO has not been uploaded.
  e["LdA"] = "0";
  for (const char* c : {"Nombre_Sat", "SOTA", "IOTA", "POTA", "MYSOTA"}) e[c] = trimmedBlanks(stored[c]);
  return e;
}

struct Imported {
  RunCounts counts;
  LoadResult loaded;
};

// Through the import as its window runs it, with the duplicates not replaced.
Imported ImportFile(const QString& path, const QString& logName) {
  QString error;
  const auto doc = ReadAdifFile(path, &error);
  EXPECT_TRUE(doc.has_value()) << error.toStdString();
  if (!doc) return {};
  ParseOptions options;
  options.ldaExport = IsLdaExport(doc->programName());
  options.ownExport = IsOwnExport(doc->programName());
  Imported out;
  out.counts = StageRecords(store::Db(), *doc, options, logName);
  out.loaded = LoadStagedQsos(store::Db(), logName, false);
  return out;
}

QString Describe(const Row& r) {
  QStringList parts;
  for (const QString& c : kColumns) parts << c + "=[" + r[c] + "]";
  return parts.join(u' ');
}

class AdifRoundTrip : public ::testing::Test {
 protected:
  ~AdifRoundTrip() override { store::CloseDb(); }

  // Stores the sweep in the source log book; returns the stored rows in id order.
  std::vector<Row> StoreSweep(int count) {
    for (int i = 0; i < count; ++i) {
      const int64_t id = store::AddQsoToMainLog(kSource, MakeQso(i));
      const int lda = kLdaStates[i % 3];
      if (lda != 1) store::SetQsoLdAStatus(id, lda);
    }
    return RowsOf(kSource);
  }

  // Compares the QSOs of a log book with the stored ones, matched by their day.
  void ExpectSame(const std::vector<Row>& stored, const QString& logName, Writer writer) {
    QMap<QString, Row> byDay;
    for (const Row& r : RowsOf(logName)) {
      EXPECT_FALSE(byDay.contains(r["Fecha"])) << "imported twice: " << Describe(r).toStdString();
      byDay[r["Fecha"]] = r;
    }
    EXPECT_EQ(byDay.size(), qsizetype(stored.size())) << logName.toStdString();
    for (const Row& s : stored) {
      const Row want = Expected(s, writer);
      const auto it = byDay.constFind(want["Fecha"]);
      if (it == byDay.constEnd()) {
        ADD_FAILURE() << "lost: " << Describe(s).toStdString();
        continue;
      }
      for (const QString& c : kColumns)
        EXPECT_EQ(it.value()[c], want[c]) << c.toStdString() << " of " << Describe(s).toStdString();
    }
  }

  testenv::TempProgramFolder dir;
};

// Enough QSOs that every mode meets every band.
const int kSweep = int(kModes.size() * kBands.size());

TEST_F(AdifRoundTrip, ExportedLogImportsIntoAnotherLogBookUnchanged) {
  const std::vector<Row> stored = StoreSweep(kSweep);
  ASSERT_EQ(int(stored.size()), kSweep);
  const auto rows = search_export::LoadOpeningRows(store::Db(), kSource);
  for (bool qslmsg : {false, true}) {
    const QString path = dir.file(qslmsg ? "qslmsg.adi" : "plain.adi");
    const auto written = search_export::WriteResultsAdifFile(rows, path, qslmsg, "2.1.28", kNow);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(written.written, kSweep);
    const QString book = qslmsg ? "Con QSLMSG" : "Sin QSLMSG";
    const Imported in = ImportFile(path, book);
    EXPECT_EQ(in.counts.newQsos, kSweep);
    EXPECT_EQ(in.counts.errors.adif + in.counts.errors.date + in.counts.errors.time + in.counts.errors.mended, 0);
    EXPECT_EQ(in.loaded.appended, kSweep);
    ExpectSame(stored, book, Writer::Export);
  }
}

TEST_F(AdifRoundTrip, EachQsoAloneInItsFileImportsUnchanged) {
  // A file of one QSO: what the reader makes of its bytes depends on that QSO's text alone.
  const std::vector<Row> stored = StoreSweep(kSweep);
  const auto rows = search_export::LoadOpeningRows(store::Db(), kSource);
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString path = dir.file(QStringLiteral("one%1.adi").arg(i));
    ASSERT_TRUE(search_export::WriteResultsAdifFile({rows[i]}, path, i % 2 == 1, "2.1.28", kNow).ok);
    const Imported in = ImportFile(path, "Uno a uno");
    EXPECT_EQ(in.loaded.appended, 1) << rows[i].text.toStdString();
  }
  ExpectSame(stored, "Uno a uno", Writer::Export);
}

TEST_F(AdifRoundTrip, BackupImportsIntoAnotherLogBookUnchanged) {
  const std::vector<Row> stored = StoreSweep(kSweep);
  const QString path = dir.file("backup.adi");
  const auto written = search_export::WriteBackupFile(store::Db(), path, "2.1.28", kNow);
  ASSERT_TRUE(written.ok) << written.error.toStdString();
  const Imported in = ImportFile(path, "Restaurado");
  EXPECT_EQ(in.loaded.appended, kSweep);
  ExpectSame(stored, "Restaurado", Writer::Backup);
}

TEST_F(AdifRoundTrip, ExportedLogImportedIntoItsOwnLogBookAddsNothing) {
  // Every QSO of the file is a stored one: each is a duplicate, none is added again. Only a QSO
  // whose callsign, mode or band the import cuts or folds (values no QSO form stores) is new.
  const std::vector<Row> stored = StoreSweep(kSweep);
  int changedKeys = 0;
  for (const Row& r : stored) {
    const Row e = Expected(r, Writer::Export);
    for (const char* c : {"Modo", "Banda", "MyCall", "Estacion"})
      if (e[c] != r[c]) {
        ++changedKeys;
        break;
      }
  }
  ASSERT_LT(changedKeys, kSweep / 2);
  const QString path = dir.file("own.adi");
  ASSERT_TRUE(search_export::WriteResultsAdifFile(search_export::LoadOpeningRows(store::Db(), kSource), path, false,
                                                  "2.1.28", kNow)
                  .ok);
  const Imported in = ImportFile(path, kSource);
  EXPECT_EQ(in.counts.duplicates, kSweep - changedKeys);
  EXPECT_EQ(in.counts.newQsos, changedKeys);
  EXPECT_EQ(in.loaded.appended, changedKeys);
}

}  // namespace
