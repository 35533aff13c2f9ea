#include "store/main_log_ops.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "platform/dialogs.h"
#include "store/callsign_rules.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/stored_date.h"

namespace store {
namespace {

// A null QString would be stored as NULL, and "[Modo]<>''" does not hold for NULL: store "".
QString nn(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// Groups the append and the grid propagation. A savepoint also nests inside a caller's
// transaction (a bulk transfer), where BEGIN would fail.
class Savepoint {
 public:
  explicit Savepoint(Database& db) : db_(db) { db_.exec(QStringLiteral("SAVEPOINT main_log_op")); }
  ~Savepoint() {
    if (done_) return;
    try {
      db_.exec(QStringLiteral("ROLLBACK TO main_log_op; RELEASE main_log_op"));
    } catch (...) {
    }
  }
  void commit() {
    db_.exec(QStringLiteral("RELEASE main_log_op"));
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

// The text without ASCII blanks, tabs and line ends at either end.
QString asciiTrimmed(const QString& s) {
  const auto blank = [](QChar c) { return c == u' ' || (c.unicode() >= 0x09 && c.unicode() <= 0x0D); };
  qsizetype b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// Digits only, 1..maxLen of them.
std::optional<int> number(const QString& s, int maxLen) {
  if (s.isEmpty() || s.size() > maxLen) return std::nullopt;
  int v = 0;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

}  // namespace

std::optional<int64_t> MinuteOfQso(const QString& date, const QString& time) {
  const std::optional<QDate> day = ReadStoredDate(date);
  if (!day) return std::nullopt;
  const QDate qd = *day;

  // Only the blanks that the database's reading of a time skips (TimeKeySql): what the duplicate
  // look-up finds there is what is read here.
  const QStringList tp = asciiTrimmed(time).split(QLatin1Char(':'));
  if (tp.size() != 2 && tp.size() != 3) return std::nullopt;
  const auto h = number(tp[0], 2), m = number(tp[1], 2);
  const auto s = tp.size() == 3 ? number(tp[2], 2) : std::optional<int>(0);
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  // Seconds are dropped: the rule counts minute boundaries, not elapsed time.
  return qd.toJulianDay() * 1440 + *h * 60 + *m;
}

int64_t AddQsoToMainLog(const QString& logName, const QsoRecord& q) {
  Database& db = Db();
  Savepoint sp(db);
  const QString values[] = {nn(q.mode),         nn(q.band),      nn(q.myCall),     nn(q.station),
                            nn(q.date),         nn(q.time),      nn(q.reportSent), nn(q.reportReceived),
                            nn(q.remarks),      nn(q.op),        nn(logName),      nn(q.frequency),
                            nn(q.myGrid),       nn(q.stationGrid), QStringLiteral("1"), nn(q.satellite.trimmed()),
                            nn(GetProvinceFromCall(q.station)), nn(q.sotaRef), nn(q.myPotaRef), nn(q.potaRef),
                            nn(q.mySotaRef)};
  const auto insert = [&] {
    Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO Tabla1([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],[Operador],"
        "[Nombre Log],[Frecuencia],[MiGrid],[SuGrid],[LdA],[Nombre_Sat],[Argento],[SOTA],[IOTA],[POTA],[MYSOTA]) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    int i = 1;
    for (const QString& v : values) ins.bind(i++, v);
    ins.run();
  };
  // A count table another program dropped meanwhile is made again by the statement itself.
  insert();
  const int64_t id = db.lastInsertId();
  // A station worked portable or mobile ("/" in the call) does not pass its grid on.
  if (!q.stationGrid.isEmpty() && !q.station.contains(QLatin1Char('/')))
    FillMissingStationGrids(logName, q.station, q.stationGrid);
  sp.commit();
  return id;
}

QString FindStationGrid(const QString& logName, const QString& call) {
  Statement st = Db().prepare(QStringLiteral(
      "SELECT [SuGrid] FROM Tabla1 WHERE [Nombre Log]=? AND [Estacion]=? AND [SuGrid]<>'' LIMIT 1"));
  st.bind(1, nn(logName)).bind(2, nn(call));
  return st.step() ? st.text(0) : QString();
}

void FillMissingStationGrids(const QString& logName, const QString& call, const QString& grid) {
  Statement st = Db().prepare(QStringLiteral(
      "UPDATE Tabla1 SET [SuGrid]=? WHERE [Nombre Log]=? AND [Estacion]=? AND ([SuGrid] IS NULL OR [SuGrid]='')"));
  st.bind(1, nn(grid)).bind(2, nn(logName)).bind(3, nn(call));
  st.run();
}

bool SetQsoSuGrid(const QString& grid, int64_t id) {
  try {
    Statement st = Db().prepare(QStringLiteral("UPDATE Tabla1 SET [SuGrid]=? WHERE [id]=?"));
    st.bind(1, nn(grid)).bind(2, id);
    st.run();
    return true;
  } catch (const DbError& e) {
    platform::MsgBox(e.message(), platform::vbOKOnly);
    return false;
  }
}

bool SetQsoLdAStatus(int64_t id, int status) {
  try {
    Statement st = Db().prepare(QStringLiteral("UPDATE Tabla1 SET [LdA]=? WHERE [id]=?"));
    st.bind(1, QString::number(status)).bind(2, id);
    st.run();
    return true;
  } catch (const DbError& e) {
    platform::MsgBox(e.message(), platform::vbOKOnly);
    return false;
  }
}

namespace {
// The station's QSOs of one day (?6, its date key) within a range of times (?7 to ?8, seconds of
// the day): a seek in the log-book/callsign index, which ends with the date and time keys, so a
// look-up reads the QSOs near the candidate and not every QSO with that station.
QString findDuplicateSql() {
  return QStringLiteral(
             "SELECT [id],[Fecha],[Hora] FROM Tabla1 WHERE [Nombre Log]=?1 AND [Estacion]=?2 AND [Modo]=?3 AND "
             "[Banda]=?4 AND [MyCall]=?5 AND ") +
         DateKeySql() + QStringLiteral("=?6 AND ") + TimeKeySql() + QStringLiteral(" BETWEEN ?7 AND ?8");
}

constexpr int64_t kMinutesPerDay = 1440;
constexpr int64_t kNear = 10;  // minutes apart from which a QSO is no longer the same one

// The date key (StoredDateKey) of a day given by its Julian day number, as MinuteOfQso counts days.
QString dayKeyOf(int64_t day) {
  const QDate d = QDate::fromJulianDay(day);
  return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
}

}  // namespace

DuplicateQsoFinder::DuplicateQsoFinder(Database& db) : st_(db.prepare(findDuplicateSql())) {}

void DuplicateQsoFinder::scan(const QString& logName, const QString& myCall, const QString& station,
                              const QString& band, const QString& mode, int64_t first, int64_t last,
                              const std::function<bool(const QsoMinute&)>& take) {
  for (int64_t day = first / kMinutesPerDay; day <= last / kMinutesPerDay; ++day) {
    const int64_t from = std::max(first, day * kMinutesPerDay) - day * kMinutesPerDay;
    const int64_t to = std::min(last, day * kMinutesPerDay + kMinutesPerDay - 1) - day * kMinutesPerDay;
    st_.reset();
    st_.bind(1, nn(logName)).bind(2, nn(station)).bind(3, nn(mode)).bind(4, nn(band)).bind(5, nn(myCall));
    st_.bind(6, dayKeyOf(day)).bind(7, from * 60).bind(8, to * 60 + 59);
    while (st_.step()) {
      // The database's keys only narrow the rows down; the date and time as read here decide.
      const auto stored = MinuteOfQso(st_.text(1), st_.text(2));
      if (stored && *stored >= first && *stored <= last && !take({st_.integer(0), *stored})) {
        st_.reset();
        return;
      }
    }
  }
  st_.reset();
}

std::vector<QsoMinute> DuplicateQsoFinder::between(const QString& logName, const QString& myCall,
                                                   const QString& station, const QString& band,
                                                   const QString& mode, int64_t first, int64_t last) {
  std::vector<QsoMinute> found;
  scan(logName, myCall, station, band, mode, first, last, [&](const QsoMinute& q) {
    found.push_back(q);
    return true;
  });
  return found;
}

bool DuplicateQsoFinder::exists(const QString& logName, const QString& myCall, const QString& station,
                                const QString& date, const QString& time, const QString& band, const QString& mode) {
  if (date.isEmpty()) return false;
  const auto candidate = MinuteOfQso(date, time);
  if (!candidate) return false;
  bool found = false;
  scan(logName, myCall, station, band, mode, *candidate - (kNear - 1), *candidate + (kNear - 1), [&](const QsoMinute&) {
    found = true;
    return false;
  });
  return found;
}

std::vector<NearbyQso> DuplicateQsoFinder::nearby(const QString& logName, const QString& myCall,
                                                  const QString& station, const QString& date,
                                                  const QString& time, const QString& band, const QString& mode) {
  std::vector<NearbyQso> found;
  if (date.isEmpty()) return found;
  const auto candidate = MinuteOfQso(date, time);
  if (!candidate) return found;
  for (const QsoMinute& q : between(logName, myCall, station, band, mode, *candidate - (kNear - 1), *candidate + (kNear - 1)))
    found.push_back({q.id, std::abs(q.minute - *candidate)});
  std::sort(found.begin(), found.end(), [](const NearbyQso& a, const NearbyQso& b) {
    return a.minutes != b.minutes ? a.minutes < b.minutes : a.id < b.id;
  });
  return found;
}

std::optional<int64_t> DuplicateQsoFinder::find(const QString& logName, const QString& myCall,
                                                const QString& station, const QString& date,
                                                const QString& time, const QString& band,
                                                const QString& mode) {
  const std::vector<NearbyQso> near = nearby(logName, myCall, station, date, time, band, mode);
  if (near.empty()) return std::nullopt;
  return near.front().id;
}

std::optional<int64_t> FindDuplicateQso(const QString& logName, const QString& myCall, const QString& station,
                                        const QString& date, const QString& time, const QString& band,
                                        const QString& mode) {
  if (date.isEmpty()) return std::nullopt;  // no query at all
  // The statement's date and time keys are long expressions: preparing it costs more than the
  // look-up, so it is kept for the connection it belongs to.
  static struct {
    uint64_t connection = 0;
    std::optional<DuplicateQsoFinder> finder;
  } kept;
  Database& db = Db();
  if (!kept.finder || kept.connection != db.serial()) {
    kept.finder.reset();
    kept.finder.emplace(db);
    kept.connection = db.serial();
  }
  return kept.finder->find(logName, myCall, station, date, time, band, mode);
}

int64_t CountLogQsos(const QString& logName) {
  Statement st = Db().prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"));
  st.bind(1, nn(logName));
  st.step();
  return st.integer(0);
}

}  // namespace store
