// Declared lengths wrong by -5 .. +40 in every place, layout and encoding that other programs
// write: every QSO arrives with its own callsign, no value holds "<EOR>", and every record whose
// values the reader mended (or could not read as meant) is counted and named. A wrong length that
// happens to fit (its span ends where a field or <EOR> begins) is read as declared: such files are
// left out, and counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "adif_import/db_helpers.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "adif_import/sweep_files.h"
#include "common/test_env.h"

using namespace adif_import;
using namespace importtest;

namespace {

struct Staged {
  QString call, time, remark, band, mode, myCall, report;
  QStringList all;  // every staged value
};

std::vector<Staged> stagedRows() {
  std::vector<Staged> out;
  store::Statement st = store::Db().prepare("SELECT * FROM Tabla3 ORDER BY id");
  const int call = st.columnIndex("Estacion"), time = st.columnIndex("Hora"), obs = st.columnIndex("Obs"),
            band = st.columnIndex("Banda"), mode = st.columnIndex("Modo"), my = st.columnIndex("MyCall"),
            rse = st.columnIndex("RSE");
  while (st.step()) {
    Staged s{st.text(call), st.text(time), st.text(obs), st.text(band), st.text(mode), st.text(my), st.text(rse), {}};
    for (int c = 0; c < st.columnCount(); ++c) s.all << st.text(c);
    out.push_back(s);
  }
  return out;
}

// A remark as the file means it, compared without the blanks and line ends around it.
bool sameRemark(const QString& staged, const QString& meant) { return staged.trimmed() == meant.trimmed(); }

}  // namespace

TEST(LengthSweep, EveryQsoArrivesAndEveryMendIsNamed) {
  testenv::TempProgramFolder dir;
  // Thousands of small staging runs: durability is not what is tested here.
  store::Db().exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
  StagingHooks hooks;
  hooks.findStored = [](const ImportQso&, int64_t, int64_t) { return std::vector<store::QsoMinute>{}; };
  hooks.province = [](const QString&) { return QString(); };
  int files = 0, named = 0, failures = 0, fitting = 0;
  for (Layout layout : kLayouts)
    for (Encoding enc : kEncodings)
      for (Place place : kPlaces)
        for (int remark = 0; remark < kRemarks.size(); ++remark)
          for (int offset = -5; offset <= 40; ++offset) {
            const SweepFile file = MakeSweepFile(layout, enc, place, offset, remark);
            if (WrongLengthFits(file)) {
              ++fitting;
              continue;
            }
            const AdifDocument doc = ReadAdifBytes(file.bytes);
            const RunCounts counts = StageRecords(store::Db(), doc, {}, "Log", hooks);
            const std::vector<Staged> rows = stagedRows();
            const QStringList notes = NoteLines(doc, counts.notes);
            ++files;
            named += int(notes.size());
            const std::string what = file.describe.toStdString();
            bool ok = true;
            // Every QSO arrives, in file order, with its own callsign; none is refused.
            ok &= counts.errors.adif == 0 && counts.errors.date == 0 && counts.errors.time == 0;
            ok &= rows.size() == file.qsos.size();
            EXPECT_EQ(doc.qsoCount(), qsizetype(file.qsos.size())) << what;
            EXPECT_EQ(counts.newQsos, int(file.qsos.size())) << what;
            for (size_t i = 0; ok && i < rows.size(); ++i) {
              const Staged& s = rows[i];
              const SweepQso& q = file.qsos[i];
              EXPECT_EQ(s.call, q.call) << what;
              EXPECT_EQ(s.time, q.time) << what;
              ok &= s.call == q.call && s.time == q.time;
              for (const QString& v : s.all) {
                EXPECT_FALSE(v.contains(QStringLiteral("<EOR>"), Qt::CaseInsensitive)) << what << ": " << v.toStdString();
                ok &= !v.contains(QStringLiteral("<EOR>"), Qt::CaseInsensitive);
              }
              // A value not read as the file means it is named with its line and callsign.
              const bool asMeant = sameRemark(s.remark, q.remark) && s.band == "20m" && s.mode == "SSB" &&
                                   s.myCall == "LU9ZZ" && s.report == "57";
              const bool isNamed = std::any_of(notes.begin(), notes.end(), [&](const QString& n) {
                return n.contains(QStringLiteral(", ") + q.call + QStringLiteral(": "));
              });
              EXPECT_TRUE(asMeant || isNamed) << what << ": " << q.call.toStdString() << " remark \""
                                               << s.remark.toStdString() << "\" band " << s.band.toStdString();
              ok &= asMeant || isNamed;
              // A mended value is mended right.
              if (isNamed && offset > 0) {
                EXPECT_TRUE(asMeant) << what << ": " << q.call.toStdString() << " remark \"" << s.remark.toStdString() << "\"";
                ok &= asMeant;
              }
            }
            // Every named record is counted; all of them were staged.
            EXPECT_EQ(counts.errors.mended, int(notes.size())) << what;
            ok &= counts.errors.mended == int(notes.size());
            if (!ok && ++failures > 20) FAIL() << "more than 20 files fail";
          }
  EXPECT_EQ(files + fitting, 4 * 3 * 3 * 3 * 46);
  EXPECT_LT(fitting, files / 3) << "files whose wrong lengths happen to fit";
  // Most wrong lengths show: a sweep that names nothing tests nothing.
  EXPECT_GT(named, files);
}

TEST(LengthSweep, RandomWindows1252RecordsCountedInUtf8Bytes) {
  // 1,000 records of random shape: accented names, places and remarks (some over two lines) in
  // random order, one field per line or blank-separated, lengths counted in UTF-8 bytes.
  testenv::TempProgramFolder dir;
  std::mt19937 rng(2024);
  const QStringList words = {"Peña", "José", "Ñandú", "año", "Córdoba", "señor", "qué", "día", "73", "tnx",
                             "Müller", "François", "São", "Paulo", "ÁÉÍÓÚ", "fb", "op"};
  auto phrase = [&](int maxWords) {
    QStringList w;
    const int n = 1 + int(rng() % unsigned(maxWords));
    for (int i = 0; i < n; ++i) w << words[int(rng() % unsigned(words.size()))];
    if (n > 2 && rng() % 4 == 0) return w.mid(0, 2).join(u' ') + "\r\n" + w.mid(2).join(u' ');
    return w.join(u' ');
  };
  struct Meant {
    QString call, name, qth, remark;
  };
  std::vector<Meant> meant;
  QString text = "<PROGRAMID:6>Random<EOH>\r\n";
  for (int i = 0; i < 1000; ++i) {
    const Meant m{QStringLiteral("EA%1X").arg(i), phrase(3), phrase(2), phrase(6)};
    meant.push_back(m);
    auto f = [](const char* name, const QString& v) { return QStringLiteral("<%1:%2>").arg(name).arg(v.toUtf8().size()) + v; };
    QStringList fields = {f("CALL", m.call), f("QSO_DATE", "20240105"), f("TIME_ON", "1200"), f("BAND", "20m"),
                          f("MODE", "SSB"), f("STATION_CALLSIGN", "LU9ZZ"), f("NAME", m.name), f("QTH", m.qth),
                          f("COMMENT", m.remark)};
    std::shuffle(fields.begin(), fields.end(), rng);
    const QString sep = rng() % 2 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    text += fields.join(sep) + sep + "<EOR>\r\n";
  }
  const AdifDocument doc = ReadAdifBytes(platform::EncodeCp1252(text));
  ASSERT_FALSE(doc.decodedAsUtf8);
  ASSERT_EQ(doc.qsoCount(), 1000);
  const RunCounts counts = StageRecords(store::Db(), doc, {}, "Log");
  EXPECT_EQ(counts.newQsos, 1000);
  EXPECT_EQ(counts.errors.adif, 0);
  const std::vector<Staged> rows = stagedRows();
  ASSERT_EQ(rows.size(), 1000u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].call, meant[i].call);
    EXPECT_EQ(rows[i].remark, meant[i].remark.left(100)) << meant[i].call.toStdString();
  }
  // Every record whose lengths count bytes of accented letters is counted and named.
  const auto accented = std::count_if(meant.begin(), meant.end(), [](const Meant& m) {
    const QString all = m.name + m.qth + m.remark;
    return all.size() != all.toUtf8().size();
  });
  EXPECT_GT(accented, 900);
  EXPECT_EQ(counts.errors.mended, accented);
  EXPECT_EQ(NoteLines(doc, counts.notes).size(), accented);
}
