/*
 * Turns stored date and time texts into list cells and reads numbers and blanks out of texts.
 * Dates go straight to the store's reader, while times are parsed here by readNumber, which moves
 * a shared position forward from part to part.
 */
#include "search_export/cell_text.h"

#include "store/stored_date.h"

namespace search_export {
namespace {

// Reads 1..maxDigits digits at pos; -1 when there is none.
int readNumber(QStringView t, qsizetype& pos, int maxDigits) {
  int value = 0, digits = 0;
  // isDigit also accepts digits of other scripts; the 0x80 bound keeps only ASCII ones, for which
  // subtracting '0' gives 0 to 9.
  while (pos < t.size() && digits < maxDigits && t[pos].isDigit() && t[pos].unicode() < 0x80) {
    value = value * 10 + (t[pos].unicode() - '0');
    ++pos;
    ++digits;
  }
  return digits ? value : -1;
}

// Parses "h:m" or "h:m:s" (one or two digits each, blanks at both ends aside, as the list's time
// order reads them) into hours and minutes.
bool parseTime(QStringView t, int& h, int& m) {
  while (!t.isEmpty() && t.front() == u' ') t = t.mid(1);
  while (!t.isEmpty() && t.back() == u' ') t.chop(1);
  qsizetype pos = 0;
  h = readNumber(t, pos, 2);
  if (h < 0 || pos >= t.size() || t[pos] != u':') return false;
  ++pos;
  m = readNumber(t, pos, 2);
  if (m < 0) return false;
  if (pos < t.size()) {
    if (t[pos] != u':') return false;
    ++pos;
    const int s = readNumber(t, pos, 2);
    // Seconds are checked and then dropped, so "9:5:59" gives 09:05 but "9:5:60" is no time.
    if (s < 0 || s > 59) return false;
  }
  // Leftover characters refuse the text: in "12:30:455" the seconds take 45 and a 5 remains.
  return pos == t.size() && h <= 23 && m <= 59;
}

QString twoDigits(int v) {
  return QString(QChar(u'0' + v / 10)) + QChar(u'0' + v % 10);
}

}  // namespace

std::optional<QDate> ParseDayFirstDate(QStringView text) { return store::ReadStoredDate(text); }

QString FechaCell(const QString& stored) { return store::StoredDateCell(stored); }

QString HoraCell(const QString& stored) {
  int h, m;
  if (!parseTime(stored, h, m)) return stored;
  return twoDigits(h) + u':' + twoDigits(m);
}

long long LeadingNumber(QStringView text) {
  qsizetype pos = 0;
  while (pos < text.size() && text[pos] == u' ') ++pos;
  long long value = 0;
  // The bound is tested before multiplying: a value below 2^58 times ten plus nine still fits in
  // 64 bits. A longer run of digits just stops being read.
  while (pos < text.size() && text[pos].unicode() >= '0' && text[pos].unicode() <= '9' && value < (1LL << 58)) {
    value = value * 10 + (text[pos].unicode() - '0');
    ++pos;
  }
  return value;
}

QString TrimBlanks(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  if (b == 0 && e == text.size()) return text;
  return text.mid(b, e - b);
}

bool IsBlank(QStringView text) {
  for (QChar c : text)
    if (c != u' ') return false;
  return true;
}

}  // namespace search_export
