#include "main_window/entry_clock.h"

#include <cmath>

#include "store/date_time_rules.h"
#include "store/numeric_text.h"

namespace main_window {

int UtcOffsetHours(const QString& settingText) {
  const double v = store::Val(settingText);
  // Offsets are whole hours in practice; a fraction is rounded rather than cut, so "-3.5" is
  // not taken as -3.
  return int(std::lround(v));
}

namespace {
// Plain calendar arithmetic, free of the machine's zone and daylight-saving rules.
QDateTime naive(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }
}  // namespace

DateTimeTexts ClockTexts(const QDateTime& localNow, int correctionHours) {
  const QTime t(localNow.time().hour(), localNow.time().minute());
  const QDateTime r = naive(localNow.date(), t).addSecs(-qint64(correctionHours) * 3600);
  return {r.toString(QStringLiteral("dd/MM/yyyy")), r.toString(QStringLiteral("HH:mm"))};
}

std::optional<DateTimeTexts> StoredDateTime(const QString& date, const QString& time, int correctionHours) {
  if (store::IsDateInvalid(date) || store::IsTimeInvalid(time)) return std::nullopt;
  const QDate d = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
  const QTime t = QTime::fromString(time, QStringLiteral("HH:mm"));
  if (!d.isValid() || !t.isValid()) return std::nullopt;
  const QDateTime r = naive(d, t).addSecs(-qint64(correctionHours) * 3600);
  return DateTimeTexts{r.toString(QStringLiteral("dd/MM/yyyy")), r.toString(QStringLiteral("HH:mm:ss"))};
}

}  // namespace main_window
