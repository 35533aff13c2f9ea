#include "store/stored_date.h"

#include <array>

namespace store {
namespace {

// One form of a date: its shape ('d' a digit, '/' a separator) and where each part stands
// (0-based start, length).
struct Form {
  const char* shape;
  int year, yearLen, month, monthLen, day, dayLen;
};

constexpr std::array<Form, 8> kForms = {{
    {"dd/dd/dddd", 6, 4, 3, 2, 0, 2},
    {"d/dd/dddd", 5, 4, 2, 2, 0, 1},
    {"dd/d/dddd", 5, 4, 3, 1, 0, 2},
    {"d/d/dddd", 4, 4, 2, 1, 0, 1},
    {"dddd/dd/dd", 0, 4, 5, 2, 8, 2},
    {"dddd/d/dd", 0, 4, 5, 1, 7, 2},
    {"dddd/dd/d", 0, 4, 5, 2, 8, 1},
    {"dddd/d/d", 0, 4, 5, 1, 7, 1},
}};

const QString kNoDate = QStringLiteral("00000000");

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isSeparator(QChar c) { return c == u'/' || c == u'-' || c == u'.' || c == u' '; }

// The text without blanks at both ends (as SQL's trim()).
QStringView trimBlanks(QStringView t) {
  qsizetype b = 0, e = t.size();
  while (b < e && t[b] == u' ') ++b;
  while (e > b && t[e - 1] == u' ') --e;
  return t.mid(b, e - b);
}

const Form* formOf(QStringView t) {
  for (const Form& f : kForms) {
    const qsizetype n = qsizetype(std::char_traits<char>::length(f.shape));
    if (t.size() != n) continue;
    bool fits = true;
    for (qsizetype i = 0; i < n && fits; ++i) fits = f.shape[i] == 'd' ? isDigit(t[i]) : isSeparator(t[i]);
    if (fits) return &f;
  }
  return nullptr;
}

// A part padded with zeros to `width` digits.
QString part(QStringView t, int at, int len, int width) {
  QString s(width - len, u'0');
  s += t.mid(at, len);
  return s;
}

// SQL: the text of `value` from the 1-based place `at`, `len` characters, padded to two digits.
QString sqlPart(const QString& value, int at, int len, int width) {
  QString s = QStringLiteral("substr(%1,%2,%3)").arg(value).arg(at + 1).arg(len);
  return len < width ? QStringLiteral("'0'||") + s : s;
}

// SQL: the parts (a four-digit year, two-digit month and day) make a real calendar day, by the
// same rule as QDate: no year 0, months 1 to 12, February 29 in leap years of the Gregorian rule.
QString sqlRealDay(const QString& year, const QString& month, const QString& day) {
  const QString y = QLatin1Char('(') + year + QLatin1Char(')'), m = QLatin1Char('(') + month + QLatin1Char(')'),
                d = QLatin1Char('(') + day + QLatin1Char(')');
  const QString leap = QLatin1Char('(') + y + QStringLiteral("%4=0 AND (") + y + QStringLiteral("%100<>0 OR ") + y +
                       QStringLiteral("%400=0))");
  return QStringLiteral("%1<>'0000' AND %2 BETWEEN '01' AND '12' AND %3>='01' AND %3<=substr('31'||CASE WHEN %4 "
                        "THEN '29' ELSE '28' END||'31303130313130313031',2*%2-1,2)")
      .arg(y, m, d, leap);
}

QString sqlShape(const char* shape) {
  QString g;
  for (const char* c = shape; *c; ++c) g += *c == 'd' ? QStringLiteral("[0-9]") : QStringLiteral("/");
  return g;
}

}  // namespace

QString StoredDateKey(QStringView text) {
  const QStringView t = trimBlanks(text);
  const Form* f = formOf(t);
  if (!f || !ReadStoredDate(t)) return kNoDate;
  return part(t, f->year, f->yearLen, 4) + part(t, f->month, f->monthLen, 2) + part(t, f->day, f->dayLen, 2);
}

std::optional<QDate> ReadStoredDate(QStringView text) {
  const QStringView t = trimBlanks(text);
  const Form* f = formOf(t);
  if (!f) return std::nullopt;
  const QDate d(t.mid(f->year, f->yearLen).toInt(), t.mid(f->month, f->monthLen).toInt(),
                t.mid(f->day, f->dayLen).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

QString StoredDateKeySql(const QString& column) {
  const QString c = QLatin1Char('[') + column + QLatin1Char(']');
  const QString n = QStringLiteral("replace(replace(replace(trim(") + c + QStringLiteral("),'-','/'),'.','/'),' ','/')");
  // One branch per form: its shape, then a real day of its parts; a shape whose parts make no day
  // falls through to no date.
  const auto branch = [](const QString& v, const Form& f) {
    const QString y = sqlPart(v, f.year, f.yearLen, 4), m = sqlPart(v, f.month, f.monthLen, 2),
                  d = sqlPart(v, f.day, f.dayLen, 2);
    return QStringLiteral(" WHEN ") + v + QStringLiteral(" GLOB '") + sqlShape(f.shape) + QStringLiteral("' AND ") +
           sqlRealDay(y, m, d) + QStringLiteral(" THEN ") + y + QStringLiteral("||") + m + QStringLiteral("||") + d;
  };
  // GLOB and substr() stop at a NUL the text holds, while the text read back holds all of it:
  // such a text is no date, as the reading above has it.
  QString sql = QStringLiteral("(CASE WHEN instr(") + c + QStringLiteral(",char(0)) THEN '") + kNoDate +
                QStringLiteral("'");
  // The stored form "dd/mm/yyyy" is cut into place at once, without the replacing: building the
  // index over a large log stays quick.
  sql += branch(c, kForms[0]);
  for (const Form& f : kForms) sql += branch(n, f);
  return sql + QStringLiteral(" ELSE '") + kNoDate + QStringLiteral("' END)");
}

QString StoredDateCell(const QString& stored) {
  if (stored.isEmpty()) return stored;
  // The common case, already "dd/mm/yyyy", needs no new text (" 5/01/2024" has the same length).
  if (stored.size() == 10 && isDigit(stored[0]) && stored[2] == u'/' && stored[5] == u'/' && ReadStoredDate(stored))
    return stored;
  if (auto d = ReadStoredDate(stored)) return d->toString(QStringLiteral("dd/MM/yyyy"));
  QString out = stored;
  out.replace(u'-', u'/');
  out.replace(u' ', u'/');
  return out;
}

}  // namespace store
