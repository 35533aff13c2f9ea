// A generated log through the real insert, status setter and grid: every Argentine callsign form
// and province letter, "/" locations and prefixes, every band in odd spellings, statuses, satellites,
// other log books and header rows. The grid, the window's cells, totals and square lists are compared
// with a small model computed here.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QTreeWidget>
#include <map>
#include <random>
#include <set>

#include "awards/awards_fixture.h"
#include "awards/province_grid.h"
#include "awards/province_rows.h"
#include "awards/provinces_window.h"
#include "platform/form_registry.h"
#include "store/callsign_rules.h"
#include "store/database.h"
#include "store/bands.h"
#include "store/main_log_ops.h"

namespace {

using awtest::AwardsFixture;
using namespace awards;

const char* const kProvinces[kProvinceCount] = {
    "Capital",  "Buenos Aires", "Santa Fe", "Chaco",     "Formosa",    "Córdoba",          "Misiones",
    "Entre Ríos", "Tucumán",    "Corrientes", "Mendoza", "Santiago del Estero", "Salta", "San Juan",
    "San Luis", "Catamarca",    "La Rioja", "Jujuy",     "La Pampa",   "Río Negro",        "Chubut",
    "Tierra del Fuego", "Santa Cruz", "Neuquén", "Antártida"};

// The province row a suffix names, from its first two characters; -1 for none.
int ProvinceOfSuffix(const QString& s) {
  static const int byLetter[26] = {0,  0,  0,  1,  1,  2,  3,  5,  6,  7,  8,  9,  10,
                                   11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24};
  if (s.isEmpty() || s[0] < u'A' || s[0] > u'Z') return -1;
  int p = byLetter[s[0].unicode() - u'A'];
  if ((s[0] == u'G' || s[0] == u'X') && s.size() > 1 && s[1] > u'M') ++p;
  return p;
}

struct Call {
  QString text;
  int province;  // -1: outside the grid
};

// Every Argentine form with every suffix letter (G and X on both sides of M), then the same
// calls in lower case, with "/" locations, with prefixes and with more "/"; and foreign calls.
std::vector<Call> GeneratedCalls() {
  std::vector<Call> calls;
  QStringList prefixes = {"AY", "AZ"};
  for (char c = '1'; c <= '9'; ++c) prefixes << QStringLiteral("L") + QLatin1Char(c);
  for (char c = 'O'; c <= 'W'; ++c) prefixes << QStringLiteral("L") + QLatin1Char(c);
  QStringList suffixes;
  for (char c = 'A'; c <= 'Z'; ++c) suffixes << QString(QLatin1Char(c)) + QStringLiteral("AB");
  suffixes << "G" << "X" << "GM" << "GN" << "XM" << "XN" << "GZ" << "XZ" << "G1";
  int n = 0;
  for (const QString& pre : prefixes) {
    const bool ay = pre.startsWith(u'A');
    for (const QString& suf : suffixes) {
      // The L forms skip the whole numeral; AY and AZ take everything after the third character.
      const QString numeral = (!ay && n % 3 == 0) ? QStringLiteral("25") : QString::number(n % 10);
      const QString base = pre + numeral + suf;
      ++n;
      calls.push_back({base, ProvinceOfSuffix(suf)});
      if (n % 2) calls.push_back({base.toLower(), ProvinceOfSuffix(suf)});
      // A location after a single "/" names the province, whatever the suffix says.
      static const char* const kLocations[] = {"W", "P", "M", "QRP", "XP", "G", "MM", "MA", "", "7", "h"};
      const QString loc = QLatin1String(kLocations[n % 11]);
      const int locProvince =
          (loc == u"MM" || loc == u"MA") ? -1 : ProvinceOfSuffix(loc.toUpper());
      calls.push_back({base + u'/' + loc, locProvince});
      // A foreign prefix before "/" leaves the station outside Argentina; two "/" always do.
      calls.push_back({QStringLiteral("CE/") + base, -1});
      calls.push_back({base + QStringLiteral("/P/QRP"), -1});
      // Three "/" read the whole call again.
      calls.push_back({base + QStringLiteral("/1/2/3"), ProvinceOfSuffix(suf)});
    }
  }
  // An empty suffix still makes the call Argentine, so its location counts.
  calls.push_back({"LU1", -1});
  calls.push_back({"LU1/W", 20});
  calls.push_back({"LU1/XP", 22});
  // Argentine prefix, foreign station behind it: the location's letter decides.
  calls.push_back({"LU/CE3ABC", 0});
  calls.push_back({"AY10ABC", -1});  // AY keeps the numeral's second digit in its suffix
  for (const char* foreign : {"K1ABC", "CE3ABC", "LA1ABC", "L0ABC", "EA1ABC/W", "PY2AA", "3G1AB", "A1", ""})
    calls.push_back({QLatin1String(foreign), -1});
  return calls;
}

// Stored band texts and the column each counts in (-1: none).
struct Band {
  const char* text;
  int column;
};
const Band kBands[] = {
    {"160m", 0}, {"80m", 1},   {"60m", 2},    {"40m", 3},   {"30m", 4},    {"20m", 5},   {"17m", 6},
    {"15m", 7},  {"12m", 8},   {"10m", 9},    {"6m", 10},   {"160M", 0},   {"80M", 1},   {"40M", 3},
    {"6M", 10},  {" 20m", 5},  {"17m ", 6},   {" 15M ", 7}, {"12M  ", 8},  {"2m", -1},   {"70cm", -1},
    {"23cm", -1}, {"2M", -1},  {"Sat", -1},   {"SAT", -1},  {"", -1},      {"4 0m", -1}, {"40", -1},
    {"10m\t", 9}, {"1.25m", -1},
};

// Stored LdA texts, the status each proposes and whether its square counts as confirmed.
struct Lda {
  const char* text;  // nullptr: null
  CellStatus status;
  bool confirmedSquare;
};
const Lda kLdas[] = {
    {"", kWorked, false},     {"0", kWorked, false},    {nullptr, kWorked, false}, {"1", kUploaded, false},
    {"2", kConfirmed, true},  {" 2 ", kConfirmed, true}, {" 1", kUploaded, false},  {"02", kConfirmed, true},
    {"x", kNone, false},      {"3", kNone, false},      {"1.5", kNone, false},     {"00", kNone, false},
    {"-1", kNone, false},
};

// Province texts stored by other means than the program's insert, and the row each marks.
struct StoredProvince {
  const char* text;
  int province;  // -1: none
};
const StoredProvince kStoredProvinces[] = {
    {"  Chaco  ", 3}, {"Antártida ", 24}, {"Neuquén", 23}, {"chaco", -1}, {"Cordoba", -1},
    {"0", -1},        {"Santa  Cruz", -1}, {"   ", -1},    {"", -1},
};

const char* const kSatellites[] = {"", "", "", "AO-7", " RS-44 ", "   "};
const char* const kModes[] = {"SSB", "CW", "FM", "FT8", "RTTY", "PSK31", "DVoice", "AM", "SSTV", "JT65", "  "};
const char* const kDates[] = {"01/02/2024", "", "31/12/1999", "2024-03-05", "5/7/24", "zz", nullptr};
const char* const kGrids[] = {"", "gf05sk", "FF78", "ff7", "GF05", "   ", "FG75ab", "fg75"};

struct Model {
  ProvinceAwardGrid grid;  // cells only
  std::set<QString> confirmed, worked;
};

void UpdateColumn(int64_t id, const QString& column, const char* value) {
  store::Statement st = store::Db().prepare(QStringLiteral("UPDATE Tabla1 SET [%1]=? WHERE id=?").arg(column));
  if (value)
    st.bind(1, QString::fromUtf8(value));
  else
    st.bindNull(1);
  st.bind(2, id);
  st.run();
}

// Fills the log book and returns what the grid should show.
Model GenerateLog(const QString& logName) {
  Model m;
  std::mt19937 rng(20240612);
  auto pick = [&rng](size_t n) { return size_t(rng() % n); };
  store::Transaction t(store::Db());
  const std::vector<Call> calls = GeneratedCalls();
  int i = 0;
  for (const Call& call : calls) {
    // A station keeps one grid for all its QSOs, so the insert's grid back-fill changes nothing.
    size_t key = 0;
    for (QChar ch : call.text.toUpper()) key = key * 31 + ch.unicode();
    // Odd forms, or one of many squares (in either case) so that some are never confirmed.
    QString grid = QLatin1String(kGrids[key / 3 % std::size(kGrids)]);
    if (key % 3) {
      grid = QString(QChar(char16_t(u'A' + key % 18))) + QChar(char16_t(u'a' + key / 18 % 18)) +
             QStringLiteral("%1").arg(key / 7 % 100, 2, 10, QChar(u'0')) + QStringLiteral("xx");
    }
    const int qsos = 1 + int(pick(3));  // duplicates on purpose
    for (int q = 0; q < qsos; ++q, ++i) {
      const Band& band = kBands[i % std::size(kBands)];
      const Lda& lda = kLdas[(i / 3) % std::size(kLdas)];
      const QString sat = QString::fromUtf8(kSatellites[pick(std::size(kSatellites))]);
      store::QsoRecord r;
      r.station = call.text;
      r.band = QString::fromUtf8(band.text);
      r.mode = QLatin1String(kModes[pick(std::size(kModes))]);
      r.date = QStringLiteral("01/02/2024");
      r.time = QStringLiteral("12:00");
      r.myCall = QStringLiteral("LU9ZZZ");
      r.stationGrid = grid;
      r.satellite = sat;
      // Every few QSOs go to another log book, or lose their mode as a header row has none.
      const int where = int(pick(10));
      const QString book = where == 0 ? QStringLiteral("Otro log") : logName;
      const int64_t id = store::AddQsoToMainLog(book, r);
      if (lda.text && (QLatin1String(lda.text) == u"1" || QLatin1String(lda.text) == u"2"))
        store::SetQsoLdAStatus(id, QString::fromUtf8(lda.text).toInt());
      else
        UpdateColumn(id, QStringLiteral("LdA"), lda.text);
      // Odd dates do not matter to the grid.
      UpdateColumn(id, QStringLiteral("Fecha"), kDates[pick(std::size(kDates))]);
      if (where == 1) UpdateColumn(id, QStringLiteral("Modo"), "");
      if (where == 2) UpdateColumn(id, QStringLiteral("Modo"), nullptr);
      // A province stored by other means: blanks around it count, other spellings mark no cell
      // but their squares are listed; a province of only blanks is none.
      int province = call.province;
      bool hasProvince = call.province >= 0;
      if (where == 3) {
        const StoredProvince& a = kStoredProvinces[pick(std::size(kStoredProvinces))];
        UpdateColumn(id, QStringLiteral("Argento"), a.text);
        province = a.province;
        hasProvince = !QLatin1String(a.text).trimmed().isEmpty();
      }
      if (book != logName || where == 1 || where == 2 || !hasProvince) continue;

      const QString square = grid.toUpper().left(4);
      if (!square.trimmed().isEmpty()) (lda.confirmedSquare ? m.confirmed : m.worked).insert(square);
      if (lda.status == kNone || province < 0) continue;
      auto raise = [&](int col) {
        CellStatus& cell = m.grid.cells[province][col];
        if (lda.status > cell) cell = lda.status;
      };
      if (band.column >= 0) raise(band.column);
      if (!sat.trimmed().isEmpty()) raise(kSatColumn);
    }
  }
  t.commit();
  for (int c = 0; c < kBandColumnCount; ++c)
    for (int p = 0; p < kProvinceCount; ++p) {
      m.grid.confirmedTotals[c] += m.grid.cells[p][c] == kConfirmed;
      m.grid.uploadedTotals[c] += m.grid.cells[p][c] == kUploaded;
    }
  for (const QString& s : m.confirmed) m.grid.confirmedSquares << s;
  for (const QString& s : m.worked)
    if (!m.confirmed.count(s)) m.grid.workedSquares << s;
  return m;
}

TEST(ProvinceSweep, ProvinceNamesAreTheTableInOrder) {
  for (int p = 0; p < kProvinceCount; ++p) EXPECT_EQ(store::ProvinceTable()[p], QString::fromUtf8(kProvinces[p]));
}

// Every band the QSO forms and the import give a QSO has its grid column, but the VHF and UHF
// bands, which count only through a satellite.
TEST(ProvinceSweep, EveryBandTheProgramStoresHasItsColumn) {
  std::set<QString> stored;
  for (int mhz = 0; mhz <= 11000; ++mhz) {
    stored.insert(store::BandOfWholeMHz(mhz));
    for (int khz = 0; khz < 1000; khz += 50)
      stored.insert(store::GetBandFromMHz(QStringLiteral("%1.%2").arg(mhz).arg(khz, 3, 10, QChar(u'0'))));
  }
  stored.erase(QString());
  const std::set<QString> vhf = {"2m", "1.25m", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm", "3cm"};
  std::set<QString> columns;
  for (const QString& band : stored) {
    const ProvinceAwardGrid g = BuildProvinceGrid({{band, {}, QStringLiteral("2"), {}, QStringLiteral("Salta")}});
    int marked = -1;
    for (int c = 0; c < kBandColumnCount; ++c)
      if (g.cells[12][c] == kConfirmed) marked = c;
    if (vhf.count(band)) {
      EXPECT_EQ(marked, -1) << band.toStdString();
    } else {
      ASSERT_GE(marked, 0) << band.toStdString();
      EXPECT_EQ(BandColumnCaptions()[marked], band);
      columns.insert(band);
    }
  }
  EXPECT_EQ(columns.size(), size_t(kBandColumnCount - 1));  // every column but "Sat" is reached
}

TEST(ProvinceSweep, GeneratedCallsGetTheirProvince) {
  for (const Call& c : GeneratedCalls()) {
    const QString want = c.province < 0 ? QString() : QString::fromUtf8(kProvinces[c.province]);
    EXPECT_EQ(store::GetProvinceFromCall(c.text), want) << c.text.toStdString();
  }
}

TEST(ProvinceSweep, GridAndWindowMatchTheModelCellByCell) {
  AwardsFixture f;
  const Model m = GenerateLog(f.logName);
  const ProvinceAwardGrid g = BuildProvinceGrid(awards::LoadProvinceRows(store::Db(), f.logName));
  int marked = 0;
  for (int p = 0; p < kProvinceCount; ++p)
    for (int c = 0; c < kBandColumnCount; ++c) {
      EXPECT_EQ(g.cells[p][c], m.grid.cells[p][c]) << kProvinces[p] << " " << BandColumnCaptions()[c].toStdString();
      marked += m.grid.cells[p][c] != kNone;
    }
  // The sweep reaches nearly every cell, with every status.
  EXPECT_GT(marked, kProvinceCount * kBandColumnCount * 9 / 10);
  int confirmedCells = 0, uploaded = 0;
  for (int c = 0; c < kBandColumnCount; ++c) {
    EXPECT_EQ(g.totalText(c), m.grid.totalText(c)) << BandColumnCaptions()[c].toStdString();
    confirmedCells += m.grid.confirmedTotals[c];
    uploaded += m.grid.uploadedTotals[c];
  }
  EXPECT_GT(confirmedCells, 0);
  EXPECT_GT(uploaded, 0);
  EXPECT_LT(confirmedCells + uploaded, marked);  // some cells worked only
  EXPECT_EQ(g.confirmedSquares, m.grid.confirmedSquares);
  EXPECT_EQ(g.workedSquares, m.grid.workedSquares);
  EXPECT_FALSE(m.grid.workedSquares.isEmpty());
  EXPECT_FALSE(m.grid.confirmedSquares.isEmpty());

  // The window, opened as the menu command does, shows the same.
  awards::ShowProvincesGrid();
  Form14& w = platform::SingleForm<Form14>();
  ASSERT_TRUE(w.isVisible());
  ASSERT_EQ(w.ListView2->topLevelItemCount(), kProvinceCount + 1);
  for (int p = 0; p < kProvinceCount; ++p) {
    QTreeWidgetItem* item = w.ListView2->topLevelItem(p);
    EXPECT_EQ(item->text(2), QString::fromUtf8(kProvinces[p]));
    bool confirmed = false;
    for (int c = 0; c < kBandColumnCount; ++c) {
      const CellStatus want = m.grid.cells[p][c];
      confirmed |= want == kConfirmed;
      EXPECT_EQ(item->data(3 + c, Qt::UserRole).toInt(), int(want)) << kProvinces[p] << " " << c;
      EXPECT_EQ(item->icon(3 + c).isNull(), want == kNone) << kProvinces[p] << " " << c;
    }
    EXPECT_EQ(item->foreground(2).color(), confirmed ? QColor(0, 128, 0) : QColor(192, 64, 0)) << kProvinces[p];
  }
  QTreeWidgetItem* totals = w.ListView2->topLevelItem(kProvinceCount);
  EXPECT_EQ(totals->text(2), QStringLiteral("Confirmados/Trabajados"));
  for (int c = 0; c < kBandColumnCount; ++c) EXPECT_EQ(totals->text(3 + c), m.grid.totalText(c)) << c;
  QStringList confirmedShown, workedShown;
  for (int i = 0; i < w.List1->count(); ++i) confirmedShown << w.List1->item(i)->text();
  for (int i = 0; i < w.List2->count(); ++i) workedShown << w.List2->item(i)->text();
  EXPECT_EQ(confirmedShown, m.grid.confirmedSquares);
  EXPECT_EQ(workedShown, m.grid.workedSquares);
  EXPECT_EQ(w.Frame2->title(), QStringLiteral("Confirmadas (%1)").arg(m.grid.confirmedSquares.size()));
  EXPECT_EQ(w.Frame3->title(), QStringLiteral("Trabajadas (%1)").arg(m.grid.workedSquares.size()));
}

}  // namespace
