#include "store/date_time_rules.h"

namespace store {
namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The number of the digits text[from, from + count); the caller has checked they are digits.
int digitsValue(const QString& text, int from, int count) {
  int v = 0;
  for (int i = from; i < from + count; ++i) v = v * 10 + (text[i].unicode() - u'0');
  return v;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// True when text matches the pattern, '#' standing for one digit.
bool matchesPattern(const QString& text, const char* pattern) {
  const qsizetype n = qsizetype(std::char_traits<char>::length(pattern));
  if (text.size() != n) return false;
  for (qsizetype i = 0; i < n; ++i) {
    if (pattern[i] == '#' ? !isDigit(text[i]) : text[i] != QLatin1Char(pattern[i])) return false;
  }
  return true;
}

}  // namespace

int IsTimeInvalid(const QString& time) {
  // Digits are required: a time of letters or "?" could not be stored later.
  if (!matchesPattern(time, "##:##")) return 1;
  if (digitsValue(time, 0, 2) > 23) return 1;
  if (digitsValue(time, 3, 2) > 59) return 1;
  return 0;
}

int IsDateInvalid(const QString& date) {
  if (!matchesPattern(date, "##/##/####")) return 1;
  const int day = digitsValue(date, 0, 2);
  const int month = digitsValue(date, 3, 2);
  const int year = digitsValue(date, 6, 4);
  if (day > 31 || month > 12) return 1;
  if (day == 0 || month == 0 || year < 1000) return 1;
  if (day > daysInMonth(month, year)) return 1;
  return 0;
}

QString FillMissingYear(const QString& date) {
  if (!date.mid(6).trimmed().isEmpty()) return date;
  return date.left(6) + QStringLiteral("2000");
}

int IsEditReportInvalid(const QString&) { return 0; }

}  // namespace store
