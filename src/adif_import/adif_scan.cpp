#include "adif_import/adif_scan.h"

namespace adif_import::scan {

bool spacedNameFits(const char16_t* d, qsizetype n, const Specifier& s, int spacedDepth) {
  constexpr qsizetype kLongest = 1 << 16;  // longer values under such names are not looked for
  const qint64 len = parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart));
  if (len < 0 || len > kLongest) return false;
  const auto followed = [&](qsizetype e) {
    while (e < n && isSpace(d[e])) ++e;
    Specifier next;
    return e >= n || (d[e] == u'<' && readSpecifier(d, n, e, &next, spacedDepth));
  };
  if (len == 0) return followed(s.valueStart);
  qint64 chars = 0, bytes = 0;
  for (qsizetype i = s.valueStart; i < n && (chars < len || bytes < len);) {
    const char16_t c = d[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] <= 0xDFFF;
    i += pair ? 2 : 1;
    bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if ((++chars == len || bytes == len) && followed(i)) return true;
  }
  return false;
}

}  // namespace adif_import::scan
