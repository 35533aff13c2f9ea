// Generated contests taken out through every exit and read back: the Cabrillo file into another
// contest, the contest ADIF through the program's own ADIF reader, and the transfer into a log
// book. Each comparison names what the exit is meant to change and nothing else may differ.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <map>
#include <random>
#include <set>

#include "adif_import/adif_reader.h"
#include "adif_import/record_parser.h"
#include "contest/contest_rules.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "contest_exchange/cabrillo_import.h"
#include "contest_exchange/cabrillo_lines.h"
#include "contest_exchange/contest_adif.h"
#include "contest_exchange/contest_commands.h"
#include "contest_fixture.h"
#include "platform/form_registry.h"
#include "platform/text_file.h"
#include "store/main_log_ops.h"
#include "store/schema.h"

using namespace contest_exchange;
using contest::ContestRow;

namespace {

// Values the sweep walks through.
const QStringList kStations = {"EA1AA",   "LU2DEF/P",  "VP2E/LU1ABC", "K1ABC/MM", "lu3xyz",   "CE0Y/w1aw",
                               "4X4AAA",  "EA1?",      "W1AW/7",      "9A1A",     "2E0ABC",   "JA1ZZZ/QRP",
                               "LU1ABCD", "OH0/DL1AB", "S5/ok1xyz",   "3DA0ZZ",   "KH6/N0AB/M"};
const QStringList kSerials = {"1", "9", "10", "999", "1000", "9999", "10000", "123456", "0001", "007"};
// Exchanges a Cabrillo file can bring in: printable ASCII without a blank.
const QStringList kExchanges = {"GF05", "BA", "C",  "LU",    "599",   "14",       "RX9",
                                "?",    "CORDOBA", "a1", "<EOR>", "A<B>C", "X:5>", "TIERRADELFUEGO"};
const QStringList kTimes = {"0000", "2359", "0001", "1200", "2358", "0959", "1000"};
const QStringList kDates = {"20231231", "20240101", "20240131", "20240201", "20240228", "20240229",
                            "20240301", "19991231", "20000101", "20241130", "20241201"};

struct Sweep {
  QString contest;
  QString ownCall;
  QString type;  // serial type
  std::vector<ContestRow> qsos;
};

// Distinct station, band and mode for each QSO: what a contest keeps once (its own dupe rule) and
// what the transfer copies once. `seed` varies the combinations.
Sweep generate(const QString& contest, const QString& ownCall, const QString& type, int count, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](const QStringList& l, int i) { return l.at((i + int(rng() % 3)) % l.size()); };
  Sweep s{contest, ownCall, type, {}};
  std::set<QString> used;
  for (int i = 0; s.qsos.size() < size_t(count); ++i) {
    ContestRow q;
    q.band = contest::ContestBands().at(i % contest::ContestBands().size());
    q.mode = contest::ContestModes().at((i / 8 + int(rng() % 4)) % contest::ContestModes().size());
    q.station = pick(kStations, i);
    if (i >= kStations.size()) q.station += QString::number(i);  // more distinct stations
    const QString key = q.station.toUpper() + u'|' + q.band + u'|' + CabrilloMode(q.mode);
    if (!used.insert(key).second) continue;
    q.myCall = ownCall;
    q.date = kDates.at(i % kDates.size());
    q.time = pick(kTimes, i);
    q.sent = type == contest::kIncremental ? pick(kSerials, i) : pick(kExchanges, i).toUpper();
    q.received = i % 2 ? pick(kSerials, i + 1) : pick(kExchanges, i + 1);
    // The window's kHz for the band, none (an imported QSO) or one the editor was given: every exit
    // goes by the band.
    q.frequency = i % 3 == 0 ? contest::ContestBandFrequency(q.band, q.mode)
                  : i % 3 == 1 ? QString("")
                               : QString::number(1800 + rng() % 146000);
    s.qsos.push_back(q);
  }
  // The sweep means something only while it walks every band and mode.
  std::set<QString> bands, modes;
  for (const ContestRow& q : s.qsos) bands.insert(q.band), modes.insert(q.mode);
  EXPECT_EQ(bands.size(), size_t(contest::ContestBands().size()));
  EXPECT_EQ(modes.size(), size_t(contest::ContestModes().size()));
  return s;
}

void storeSweep(const Sweep& s) {
  contest::AddContestRow(contest::ContestHeaderRow(s.contest, s.type));
  for (const ContestRow& q : s.qsos) cxtest::addQso(s.contest, q, s.type);
}

QString key(const ContestRow& q) { return q.date + u' ' + q.time + u' ' + q.station.toUpper() + u' ' + q.band; }

std::map<QString, ContestRow> byKey(const std::vector<ContestRow>& rows) {
  std::map<QString, ContestRow> m;
  for (const ContestRow& r : rows) EXPECT_TRUE(m.emplace(key(r), r).second) << "twice: " << key(r).toStdString();
  return m;
}

QString describe(const ContestRow& q) {
  return QStringList{q.mode, q.band, q.myCall, q.station, q.date, q.time, q.sent, q.received}.join(u'|');
}

class RoundTrip : public cxtest::DbTest {
 protected:
  void SetUp() override {
    SetUtcNowSource([] { return QDateTime(QDate(2024, 3, 16), QTime(9, 5, 7), Qt::UTC); });
  }
  void TearDown() override {
    platform::ResetAllForms();
    SetUtcNowSource(nullptr);
    cxtest::DbTest::TearDown();
  }

  // "Exportar Cabrillo" through the header dialog into `path`.
  void exportCabrillo(const Sweep& s, const QString& path) {
    dialogs.queueFile(path);
    QTimer::singleShot(0, [] {
      Form9& f = platform::SingleForm<Form9>();
      f.Text2->setText("Ana");
      f.Command1_Click();
      if (f.isVisible()) f.reject();
    });
    ExportCabrillo(s.contest, s.ownCall);
  }

  testenv::ScriptedDialogs dialogs;
};

// Own calls with "/" and the two serial types; a second contest in the same file with the same
// stations must never leak into the first one's file or back.
struct CabrilloCase {
  QString ownCall;
  QString type;
  unsigned seed;
};
const CabrilloCase kCabrilloCases[] = {{"LU1ABC", contest::kIncremental, 1},
                                       {"LU1ABC/P", contest::kFija, 2},
                                       {"EA8/LU1ABC", contest::kIncremental, 3},
                                       {"CE3ABC/MM", contest::kFija, 4}};

TEST_F(RoundTrip, CabrilloFileReadsBackIntoAnotherContest) {
  for (const CabrilloCase& c : kCabrilloCases) {
    SCOPED_TRACE(c.ownCall.toStdString());
    const QString name = "Aniv " + c.ownCall;
    const Sweep s = generate(name, c.ownCall, c.type, 120, c.seed);
    storeSweep(s);
    storeSweep(generate("Otro " + c.ownCall, c.ownCall, c.type, 40, c.seed + 100));
    const QString path = folder.file(QString("c%1.log").arg(c.seed));
    dialogs.messages.clear();
    exportCabrillo(s, path);
    ASSERT_TRUE(QFile::exists(path)) << dialogs.messageTexts().join(" / ").toStdString();

    // Every line a reader splits on white space has the ten fields of a QSO line.
    const auto bytes = platform::ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    int qsoLines = 0;
    for (const QString& line : platform::SplitLines(platform::DecodeCp1252(*bytes))) {
      if (!line.startsWith("QSO:")) continue;
      ++qsoLines;
      int words = 0;
      for (qsizetype i = 0; i < line.size(); ++i)
        words += !line[i].isSpace() && (i == 0 || line[i - 1].isSpace());
      EXPECT_EQ(words, 11) << line.toStdString();
    }
    EXPECT_EQ(qsoLines, int(s.qsos.size()));

    const QString target = "Leido " + c.ownCall;
    contest::AddContestRow(contest::ContestHeaderRow(target, c.type));
    dialogs.queueFile(path);
    dialogs.messages.clear();
    EXPECT_EQ(ImportCabrilloFt8(target, c.ownCall, c.type), int(s.qsos.size()));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" / ").toStdString();

    const auto in = byKey(s.qsos);
    const auto out = byKey(contest::ContestQsosInTimeOrder(target));
    ASSERT_EQ(out.size(), in.size());
    for (const auto& [k, q] : in) {
      const auto it = out.find(k);
      ASSERT_NE(it, out.end()) << "lost: " << describe(q).toStdString();
      const ContestRow& r = it->second;
      // Cabrillo has one phone mode and capitals only; the band edge is all the file says of the
      // frequency.
      ContestRow want = q;
      want.mode = q.mode == "FM" ? QString("SSB") : q.mode;
      want.myCall = q.myCall.toUpper();
      want.station = q.station.toUpper();
      want.sent = q.sent.toUpper();
      want.received = q.received.toUpper();
      EXPECT_EQ(describe(r), describe(want));
      EXPECT_EQ(r.frequency, "");
      EXPECT_EQ(r.contestName, target);
      EXPECT_EQ(r.serialType, c.type);
    }
    // Read again, every QSO is already there.
    dialogs.queueFile(path);
    dialogs.messages.clear();
    EXPECT_EQ(ImportCabrilloFt8(target, c.ownCall, c.type), 0);
    EXPECT_EQ(dialogs.messageTexts().value(0),
              QString("No se agregaron %1 QSOs por estar repetidos en %2").arg(s.qsos.size()).arg(path));
    EXPECT_EQ(contest::ContestQsoCount(target), int64_t(s.qsos.size()));
  }
}

TEST_F(RoundTrip, ContestAdifReadsBackThroughTheAdifReader) {
  for (const CabrilloCase& c : kCabrilloCases) {
    SCOPED_TRACE(c.ownCall.toStdString());
    const QString name = "Día " + c.ownCall;
    const Sweep s = generate(name, c.ownCall, c.type, 120, c.seed + 10);
    storeSweep(s);
    storeSweep(generate("Otro " + c.ownCall, c.ownCall, c.type, 40, c.seed + 200));
    const QString path = folder.file(QString("c%1.adi").arg(c.seed));
    dialogs.queueFile(path);
    dialogs.messages.clear();
    ExportContestAdif(name, c.ownCall);
    QString error;
    const auto doc = adif_import::ReadAdifFile(path, &error);
    ASSERT_TRUE(doc) << error.toStdString() << dialogs.messageTexts().join(" / ").toStdString();
    ASSERT_EQ(doc->qsoCount(), qsizetype(s.qsos.size()));

    const auto in = byKey(s.qsos);
    std::set<QString> seen;
    for (const adif_import::AdifRecord& rec : doc->records) {
      EXPECT_FALSE(rec.mended());
      const adif_import::ParsedRecord p = adif_import::ParseRecord(*doc, rec, {});
      ASSERT_EQ(p.verdict, adif_import::Verdict::Accepted);
      const adif_import::ImportQso& a = p.qso;
      ContestRow back;
      back.station = a.station;
      back.band = a.band;
      back.date = a.date.mid(6, 4) + a.date.mid(3, 2) + a.date.left(2);
      back.time = a.time.left(2) + a.time.mid(3, 2);
      const auto it = in.find(key(back));
      ASSERT_NE(it, in.end()) << "not in the contest: " << key(back).toStdString();
      EXPECT_TRUE(seen.insert(key(back)).second) << "twice: " << key(back).toStdString();
      const ContestRow& q = it->second;
      EXPECT_EQ(a.myCall, q.myCall);
      EXPECT_EQ(a.station, q.station);
      EXPECT_EQ(a.mode, q.mode);
      EXPECT_EQ(a.band, q.band);
      EXPECT_EQ(a.frequency, contest::TransferFrequency(q.band));
      EXPECT_EQ(a.reportSent, contest::ContestReport(q.mode));
      EXPECT_EQ(a.reportReceived, contest::ContestReport(q.mode));
      QString stx, srx, contestId;
      for (const auto* f = doc->begin(rec); f != doc->end(rec); ++f) {
        if (doc->name(*f) == "STX") stx = doc->value(*f).toString();
        if (doc->name(*f) == "SRX") srx = doc->value(*f).toString();
        if (doc->name(*f) == "CONTEST_ID") contestId = doc->value(*f).toString();
      }
      EXPECT_EQ(stx, q.sent);
      EXPECT_EQ(srx, q.received);
      EXPECT_EQ(contestId, name);
    }
  }
}

// The log book's rows of a transfer.
struct LogRow {
  QString mode, band, myCall, station, date, time, sent, received, remark, frequency;
};
std::vector<LogRow> logRows(const QString& logName) {
  store::Statement st = store::Db().prepare(
      "SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Frecuencia FROM Tabla1 "
      "WHERE [Nombre Log]=? AND Modo<>'' ORDER BY id");
  st.bind(1, logName);
  std::vector<LogRow> rows;
  while (st.step())
    rows.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6), st.text(7),
                    st.text(8), st.text(9)});
  return rows;
}

// Minutes since a fixed origin, for the ten-minute rule of the model below.
int64_t minuteOf(const ContestRow& q) {
  return QDate::fromString(q.date, "yyyyMMdd").toJulianDay() * 1440 + q.time.left(2).toInt() * 60 +
         q.time.right(2).toInt();
}

TEST_F(RoundTrip, TransferCopiesEachQsoOnceAndCountsTheRest) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const QString logName = QString("Base %1").arg(seed);
    const QString name = QString("Concurso %1").arg(seed);
    store::AddLogHeaderRow(logName);
    Sweep s = generate(name, "LU1ABC", seed % 2 ? contest::kIncremental : contest::kFija, 100, seed + 20);
    // The same QSO again 0, 1, 9 and 10 minutes later (a dupe the window let through), and QSOs as
    // near in time that differ in band, mode or station: only the same one within 10 minutes is left.
    std::vector<ContestRow> extra;
    for (int i = 0; i < 16; ++i) {
      const ContestRow& q = s.qsos[size_t(i) * 6];
      const QDateTime at = QDateTime(QDate::fromString(q.date, "yyyyMMdd"),
                                     QTime::fromString(q.time, "hhmm"), Qt::UTC);
      ContestRow n = q;
      const QDateTime then = at.addSecs(60LL * QList<int>{0, 1, 9, 10}.at(i % 4));
      n.date = then.toString("yyyyMMdd");
      n.time = then.toString("hhmm");
      if (i / 4 == 1) n.band = q.band == "40m" ? "80m" : "40m";
      if (i / 4 == 2) n.mode = q.mode == "CW" ? "DG" : "CW";
      if (i / 4 == 3) n.station = q.station + "/P";
      extra.push_back(n);
    }
    s.qsos.insert(s.qsos.end(), extra.begin(), extra.end());
    storeSweep(s);
    storeSweep(generate("Otro " + name, "LU1ABC", contest::kIncremental, 30, seed + 300));
    // The log book already holds one of them, 9 minutes off, and another 10 minutes off.
    auto logged = [&](const ContestRow& q, int minutes) {
      const QDateTime at = QDateTime(QDate::fromString(q.date, "yyyyMMdd"), QTime::fromString(q.time, "hhmm"), Qt::UTC)
                               .addSecs(60LL * minutes);
      store::QsoRecord r;
      r.station = q.station.toUpper();
      r.band = q.band;
      r.mode = q.mode;
      r.myCall = q.myCall;
      r.date = at.toString("dd/MM/yyyy");
      r.time = at.toString("HH:mm:ss");
      store::AddQsoToMainLog(logName, r);
    };
    logged(s.qsos[3], -9);
    logged(s.qsos[5], 10);

    // The model: in entry order, a QSO is left out when the log book (as it grows) holds the same
    // mode, band, own call and station less than 10 minutes away.
    std::vector<std::pair<ContestRow, int64_t>> book = {{s.qsos[3], minuteOf(s.qsos[3]) - 9},
                                                        {s.qsos[5], minuteOf(s.qsos[5]) + 10}};
    std::vector<ContestRow> copied;
    int duplicates = 0;
    for (const ContestRow& q : s.qsos) {
      bool dupe = false;
      for (const auto& [b, minute] : book)
        dupe |= b.mode == q.mode && b.band == q.band && b.myCall.toUpper() == q.myCall.toUpper() &&
                b.station.toUpper() == q.station.toUpper() && std::abs(minute - minuteOf(q)) < 10;
      if (dupe) {
        ++duplicates;
        continue;
      }
      book.push_back({q, minuteOf(q)});
      copied.push_back(q);
    }
    ASSERT_GE(duplicates, 3);

    const contest::TransferResult res = contest::TransferContestToLogBook(name, logName);
    EXPECT_EQ(res.copied, int(copied.size()));
    EXPECT_EQ(res.duplicates, duplicates);
    const std::vector<LogRow> rows = logRows(logName);
    ASSERT_EQ(rows.size(), copied.size() + 2);
    for (size_t i = 0; i < copied.size(); ++i) {
      const ContestRow& q = copied[i];
      const LogRow& r = rows[i + 2];
      SCOPED_TRACE(describe(q).toStdString());
      EXPECT_EQ(r.mode, q.mode);
      EXPECT_EQ(r.band, q.band);
      EXPECT_EQ(r.myCall, q.myCall);
      EXPECT_EQ(r.station, q.station);
      EXPECT_EQ(r.date, contest::LogBookDate(q.date));
      EXPECT_EQ(r.time, q.time.left(2) + ":" + q.time.right(2) + ":00");
      EXPECT_EQ(r.sent, contest::ContestReport(q.mode));
      EXPECT_EQ(r.received, contest::ContestReport(q.mode));
      EXPECT_EQ(r.remark, "Concurso " + name);
      EXPECT_EQ(r.frequency, contest::TransferFrequency(q.band));
    }
    // A second run copies nothing.
    const contest::TransferResult again = contest::TransferContestToLogBook(name, logName);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(again.duplicates, int(s.qsos.size()));
  }
}

}  // namespace

TEST_F(RoundTrip, OwnCabrilloReadIntoTheSameContestAddsNothing) {
  // Phone QSOs come back as "PH": an FM QSO of the contest is that QSO, not a new SSB one.
  for (const CabrilloCase& c : kCabrilloCases) {
    SCOPED_TRACE(c.ownCall.toStdString());
    const Sweep s = generate("Mismo " + c.ownCall, c.ownCall, c.type, 80, c.seed + 40);
    storeSweep(s);
    const QString path = folder.file(QString("m%1.log").arg(c.seed));
    exportCabrillo(s, path);
    dialogs.queueFile(path);
    dialogs.messages.clear();
    EXPECT_EQ(ImportCabrilloFt8(s.contest, c.ownCall, c.type), 0);
    EXPECT_EQ(dialogs.messageTexts().value(0),
              QString("No se agregaron %1 QSOs por estar repetidos en %2").arg(s.qsos.size()).arg(path));
    EXPECT_EQ(contest::ContestQsoCount(s.contest), int64_t(s.qsos.size()));
  }
}

TEST_F(RoundTrip, ContestAdifReadIntoTheLogBookMakesTheTransferFindEveryQso) {
  const Sweep s = generate("Ida y vuelta", "LU1ABC", contest::kIncremental, 120, 77);
  storeSweep(s);
  store::AddLogHeaderRow("Base");
  const QString path = folder.file("iv.adi");
  dialogs.queueFile(path);
  ExportContestAdif(s.contest, s.ownCall);
  const auto doc = adif_import::ReadAdifFile(path);
  ASSERT_TRUE(doc);
  for (const adif_import::AdifRecord& rec : doc->records) {
    const adif_import::ImportQso a = adif_import::ParseRecord(*doc, rec, {}).qso;
    store::QsoRecord r;
    r.station = a.station;
    r.band = a.band;
    r.mode = a.mode;
    r.myCall = a.myCall;
    r.date = a.date;
    r.time = a.time;
    r.frequency = a.frequency;
    store::AddQsoToMainLog("Base", r);
  }
  const contest::TransferResult res = contest::TransferContestToLogBook(s.contest, "Base");
  EXPECT_EQ(res.copied, 0);
  EXPECT_EQ(res.duplicates, int(s.qsos.size()));
}

// White space of every kind: the header dialog's text box turns a no-break space into a blank and a
// line separator into a line end, and checkers part fields at all of them.
const QList<QChar> kWhiteSpace = {u' ',    u'\t',   QChar(0x0B), QChar(0x0C), QChar(0x85),  QChar(0xA0),
                                  QChar(0x2003), QChar(0x2028), QChar(0x2029), QChar(0x3000), QChar(0x1F)};

TEST(CabrilloWhiteSpace, AValueHoldingAnyStopsTheExportAndNamesTheQso) {
  for (QChar c : kWhiteSpace)
    for (int field = 0; field < 3; ++field) {
      SCOPED_TRACE(QString("U+%1 in field %2").arg(c.unicode(), 4, 16, QChar('0')).arg(field).toStdString());
      ContestRow bad = cxtest::qso("CW", "40m", "EA1AA", "20240315", "1405", "001", "017");
      QString& v = field == 0 ? bad.station : field == 1 ? bad.sent : bad.received;
      v = v.left(1) + c + v.mid(1);
      const CabrilloLog log =
          BuildCabrilloLog({cxtest::qso("SSB", "20m", "EA2BB", "20240315", "1400"), bad}, "LU1ABC");
      EXPECT_EQ(log.outcome, CabrilloLog::Outcome::MissingValues);
      EXPECT_TRUE(log.lines.isEmpty());
      ASSERT_EQ(log.faulty.size(), 1u);
      EXPECT_EQ(log.faulty[0].time, "1405");
    }
  // An empty own callsign in the window and in the QSOs would leave the line's own call field out.
  const CabrilloLog log =
      BuildCabrilloLog({cxtest::qso("CW", "40m", "EA1AA", "20240315", "1405", "001", "017", "")}, "");
  EXPECT_EQ(log.outcome, CabrilloLog::Outcome::MissingValues);
}

TEST(CabrilloWhiteSpace, AnyPartsTheFieldsOfAnImportedLine) {
  const QStringList fields = {"QSO:", "7025", "CW", "2024-03-15", "1405", "LU1ABC", "599", "001", "EA1AA", "599", "017"};
  for (QChar c : kWhiteSpace) {
    if (c == QChar(0x1F)) continue;  // a control character, not white space
    SCOPED_TRACE(QString("U+%1").arg(c.unicode(), 4, 16, QChar('0')).toStdString());
    const CabrilloImportPlan p = PlanCabrilloImport(QString(c) + fields.join(c) + c + "\r\n", "LU1ABC");
    ASSERT_EQ(p.outcome, CabrilloImportPlan::Outcome::Ok);
    ASSERT_EQ(p.qsos.size(), 1u);
    EXPECT_EQ(describe(p.qsos[0]), "CW|40m|LU1ABC|EA1AA|20240315|1405|001|017");
  }
}
