#include "adif_import/adif_lone_note.h"

#include <QChar>
#include <QStringView>

namespace adif_import {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool allDigits(QStringView v) {
  for (QChar c : v)
    if (!isDigit(c)) return false;
  return !v.isEmpty();
}

bool wellFormed(QStringView v, ValueKind kind) {
  v = v.trimmed();
  switch (kind) {
    case ValueKind::Free: return false;
    case ValueKind::Date: return v.size() == 8 && allDigits(v);
    case ValueKind::Time: return (v.size() == 4 || v.size() == 6) && allDigits(v);
    case ValueKind::Call: {
      bool digit = false, letter = false;
      for (QChar c : v) {
        if (isDigit(c)) digit = true;
        else if (isAsciiLetter(c)) letter = true;
        else if (c != u'/') return false;
      }
      return digit && letter && v.size() >= 3;
    }
    case ValueKind::Band: {
      // "20m", "70cm", "1.25m", "2190M"
      qsizetype i = 0;
      while (i < v.size() && (isDigit(v[i]) || v[i] == u'.')) ++i;
      const QStringView unit = v.sliced(i);
      return i > 0 && (unit.compare(u"m", Qt::CaseInsensitive) == 0 || unit.compare(u"cm", Qt::CaseInsensitive) == 0 ||
                       unit.compare(u"mm", Qt::CaseInsensitive) == 0);
    }
    case ValueKind::Number: {
      qsizetype i = !v.isEmpty() && v[0] == u'-' ? 1 : 0;
      int dots = 0, digits = 0;
      for (; i < v.size(); ++i) {
        if (isDigit(v[i])) ++digits;
        else if (v[i] == u'.' && ++dots == 1) continue;
        else return false;
      }
      return digits > 0;
    }
    case ValueKind::Mode: {
      for (QChar c : v)
        if (!isDigit(c) && !isAsciiLetter(c) && c != u'-') return false;
      return !v.isEmpty();
    }
  }
  return false;
}

bool isSeparator(QChar c) { return c == u';' || c == u',' || c == u'|'; }

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// What the walks over a note and its value skip (scan::skipWhile); QStringView::trimmed drops what
// QChar::isSpace holds.
bool isTrimmed(char16_t c) { return QChar::isSpace(c); }
bool isSeparatorOrBlank(char16_t c) { return isSeparator(c) || scan::isSpace(c); }
bool isLineText(char16_t c) { return !isLineEnd(c); }

// Text from the line after a value of one line up to a line end or a blank before the next marker
// ("1AY\nThis is a random comment\n<NAME:...", "N0P\nField comment #2 <NAME:..."). A value of several
// lines is left out: a count that fell short by its line ends (CR LF counted once) may leave the
// rest of its last line on a line of its own.
bool onLinesOfItsOwn(const char16_t* d, qsizetype start, qsizetype end, QStringView rest) {
  if (scan::skipWhile(d, end, start, isLineText) < end) return false;
  return !rest.isEmpty() && scan::isSpace(rest.back().unicode());
}

}  // namespace

ValueKind KindOfName(const char16_t* d, const scan::Specifier& s) {
  using scan::nameIs;
  if (nameIs(d, s, u"CALL") || nameIs(d, s, u"STATION_CALLSIGN") || nameIs(d, s, u"OPERATOR")) return ValueKind::Call;
  if (nameIs(d, s, u"QSO_DATE")) return ValueKind::Date;
  if (nameIs(d, s, u"TIME_ON")) return ValueKind::Time;
  if (nameIs(d, s, u"BAND")) return ValueKind::Band;
  if (nameIs(d, s, u"FREQ")) return ValueKind::Number;
  if (nameIs(d, s, u"MODE")) return ValueKind::Mode;
  return ValueKind::Free;
}

bool IsLoneNote(const char16_t* d, qsizetype n, qsizetype start, qsizetype end, ValueKind kind, bool ownLines) {
  if (end >= n) return false;
  const qsizetype next = scan::nextMarker(d, n, end);
  const QStringView rest(d + end, next - end);
  // rest.trimmed(), by skips: many values may end in one long text before the same marker.
  const qsizetype noteStart = scan::skipWhile(d, next, end, isTrimmed);
  if (noteStart >= next) return false;
  const qsizetype noteEnd = scan::skipBackWhile(d, noteStart, next, isTrimmed);
  const QStringView note(d + noteStart, noteEnd - noteStart);
  // On the value's line: text on the next line may be the rest of a value whose count fell short
  // by its line end. After a blank, a mark that no word of a value begins with.
  const bool sameLine = !isLineEnd(rest.front());
  if ((rest.front() == u' ' || rest.front() == u'\t') && !note.front().isLetterOrNumber()) return true;
  if (ownLines && !sameLine && next < n && onLinesOfItsOwn(d, start, end, rest)) return true;
  const bool separators = sameLine && scan::skipBackWhile(d, noteStart, noteEnd, isSeparatorOrBlank) == noteStart;
  if (separators) return true;
  // A call, date, time, band, number or mode that the text would make ill formed (both given
  // without the blanks at their end, which wellFormed drops).
  const QStringView value(d + start, scan::skipBackWhile(d, start, end, isTrimmed) - start);
  return wellFormed(value, kind) && !wellFormed(QStringView(d + start, noteEnd - start), kind);
}

}  // namespace adif_import
