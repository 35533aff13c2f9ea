/*
 * Collects the leading number's characters in a plain buffer, then converts it in one
 * locale-independent call.
 */
#include "store/numeric_text.h"

#include <charconv>
#include <string>

namespace store {
namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
}  // namespace

double Val(const QString& text) {
  std::string number;
  bool sawSign = false, sawPoint = false, sawDigit = false;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (isBlank(c)) continue;
    if ((c == u'-' || c == u'+') && !sawSign && !sawPoint && !sawDigit) {
      sawSign = true;
      if (c == u'-') number += '-';
    } else if (c >= u'0' && c <= u'9') {
      sawDigit = true;
      number += char(c);
    } else if (c == u'.' && !sawPoint) {
      sawPoint = true;
      number += '.';
    } else {
      // An exponent letter or second point ends the number too: "1e5" gives 1, "1.2.3" gives 1.2.
      break;
    }
  }
  // Past this check the buffer is never empty, so its first character can be read.
  if (!sawDigit) return 0.0;
  double value = 0.0;
  const char* first = number.data();
  if (*first == '-') ++first;
  // A number out of range leaves value at 0.
  std::from_chars(first, number.data() + number.size(), value);
  return number[0] == '-' ? -value : value;
}

}  // namespace store
