#include "store/main_log_ops.h"

#include <QDate>
#include <QStringList>

namespace store {
namespace {

// Splits "a<sep>b<sep>c" into numbers; false unless every part is 1..4 plain digits.
bool numbers(const QString& text, QChar sep, int minParts, int maxParts, int* out) {
  const QList<QStringView> parts = QStringView(text).trimmed().split(sep);
  if (parts.size() < minParts || parts.size() > maxParts) return false;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QStringView p = parts[i];
    if (p.isEmpty() || p.size() > 4) return false;
    int v = 0;
    for (QChar c : p) {
      if (c < u'0' || c > u'9') return false;
      v = v * 10 + (c.unicode() - u'0');
    }
    out[i] = v;
  }
  for (qsizetype i = parts.size(); i < maxParts; ++i) out[i] = 0;
  return true;
}

const QString kFindSql = QStringLiteral(
    "SELECT [id], [Fecha], [Hora] FROM Tabla1 WHERE [Nombre Log]=? AND [Estacion]=? AND [Modo]=? AND "
    "[Banda]=? AND [MyCall]=? ORDER BY [id]");

}  // namespace

std::optional<int64_t> MinuteOfQso(const QString& date, const QString& time) {
  QString d = date;
  d.replace(u'-', u'/');
  int dmy[3], hms[3];
  if (!numbers(d, u'/', 3, 3, dmy) || !numbers(time, u':', 2, 3, hms)) return std::nullopt;
  const QDate day(dmy[2], dmy[1], dmy[0]);
  if (!day.isValid() || hms[0] > 23 || hms[1] > 59 || hms[2] > 59) return std::nullopt;
  return day.toJulianDay() * 1440 + hms[0] * 60 + hms[1];
}

DuplicateQsoFinder::DuplicateQsoFinder(Database& db) : st_(db.prepare(kFindSql)) {}

std::optional<int64_t> DuplicateQsoFinder::find(const QString& logName, const QString& myCall,
                                                const QString& station, const QString& date,
                                                const QString& time, const QString& band,
                                                const QString& mode) {
  if (date.isEmpty()) return std::nullopt;
  const auto minute = MinuteOfQso(date, time);
  if (!minute) return std::nullopt;
  try {
    st_.reset();
    // An empty value matches an empty text, never a NULL.
    auto text = [](const QString& v) { return v.isNull() ? QStringLiteral("") : v; };
    st_.bind(1, text(logName)).bind(2, text(station)).bind(3, text(mode)).bind(4, text(band)).bind(5, text(myCall));
    std::optional<int64_t> found;
    while (st_.step()) {
      const auto stored = MinuteOfQso(st_.text(1), st_.text(2));
      if (stored && std::abs(*stored - *minute) < 10) {
        found = st_.integer(0);
        break;
      }
    }
    st_.reset();
    return found;
  } catch (const DbError&) {
    return std::nullopt;
  }
}

std::optional<int64_t> FindDuplicateQso(const QString& logName, const QString& myCall, const QString& station,
                                        const QString& date, const QString& time, const QString& band,
                                        const QString& mode) {
  if (date.isEmpty()) return std::nullopt;
  try {
    DuplicateQsoFinder finder(Db());
    return finder.find(logName, myCall, station, date, time, band, mode);
  } catch (const DbError&) {
    return std::nullopt;
  }
}

}  // namespace store
