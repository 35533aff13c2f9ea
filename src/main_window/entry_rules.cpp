/*
 * Checks and completes the text of the QSO entry fields without touching any control. The mode
 * decides the report length through IsRstMode, which both report checks use. The completing
 * functions return what they cannot interpret for a later check to refuse, and the message
 * functions word that refusal. An empty result from ValidateQsoEntry or CallsignWarning means
 * there is nothing to object to.
 */
#include "main_window/entry_rules.h"

#include "store/date_time_rules.h"

#include <QRegularExpression>

namespace main_window {
namespace {

// Accepts capitals only, so lower-case input has to pass through upperAscii first.
bool isAsciiLetter(QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A report character counts as the digit it is, anything else as 0.
int charNumber(QChar c) { return isDigit(c) ? c.unicode() - u'0' : 0; }

// Only the ASCII letters are upper-cased: accented letters are refused by the filters anyway,
// and upper-casing them could turn them into something else.
QChar upperAscii(QChar c) {
  if (c.unicode() >= u'a' && c.unicode() <= u'z') return QChar(c.unicode() - 32);
  return c;
}

}  // namespace

bool IsRstMode(const QString& mode) {
  return mode == QLatin1String("CW") || mode == QLatin1String("Sat CW");
}

QString DefaultReportForMode(const QString& mode) {
  return IsRstMode(mode) ? QStringLiteral("599") : QStringLiteral("59");
}

int IsReportInvalid(const QString& report, const QString& mode) {
  const bool rst = IsRstMode(mode);
  // The length is settled first, so the indexing below is valid even for an empty report.
  if (report.size() != (rst ? 3 : 2)) return 1;
  if (!rst) {
    const int r = charNumber(report[0]);
    if (r < 1 || r > 5) return 1;
  } else {
    // In RST modes the middle character is tested here and the first is not: "699" passes this
    // check but fails the one in ValidateQsoEntry, which wants a first character of 1 to 5.
    const int s = charNumber(report[1]);
    if (s < 1 || s > 9) return 1;
  }
  return charNumber(report.back()) < 1 ? 1 : 0;
}

namespace {
// Looks at the first and last characters only, so the middle of a three-character report is not
// examined.
bool failsEntryReportCheck(const QString& report, const QString& mode) {
  if (report.size() != (IsRstMode(mode) ? 3 : 2)) return true;
  const int first = charNumber(report[0]);
  return first < 1 || first > 5 || charNumber(report.back()) < 1;
}
}  // namespace

QString ValidateQsoEntry(const QString& call, const QString& rsr, const QString& rse, const QString& mode) {
  if (call.isEmpty()) return kMsgNoCall;
  if (failsEntryReportCheck(rsr, mode)) return kMsgBadRsr;
  if (failsEntryReportCheck(rse, mode)) return kMsgBadRse;
  return {};
}

QString CallsignWarning(const QString& call) {
  if (call.isEmpty()) return {};
  bool letter = false, digit = false;
  for (QChar c : call) {
    const QChar u = upperAscii(c);
    letter = letter || isAsciiLetter(u);
    digit = digit || isDigit(u);
  }
  // One of each is enough, in any order: "EA1ABC" passes, while "EAABC" and "123" bring the
  // warning.
  if (letter && digit) return {};
  return call + QStringLiteral(" NO Parece ser una Señal distintiva Válida!");
}

QString CompleteTypedDate(const QString& text) {
  // The year is filled in before the dashes are replaced, so FillMissingYear sees the separators
  // as typed. An empty date stays empty.
  QString t = text.isEmpty() ? text : store::FillMissingYear(text);
  t.replace(u'-', u'/');
  return t;
}

QString BadDateMessage(const QString& text) {
  return QStringLiteral("la Fecha ") + text + QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa");
}

QString CompleteTypedTime(const QString& text) {
  static const QRegularExpression hm(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
  static const QRegularExpression digits(QStringLiteral("^\\d{3,4}$"));
  QString h, m;
  if (auto mt = hm.match(text); mt.hasMatch()) {
    h = mt.captured(1);
    m = mt.captured(2);
  } else if (digits.match(text).hasMatch()) {
    // The last two digits are the minutes, so three digits leave a single hour digit.
    h = text.left(text.size() - 2);
    m = text.right(2);
  } else {
    return text;
  }
  // Out-of-range values go back exactly as typed: "1275" splits into 12 and 75 and is returned as
  // "1275", not as "12:75".
  if (h.toInt() > 23 || m.toInt() > 59) return text;
  return h.rightJustified(2, u'0') + u':' + m.rightJustified(2, u'0');
}

QString BadTimeMessage(const QString& text) {
  return QStringLiteral("la Hora ") + text + QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm");
}

QString BadReportMessage(const QString& text) {
  return QStringLiteral("el Reporte ") + text + QStringLiteral(" no es válido!");
}

// Longer text is never cut: "7" becomes "007" and "7125" stays.
QString PadKhz(const QString& text) { return text.size() < 3 ? text.rightJustified(3, u'0') : text; }

}  // namespace main_window
