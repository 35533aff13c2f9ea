/*
 * Fills a SQLite log with synthetic QSOs that repeat for the same count, seed and options, and
 * keeps finished logs for reuse. GenerateLog splits the count among the log books, draws a pool of
 * stations, then writes rows from that pool and the band table to a temporary file, renamed once
 * complete. CachedLog returns a stored log and calls GenerateLog only when there is none. A single
 * Rng feeds first the pool, then the rows, so adding, removing or moving a draw changes what is
 * drawn after it, and the version in the cached name must then change too.
 */
#include "support/log_generator.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "store/callsign_rules.h"
#include "store/database.h"
#include "store/schema.h"

namespace bench {
namespace {

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // n must be above zero, since it is the divisor; the result runs from 0 to n - 1.
  int below(int n) { return int(next() % uint64_t(n)); }
  // Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but stays
  // below 1. The station choice in GenerateLog relies on that to stay inside the pool.
  double unit() { return double(next() >> 11) / double(1ULL << 53); }
  bool chance(double p) { return unit() < p; }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }

 private:
  uint64_t s_;
};

struct Station {
  QString call;
  QString grid;      // empty when the station never gave one
  QString province;  // Argentine province, empty for others
};

struct Band {
  const char* name;
  int lowKHz, highKHz;  // frequency range for the frequency text
  // Relative share of the QSOs; pickBand adds the weights up itself, so they need not come to 100.
  int weight;
};

const Band kBands[] = {
    {"160m", 1800, 2000, 2},     {"80m", 3500, 3800, 10},     {"60m", 5351, 5366, 1},
    {"40m", 7000, 7300, 25},     {"30m", 10100, 10150, 3},    {"20m", 14000, 14350, 20},
    {"17m", 18068, 18168, 4},    {"15m", 21000, 21450, 9},    {"12m", 24890, 24990, 3},
    {"10m", 28000, 29700, 10},   {"6m", 50000, 54000, 3},     {"2m", 144000, 148000, 8},
    {"70cm", 430000, 440000, 2},
};

const std::vector<QString> kSatellites = {"SO-50", "AO-91", "RS-44", "IO-117", "AO-7", "FO-29", "PO-101", "ISS"};
const std::vector<QString> kGridFields = {"GF", "FF", "GG", "FG", "FE", "GE", "FN", "EM", "JN", "IN", "IO", "PM", "QF", "KP"};
const std::vector<QString> kRemarks = {"QSL via buró", "tnx fer QSO", "Concurso", "73 de 'Tito'", "Hamfest",
                                       "QRP 5w", "Activación", "Op. Juan"};

QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

QString makeCall(Rng& r, bool argentine) {
  // Repeated prefixes act as weights: LU fills 3 of the 17 places, so it is drawn three times as
  // often as LT.
  static const std::vector<QString> ar = {"LU", "LU", "LU", "LW", "LW", "LT", "LO", "L2", "L3", "L4", "L5", "L6",
                                          "L7", "L8", "L9", "AY", "AZ"};
  static const std::vector<QString> dx = {"K", "W", "N", "AA", "KD", "EA", "I", "DL", "F", "G", "PY", "PU", "CE",
                                          "CX", "ZP", "OA", "HK", "YV", "JA", "VK", "ZL", "ZS", "UA", "SP", "OH",
                                          "VE", "XE", "CO", "HC", "CP"};
  QString call = argentine ? r.pick(ar) : r.pick(dx);
  call += QChar(u'0' + r.below(10));
  const int letters = argentine ? 2 + r.below(2) : 1 + r.below(3);
  for (int i = 0; i < letters; ++i) call += QChar(u'A' + r.below(26));
  return call;
}

QString makeGrid(Rng& r) {
  QString g = r.pick(kGridFields);
  g += QChar(u'0' + r.below(10));
  g += QChar(u'0' + r.below(10));
  // Six characters in 70% of cases, otherwise four; the last pair runs from A to X.
  if (r.chance(0.7)) {
    g += QChar(u'A' + r.below(24));
    g += QChar(u'A' + r.below(24));
  }
  return g;
}

const Band& pickBand(Rng& r) {
  static const int total = [] {
    int t = 0;
    for (const auto& b : kBands) t += b.weight;
    return t;
  }();
  // Walks the table, taking off each weight until x falls inside one. The weights add up to 100; x
  // = 15 becomes 13 after 160m, 3 after 80m and 2 after 60m, which is below 25, so the band is
  // 40m.
  int x = r.below(total);
  for (const auto& b : kBands) {
    if (x < b.weight) return b;
    x -= b.weight;
  }
  return kBands[0];
}

// The padding keeps the kHz digits in place: 7025 gives "7.025" and 7005 gives "7.005", where
// plain numbers would give "7.5".
QString frequencyText(int kHz) { return QString::number(kHz / 1000) + QLatin1Char('.') + QString::number(kHz % 1000).rightJustified(3, QLatin1Char('0')); }

QStringList bookNames(int n) {
  static const QStringList names = {"Log inicial", "Concursos", "Portable 2019", "Satélites", "Field Day (2024)",
                                    "Prueba, 2", "O'Brien DX", "Expedición LU8Z", "Digitales", "Base 1"};
  QStringList out;
  // Past the ten fixed names the number is the book's position, so the eleventh is "Log 11" and no
  // two books share a name. The first name is the book in use, and the benchmarks also write it
  // out in their SQL.
  for (int i = 0; i < n; ++i) out << (i < names.size() ? names[i] : QStringLiteral("Log %1").arg(i + 1));
  return out;
}

}  // namespace

GeneratedLog GenerateLog(const QString& path, int64_t count, uint64_t seed, const LogOptions& options) {
  const int books = std::max(1, options.logBooks);
  GeneratedLog out;
  out.path = path;
  out.logBooks = bookNames(books);
  out.bookInUse = out.logBooks.front();
  // QSOs per book.
  std::vector<int64_t> perBook(size_t(books), 0);
  if (books == 1) {
    perBook[0] = count;
  } else if (options.countIsBookInUse) {
    // The other books come on top of the count: with 10 books, 100000 gives 100000 + 9 * 5000 =
    // 145000 QSOs in the file.
    perBook[0] = count;
    for (int b = 1; b < books; ++b) perBook[size_t(b)] = count / 20;
  } else {
    // The first book takes the odd QSO and the first few others take the remainder, so the sum is
    // exactly count. With 10001 QSOs and 4 books: 5001, then 5000 split as 1667, 1667 and 1666.
    perBook[0] = count - count / 2;
    const int64_t rest = count / 2;
    for (int b = 1; b < books; ++b) perBook[size_t(b)] = rest / (books - 1) + (b <= rest % (books - 1) ? 1 : 0);
  }
  int64_t total = 0;
  for (int64_t n : perBook) total += n;
  out.totalQsos = total;
  out.qsosInUse = perBook[0];

  Rng r(seed);
  // Stations: a pool in which a few are worked again and again and most only now and then.
  const int poolSize = int(std::clamp<int64_t>(total / 8, 500, 200000));
  std::vector<Station> pool;
  pool.reserve(size_t(poolSize));
  std::unordered_set<QString> seen;
  while (int(pool.size()) < poolSize) {
    const bool ar = r.chance(0.35);
    Station s;
    s.call = makeCall(r, ar);
    // A repeated call is dropped and drawn again, so calls are unique in the pool. The loop ends
    // because the prefixes allow millions of calls against at most 200000 stations.
    if (!seen.insert(s.call).second) continue;
    if (r.chance(0.7)) s.grid = makeGrid(r);
    s.province = store::GetProvinceFromCall(s.call);
    pool.push_back(std::move(s));
  }

  const QString tmp = path + QStringLiteral(".tmp");
  // A leftover of an interrupted run must go first, so that the schema is made in a new file.
  QFile::remove(tmp);
  {
    store::Database db(tmp, true);
    // With no journal and no syncing a failed run cannot be rolled back, but it only spoils the
    // temporary file. The negative cache size is in KiB, here 256 MiB.
    db.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"));
    store::CreateCurrentSchema(db);
    // Indexes are built once after the rows, which is much faster than row by row.
    QStringList indexNames, indexSql;
    {
      // Indexes SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text and cannot be
      // dropped, so they are left out. The list is read to its end, and the statement closed,
      // before the first DROP, which SQLite refuses while a query is still reading.
      store::Statement st =
          db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
      while (st.step()) {
        indexNames << st.text(0);
        indexSql << st.text(1);
      }
    }
    for (const QString& n : indexNames) db.exec(QStringLiteral("DROP INDEX [%1]").arg(n));

    store::Transaction t(db);
    {
      // Each book also gets a row holding only its name. These rows are not part of totalQsos, and
      // the count in CachedLog leaves them out by asking for a non-empty Modo.
      store::Statement header = db.prepare(QStringLiteral("INSERT INTO Tabla1([Nombre Log]) VALUES (?)"));
      for (const QString& b : out.logBooks) {
        header.bind(1, b);
        header.run();
        header.reset();
      }
    }
    store::Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],[Operador],"
        "[Nombre Log],[Frecuencia],[MiGrid],[SuGrid],[LdA],[Nombre_Sat],[Argento],[SOTA],[IOTA],[POTA],[MYSOTA]) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QDate first(2015, 1, 1);
    const int64_t days = first.daysTo(QDate(2024, 12, 31)) + 1;
    std::vector<int64_t> done(size_t(books), 0);
    const QString empty = QStringLiteral("");
    int64_t dateDay = -1;
    QString dateText;
    for (int64_t i = 0; i < total; ++i) {
      // Books interleave over time as a real file grows; each gets exactly its share.
      int book = 0;
      double best = 2.0;
      for (int b = 0; b < books; ++b) {
        // Full and empty books are skipped, which also avoids dividing by zero; as the shares add
        // up to total, one book always has room. The least advanced book wins and a tie goes to
        // the lower index: shares of 4 and 2 fill as 0, 1, 0, 0, 1, 0.
        if (done[size_t(b)] >= perBook[size_t(b)]) continue;
        const double progress = double(done[size_t(b)]) / double(perBook[size_t(b)]);
        if (progress < best) {
          best = progress;
          book = b;
        }
      }
      ++done[size_t(book)];
      // Spreads the rows evenly over the 3653 days in rising order, so one remembered date text is
      // enough. With 10000 rows, row 5000 falls on day 1826, which is 01/01/2020.
      const int64_t day = i * days / std::max<int64_t>(total, 1);
      if (day != dateDay) {
        dateDay = day;
        dateText = first.addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
      }
      const double u = r.unit();
      // Squaring u favours the front of the pool: half of the draws have u below 0.5 and land in
      // its first quarter.
      const Station& st = pool[size_t(double(poolSize) * u * u)];

      QString band, mode, freq, sat;
      const bool satellite = r.chance(0.02);
      if (satellite) {
        sat = r.pick(kSatellites);
        band = r.chance(0.6) ? QStringLiteral("70cm") : QStringLiteral("2m");
        mode = sat == QLatin1String("SO-50") || sat == QLatin1String("AO-91") ? QStringLiteral("FM") : QStringLiteral("SSB");
        freq = band == QLatin1String("2m") ? frequencyText(145800 + r.below(200)) : frequencyText(435000 + r.below(900));
      } else {
        const Band& b = pickBand(r);
        band = QLatin1String(b.name);
        const int m = r.below(100);
        const bool vhf = b.lowKHz >= 144000 || (b.lowKHz == 28000 && m >= 95);
        // One draw decides the mode, and the order of the tests matters: m = 55 is FM on 2m but CW
        // on 40m. On 2m and 70cm FM takes 0 to 59, so SSB is not reached there.
        mode = vhf && m < 60 ? QStringLiteral("FM")
               : m < 50      ? QStringLiteral("SSB")
               : m < 78      ? QStringLiteral("CW")
               : m < 94      ? QStringLiteral("DG")
               : m < 97      ? QStringLiteral("DVoice")
                             : QStringLiteral("Echo");
        freq = frequencyText(b.lowKHz + r.below(b.highKHz - b.lowKHz));
      }
      const bool cw = mode == QLatin1String("CW");
      const int h = r.below(24), mi = r.below(60);
      QString time = twoDigits(h) + QLatin1Char(':') + twoDigits(mi);
      if (r.chance(0.8)) time += QStringLiteral(":00");  // typed in; imported ones have no seconds
      const QString myCall = r.chance(0.95) ? QStringLiteral("LU1XYZ") : QStringLiteral("LU1XYZ/P");
      // The second draw happens only when the first fails: 60% "1", 20% "2" and 20% empty.
      const QString lda = r.chance(0.6) ? QStringLiteral("1") : r.chance(0.5) ? QStringLiteral("2") : empty;

      // The order must match the column list of the INSERT, since values are bound by position. A
      // braced list is evaluated from left to right, which keeps the random draws inside it in a
      // fixed order.
      const QString values[] = {
          mode,
          band,
          myCall,
          st.call,
          dateText,
          time,
          cw ? QStringLiteral("599") : QStringLiteral("59"),
          cw ? QString::number(559 + 10 * r.below(5)) : QString::number(55 + r.below(5)),
          r.chance(0.1) ? r.pick(kRemarks) : empty,
          QStringLiteral("LU1XYZ"),
          out.logBooks[book],
          freq,
          QStringLiteral("GF05TJ"),
          r.chance(0.8) ? st.grid : empty,
          lda,
          sat,
          st.province,
          r.chance(0.01) ? QStringLiteral("LU/CB-%1").arg(1 + r.below(200), 3, 10, QLatin1Char('0')) : empty,
          r.chance(0.01) ? QStringLiteral("AR-%1").arg(1 + r.below(300), 4, 10, QLatin1Char('0')) : empty,
          r.chance(0.02) ? QStringLiteral("AR-%1").arg(1 + r.below(300), 4, 10, QLatin1Char('0')) : empty,
          r.chance(0.005) ? QStringLiteral("LU/BA-%1").arg(1 + r.below(50), 3, 10, QLatin1Char('0')) : empty,
      };
      int k = 1;
      for (const QString& v : values) ins.bind(k++, v);
      ins.run();
      ins.reset();
    }
    t.commit();
    // Runs the saved CREATE statements again, so the file ends with the indexes the schema gave
    // it.
    for (const QString& sql : indexSql) db.exec(sql);
    // No ANALYZE: a real file has no planner statistics either.
    db.exec(QStringLiteral("PRAGMA journal_mode=DELETE;"));
  }
  QFile::remove(path);
  // The final name appears only after the block above has closed the database, so a file that
  // CachedLog finds under it is a finished one.
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
    throw std::runtime_error("cannot write " + path.toStdString());
  return out;
}

GeneratedLog CachedLog(int64_t count, uint64_t seed, const LogOptions& options) {
  const QString dir = QStringLiteral("/tmp/tolvaran-bench");
  QDir().mkpath(dir);
  // The version in the name retires files of an older generator, and the tag files whose day index
  // was built on other date or time keys (a read-only copy of such a file could not rebuild it).
  const QString keys = QString::number(qHash(store::DateKeySql() + store::TimeKeySql()), 16);
  // The name must carry everything that changes the content, so a new option that affects the rows
  // belongs here too. Each later arg fills the lowest number left: 10000 QSOs, seed 1 and 10 books
  // give v6_10000_1_10_total_ and then the keys tag.
  const QString path = QStringLiteral("%1/v6_%3_%4_%5_%6_%2.mdb")
                           .arg(dir, keys)
                           .arg(count)
                           .arg(seed)
                           .arg(options.logBooks)
                           .arg(options.countIsBookInUse ? QStringLiteral("inuse") : QStringLiteral("total"));
  if (QFile::exists(path)) {
    // Same numbers as a fresh run, without writing the file again.
    GeneratedLog g;
    const int books = std::max(1, options.logBooks);
    g.path = path;
    g.logBooks = bookNames(books);
    g.bookInUse = g.logBooks.front();
    store::Database db(path);
    // A comparison yields 1 or 0 in SQLite, so the sum counts the QSOs of the book in use in the
    // same pass as the total.
    store::Statement st = db.prepare(QStringLiteral("SELECT count(*), sum([Nombre Log]=?) FROM Tabla1 WHERE [Modo]<>''"));
    st.bind(1, g.bookInUse);
    st.step();
    g.totalQsos = st.integer(0);
    g.qsosInUse = st.integer(1);
    return g;
  }
  return GenerateLog(path, count, seed, options);
}

}  // namespace bench
