#pragma once
// Date and time of the entry: the clock's texts, the UTC offset setting, and the conversion of
// a typed local time to UTC.
#include <QDateTime>
#include <QString>
#include <optional>

namespace main_window {

// Whole hours that local time is ahead of UTC, from the setting's text: its leading number,
// rounded to the nearest hour (half away from zero); 0 when the text starts with no number.
int UtcOffsetHours(const QString& settingText);

struct DateTimeTexts {
  QString date;  // "dd/mm/yyyy"
  QString time;  // "hh:mm" for the fields, "hh:mm:ss" when stored
};

// The fields' texts for a local wall time minus `correctionHours` (seconds dropped).
// The date follows across midnight, month and year ends.
DateTimeTexts ClockTexts(const QDateTime& localNow, int correctionHours);

// The date and time to store: "dd/mm/yyyy" and "hh:mm" read day first, minus `correctionHours`,
// written as "dd/mm/yyyy" and "hh:mm:ss". nullopt when they do not form a real date and time.
std::optional<DateTimeTexts> StoredDateTime(const QString& date, const QString& time, int correctionHours);

// The entry clock's texts now: local time minus the settings' UTC offset. Every window that
// shows or stores a UTC time takes it from here, so all logs of one station agree.
DateTimeTexts UtcClockNow();

}  // namespace main_window
