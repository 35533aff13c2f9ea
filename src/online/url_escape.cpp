/*
 * Percent-escapes text in two passes. UrlEscapeTable swaps the reserved signs for fixed escapes;
 * EncodeQueryValue then walks that result and writes what is still outside the unreserved set as
 * UTF-8 byte escapes. The second pass lets "%" through, because after the first one each "%"
 * begins an escape.
 */
#include "online/url_escape.h"

#include <array>

namespace online {

QString UrlEscapeTable(const QString& text) {
  static const std::array<std::pair<char16_t, const char*>, 19> kTable{{
      {u'%', "%25"}, {u'!', "%21"}, {u'*', "%2A"}, {u'\'', "%27"}, {u'(', "%28"}, {u')', "%29"},
      {u';', "%3B"}, {u':', "%3A"}, {u'@', "%40"}, {u'&', "%26"}, {u'=', "%3D"}, {u'+', "%2B"},
      {u'$', "%24"}, {u',', "%2C"}, {u'/', "%2F"}, {u'?', "%3F"}, {u'#', "%23"}, {u'[', "%5B"},
      {u']', "%5D"},
  }};
  QString out = text;
  for (const auto& [ch, replacement] : kTable) out.replace(QChar(ch), QLatin1String(replacement));
  return out;
}

QString EncodeQueryValue(const QString& text) {
  const QString escaped = UrlEscapeTable(text);
  QString out;
  out.reserve(escaped.size());
  static const char kHex[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    const QChar c = escaped.at(i);
    const char16_t u = c.unicode();
    const bool unreserved = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                            u == u'-' || u == u'.' || u == u'_' || u == u'~' || u == u'%';
    if (unreserved) {
      out += c;
      continue;
    }
    // One code point (a surrogate pair included) as its UTF-8 bytes.
    qsizetype len = (c.isHighSurrogate() && i + 1 < escaped.size()) ? 2 : 1;
    const QByteArray bytes = escaped.mid(i, len).toUtf8();
    // The loop's own ++i adds the last step, so a surrogate pair moves i by two in all.
    i += len - 1;
    for (unsigned char b : bytes) {
      // High half of the byte first: "é" is the bytes C3 A9 and comes out as "%C3%A9".
      out += QLatin1Char('%');
      out += QLatin1Char(kHex[b >> 4]);
      out += QLatin1Char(kHex[b & 15]);
    }
  }
  return out;
}

}  // namespace online
