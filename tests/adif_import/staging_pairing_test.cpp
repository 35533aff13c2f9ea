// "Abrir" pairs the file's QSOs with the stored ones they repeat: on generated log books and files
// the staged verdicts are those of the former pairing over the log book's own search, and a stop
// asked for in the middle of a long pairing ends it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

#include "adif_import/db_helpers.h"
#include "adif_import/pairing_reference.h"
#include "adif_import/staging.h"
#include "common/test_env.h"
#include "store/main_log_ops.h"

using namespace adif_import;
using namespace importtest;

namespace {

QByteArray field(const char* name, const QString& value) {
  return '<' + QByteArray(name) + ':' + QByteArray::number(value.size()) + '>' + value.toUtf8();
}

struct Qso {
  QString station, band;
  int minute;  // from 00:00 of 01/01/2024
};
QString dateOf(int minute) { return QDate(2024, 1, 1).addDays(minute / 1440).toString("dd/MM/yyyy"); }
QString timeOf(int minute) { return QString::asprintf("%02d:%02d", minute % 1440 / 60, minute % 60); }

void storeQsos(const QString& log, const std::vector<Qso>& qsos) {
  store::Transaction t(store::Db());
  for (const Qso& q : qsos) addQso(log, q.station, dateOf(q.minute), timeOf(q.minute), q.band);
  t.commit();
}

QByteArray fileOf(const std::vector<Qso>& qsos) {
  QByteArray text = "<PROGRAMID:4>Test<EOH>\n";
  for (const Qso& q : qsos) {
    const QString d = dateOf(q.minute), t = timeOf(q.minute);
    text += field("STATION_CALLSIGN", "LU9ZZ") + field("CALL", q.station) +
            field("QSO_DATE", d.mid(6, 4) + d.mid(3, 2) + d.left(2)) + field("TIME_ON", t.left(2) + t.mid(3, 2)) +
            field("BAND", q.band) + field("MODE", "CW") + "<EOR>\n";
  }
  return text;
}

// The former pairing of the file's QSOs, from the log book's search for each.
struct Former {
  std::vector<int64_t> minutes;
  std::vector<std::vector<store::NearbyQso>> nearby;
  QStringList verdicts;
};
Former formerOf(const AdifDocument& doc, const QString& log) {
  Former f;
  store::DuplicateQsoFinder finder(store::Db());
  for (const auto& r : doc.records) {
    const ImportQso q = ParseRecord(doc, r, {}).qso;
    f.minutes.push_back(store::MinuteOfQso(q.date, q.time).value_or(0));
    f.nearby.push_back(finder.nearby(log, q.myCall, q.station, q.date, q.time, q.band, q.mode));
  }
  for (const auto& p : pairing_reference::FormerPairing(f.minutes, f.nearby))
    f.verdicts << (p ? QString::number(*p) : QStringLiteral("VA"));
  return f;
}

// More pairs, then less distance, then earlier QSOs of the file, then lower stored ids; nullopt
// when the verdicts are no pairing (a stored QSO twice, or one not near).
using Score = std::tuple<int, int64_t, int64_t, int64_t>;
std::optional<Score> scoreOf(const Former& f, const QStringList& verdicts) {
  Score s{0, 0, 0, 0};
  std::set<int64_t> used;
  for (int i = 0; i < verdicts.size(); ++i) {
    if (verdicts[i] == "VA") continue;
    const int64_t id = verdicts[i].toLongLong();
    const auto& near = f.nearby[size_t(i)];
    const auto it = std::find_if(near.begin(), near.end(), [&](auto& q) { return q.id == id; });
    if (it == near.end() || !used.insert(id).second) return std::nullopt;
    s = {std::get<0>(s) + 1, std::get<1>(s) - it->minutes, std::get<2>(s) - i, std::get<3>(s) - id};
  }
  return s;
}

// Whether the former pairing could misread a stored QSO's minute (see the pairing's own test):
// all the file's QSOs near it lie at one minute before it. It then pairs differently among equally
// good pairings.
bool formerMayMisreadAMinute(const Former& f) {
  std::map<int64_t, std::set<int64_t>> seers;  // stored id -> minutes of the file's QSOs near it
  std::map<int64_t, bool> after;               // stored id -> after them
  for (size_t i = 0; i < f.nearby.size(); ++i)
    for (const store::NearbyQso& q : f.nearby[i]) seers[q.id].insert(f.minutes[i]);
  for (const auto& [id, minutes] : seers) {
    if (minutes.size() != 1) continue;
    store::Statement st = store::Db().prepare("SELECT Fecha, Hora FROM Tabla1 WHERE id=?");
    st.bind(1, id);
    if (st.step() && store::MinuteOfQso(st.text(0), st.text(1)).value_or(0) > *minutes.begin()) return true;
  }
  return false;
}

QStringList stagedVerdicts() {
  QStringList out;
  store::Statement st = store::Db().prepare("SELECT Dupe FROM Tabla3 ORDER BY id");
  while (st.step()) out << st.text(0);
  return out;
}

}  // namespace

// Log books and files of one to three stations (one written in two letter cases, which the log
// book takes as the same), on two bands, spread over a day or crowded into minutes, across
// midnight, with QSOs of another log book among them.
TEST(StagingPairing, SameVerdictsAsTheFormerPairingOnGeneratedLogBooks) {
  std::mt19937 rng(36);
  const QString stations[] = {"K1AB", "k1ab", "W2CD"};
  const QString bands[] = {"20m", "40m"};
  int failures = 0, duplicates = 0, misreadings = 0;
  for (int k = 0; k < 60; ++k) {
    testenv::TempProgramFolder dir;
    store::Db().exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
    const int span = k % 3 == 0 ? 12 : k % 3 == 1 ? 120 : 1440;
    const int start = 1440 - span / 2;  // across midnight
    const auto draw = [&](int count) {
      std::vector<Qso> qsos;
      for (int i = 0; i < count; ++i)
        qsos.push_back({stations[rng() % (1 + k % 3)], bands[rng() % 2], start + int(rng() % unsigned(span))});
      return qsos;
    };
    storeQsos("Log", draw(5 + int(rng() % 60)));
    storeQsos("Otro", draw(20));
    const AdifDocument doc = ReadAdifBytes(fileOf(draw(5 + int(rng() % 60))));
    const RunCounts counts = StageRecords(store::Db(), doc, {}, "Log");
    duplicates += counts.duplicates;
    const Former former = formerOf(doc, "Log");
    const QStringList staged = stagedVerdicts();
    const bool misread = formerMayMisreadAMinute(former);
    misreadings += misread;
    const std::optional<Score> score = scoreOf(former, staged);
    if (!score || (misread ? score != scoreOf(former, former.verdicts) : staged != former.verdicts)) {
      ADD_FAILURE() << "case " << k << (misread ? " (misread)" : "") << ": " << staged.join(' ').toStdString()
                    << "\nformer " << former.verdicts.join(' ').toStdString();
      if (++failures > 3) break;
    }
    store::CloseDb();
  }
  EXPECT_GT(duplicates, 600);
  EXPECT_GE(60 - misreadings, 20);  // compared QSO for QSO
}

// A file of 3,000 QSOs with one station in ten minutes, into a book holding 3,000 more: a stop
// asked for at the third pause after the records were read (the first before the pairing, the
// next two inside it) ends the run there, with nothing staged.
TEST(StagingPairing, AStopInTheMiddleOfALongPairingEndsIt) {
  testenv::TempProgramFolder dir;
  std::vector<Qso> qsos;
  for (int i = 0; i < 3000; ++i) qsos.push_back({"K1AB", "20m", 720 + i % 10});
  storeQsos("Log", qsos);
  const AdifDocument doc = ReadAdifBytes(fileOf(qsos));
  addQso("Log", "K1AB", "01/01/2024", "12:00");
  // Rows of an earlier file, which "Abrir" empties.
  store::Db().exec("INSERT INTO Tabla3 ([Estacion]) VALUES ('OLD')");

  int asked = 0, pauses = 0;
  StagingHooks hooks;
  hooks.province = [](const QString&) { return QString(); };
  hooks.progress = [&](qsizetype, const RunCounts&, ParseOptions&) { ++pauses; };
  hooks.stopRequested = [&] { return ++asked == 3000 + 3; };
  const RunCounts counts = StageRecords(store::Db(), doc, {}, "Log", hooks);
  EXPECT_TRUE(counts.cancelled);
  EXPECT_EQ(asked, 3003);
  EXPECT_EQ(pauses, 3003);
  EXPECT_EQ(count("Tabla3"), 0);

  // Left alone, the same pairing pauses many more times before the rows are staged.
  asked = pauses = 0;
  hooks.stopRequested = [&] { return ++asked < 0; };
  const RunCounts whole = StageRecords(store::Db(), doc, {}, "Log", hooks);
  EXPECT_FALSE(whole.cancelled);
  EXPECT_EQ(whole.duplicates, 3000);
  EXPECT_EQ(count("Tabla3"), 3000);
  EXPECT_GT(pauses, 3000 + 3000 + 5);  // the records, the staged rows, and the pairing's slices
  store::CloseDb();
}
