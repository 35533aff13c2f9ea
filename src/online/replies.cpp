/*
 * Turns the raw text of service replies into what the callers act on: visible page text, upload
 * flags, login errors and station records ready for display. Values are found by plain text
 * search, not by an XML parser, so a tag with attributes is not matched and the first occurrence
 * counts. A record value is cut out by ExtractTag, decoded by DecodeXmlEntities and shortened by
 * Shown. The functions keep no state between calls.
 */
#include "online/replies.h"

#include <algorithm>
#include <utility>

#include "online/html_text.h"
#include "store/text_cut.h"

namespace online {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The words hold letters such as "ñ", so they are read as UTF-8; upper and lower case must match.
bool contains(const QString& text, const char* word) { return text.contains(QString::fromUtf8(word), Qt::CaseSensitive); }
}  // namespace

QString VisibleText(const QString& page) {
  // The HTML marks are looked for in the first 2048 characters. A reply without them there, such
  // as plain text or XML, is returned unchanged and untrimmed.
  const QString head = page.left(2048);
  if (!head.contains(QLatin1String("<html"), Qt::CaseInsensitive) &&
      !head.contains(QLatin1String("<body"), Qt::CaseInsensitive) &&
      !head.contains(QLatin1String("<!doctype html"), Qt::CaseInsensitive))
    return page;
  return HtmlToVisibleText(page).trimmed();
}

UploadReplyVerdict ClassifyUploadReply(const QString& reply, int httpStatus) {
  UploadReplyVerdict v;
  // A server error page says nothing about the QSO, so the word tests are skipped and "stop" stays
  // unset.
  if (IsServerErrorPage(httpStatus, HoldsServiceWords(reply))) {
    v.red = v.serverError = true;
    return v;
  }
  // The flags add up, as one reply may match several words. A wrong password or an unknown account
  // also sets "stop"; a duplicate is red but does not stop.
  if (contains(reply, "Error de Contraseña!")) v.red = v.stop = true;
  if (contains(reply, "NO existe en LdA!")) v.red = v.stop = true;
  if (contains(reply, "Error:")) v.red = true;
  if (contains(reply, "duplicado!")) v.red = true;
  if (contains(reply, "Call ni Alias")) v.red = true;
  v.ldaDuplicate = contains(reply, "duplicado!");
  v.ldaLoaded = contains(reply, "OK!");
  v.eqslDuplicate = contains(reply, "Duplicate");
  v.eqslLoaded = contains(reply, "Result: 1");
  return v;
}

bool HoldsServiceWords(const QString& reply) {
  // "Result:" stands without a number, so "Result: 0" counts as a service's answer too. "Error:"
  // is not in the list, so a page holding just that word does not pass as one.
  static const char* const kWords[] = {"Error de Contraseña!", "NO existe en LdA!", "duplicado!", "Call ni Alias",
                                       "OK!", "Duplicate", "Result:", "Guardado"};
  for (const char* w : kWords)
    if (contains(reply, w)) return true;
  return false;
}

// One mark is enough, so a reply without the XML declaration is still recognised by a closing tag.
bool HoldsLookupXml(const QString& reply) {
  for (const char* w : {"<?xml", "</call>", "</Key>", "</Error>"})
    if (contains(reply, w)) return true;
  return false;
}

QString ServerErrorText(const QString& service, int httpStatus) {
  return service + QString::fromUtf8(" respondió con un error (estado %1)").arg(httpStatus);
}

QString Shown(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;
  // One place is kept for the ellipsis: with a limit of 10, a text of 12 is cut to 9 at most, and
  // the result stays within the limit.
  return store::LeftWhole(text, limit - 1).toString() + QChar(0x2026);
}

namespace {
bool IsDecimalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int HexDigitValue(QChar c) {
  if (IsDecimalDigit(c)) return c.unicode() - '0';
  if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
  if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
  // Callers take a negative value as the end of the digits.
  return -1;
}

// Only characters XML allows: no NUL or other C0 controls but tab and line ends, no surrogates.
bool IsXmlChar(uint code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The reference starting at the "&" at `amp`: its character and the position after its ";".
// Each scan stops at the first character that cannot continue the reference, and none of those
// characters is an "&", so no character is scanned from two starts: the decoding stays linear.
std::optional<std::pair<char32_t, qsizetype>> ReadReference(const QString& text, qsizetype amp) {
  const qsizetype n = text.size();
  qsizetype i = amp + 1;
  if (i < n && text.at(i) == QLatin1Char('#')) {
    ++i;
    const bool hex = i < n && text.at(i) == QLatin1Char('x');  // "&#X" is not a reference
    if (hex) ++i;
    const qsizetype digits = i;
    uint code = 0;
    for (; i < n; ++i) {
      const int d = hex ? HexDigitValue(text.at(i)) : (IsDecimalDigit(text.at(i)) ? text.at(i).unicode() - '0' : -1);
      if (d < 0) break;
      // "&#x41;" gives 4, then 4*16+1 = 65, "A". The cap also keeps a long row of digits from
      // wrapping round to a valid code: 0x110000*16+15 still fits in 32 bits.
      code = std::min<uint>(code * (hex ? 16 : 10) + uint(d), 0x110000);  // past the last code point stays past it
    }
    // No digits, no ";" or a character outside XML's range: the reference is refused and its text
    // stays as it was.
    if (i == digits || i >= n || text.at(i) != QLatin1Char(';') || !IsXmlChar(code)) return std::nullopt;
    return std::pair{char32_t(code), i + 1};
  }
  static const std::pair<QLatin1String, char16_t> kNamed[] = {{QLatin1String("amp"), u'&'},
                                                               {QLatin1String("lt"), u'<'},
                                                               {QLatin1String("gt"), u'>'},
                                                               {QLatin1String("quot"), u'"'},
                                                               {QLatin1String("apos"), u'\''}};
  // The scan stops after four letters, the length of the longest names. "&quote;" therefore stops
  // at "e", which is not ";", and is refused. Capitals end the scan too, so "&AMP;" is left alone.
  const qsizetype nameStart = i;
  while (i < n && i - nameStart < 4 && text.at(i) >= QLatin1Char('a') && text.at(i) <= QLatin1Char('z')) ++i;
  if (i >= n || text.at(i) != QLatin1Char(';')) return std::nullopt;
  const QStringView name = QStringView(text).mid(nameStart, i - nameStart);
  for (const auto& [entity, ch] : kNamed)
    if (name == entity) return std::pair{char32_t(ch), i + 1};
  return std::nullopt;
}
}  // namespace

// Decodes in a single pass and does not look at its own output again: "&amp;lt;" becomes "&lt;"
// and not "<".
QString DecodeXmlEntities(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  QString out;
  out.reserve(text.size());
  qsizetype copied = 0;  // text before this position is in `out` already
  for (qsizetype amp = text.indexOf(QLatin1Char('&')); amp >= 0; amp = text.indexOf(QLatin1Char('&'), amp + 1)) {
    const auto ref = ReadReference(text, amp);
    // "copied" is not moved, so the refused "&" goes out with the next stretch of plain text.
    if (!ref) continue;
    out += QStringView(text).mid(copied, amp - copied);
    // A code above 0xFFFF needs two QChars, which fromUcs4 produces.
    out += QString::fromUcs4(&ref->first, 1);
    copied = ref->second;
    // The loop adds one, so the search resumes right after the ";". In "a&amp;b" the "&" is at 1
    // and the reference ends before 6, so the next search starts at 6.
    amp = ref->second - 1;
  }
  out += QStringView(text).mid(copied);
  return out;
}

// Gives no value for a missing tag but an empty string for an empty element; callers tell the two
// apart.
std::optional<QString> ExtractTag(const QString& text, const QString& tag) {
  const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
  const QString close = QLatin1String("</") + tag + QLatin1Char('>');
  const qsizetype end = text.indexOf(close);
  if (end < 0) return std::nullopt;
  const qsizetype start = text.indexOf(open);
  // Also refuses an opening tag that comes after the first closing one, which would make the
  // length below negative.
  if (start < 0 || start + open.size() > end) return std::nullopt;
  // For "<call>XY1ZZ</call>" the value starts at 6 and the closing tag at 11, so 11 - 0 - 6 = 5
  // characters are taken.
  return DecodeXmlEntities(text.mid(start + open.size(), end - start - open.size()));
}

std::optional<QString> LoginError(const QString& reply) {
  const auto error = ExtractTag(reply, QStringLiteral("Error"));
  // An empty "Error" element counts as no error.
  if (!error || error->isEmpty()) return std::nullopt;
  return error;
}

namespace {
// A record's value as the panel shows it.
std::optional<QString> ShownTag(const QString& reply, const char* name) {
  auto v = ExtractTag(reply, QLatin1String(name));
  if (v) *v = Shown(*v, kShownValueChars);
  return v;
}
}  // namespace

QString QrzRecordText(const QString& reply) {
  auto tag = [&](const char* name) { return ShownTag(reply, name); };
  auto piece = [&](const char* name, const QString& label) {
    const auto v = tag(name);
    // A missing tag adds no line, while a tag that is present but empty still adds its label.
    return v ? label + *v + kCrLf : QString();
  };
  const auto call = tag("call");
  // The empty result is the signal for "not found" that ShowQrzRecord tests, so it must not be
  // returned for a record.
  if (!call) return {};
  QString text = call->toUpper() + kCrLf;
  if (const auto count = tag("Count")) text += count->toUpper() + kCrLf;
  if (const auto aliases = tag("aliases")) text += QStringLiteral("Alias: ") + aliases->toUpper() + kCrLf;
  QString name = tag("fname").value_or(QString());
  if (const auto last = tag("name")) name += QLatin1Char(' ') + *last + kCrLf;
  text += name;
  text += piece("addr1", {});
  text += piece("addr2", {});
  text += piece("state", QStringLiteral("Estado: "));
  text += piece("country", {});
  text += piece("zip", QStringLiteral("ZIP: "));
  text += piece("grid", QStringLiteral("Grid Locator: "));
  text += piece("email", QStringLiteral("email: "));
  text += piece("url", QStringLiteral("web: "));
  text += piece("eqsl", QStringLiteral("eQSL: "));
  text += piece("image", QStringLiteral("Imagen: "));
  return text;
}

LdaRecord LdaRecordFromReply(const QString& reply, const QString& callsign) {
  auto tag = [&](const char* name) { return ShownTag(reply, name); };
  LdaRecord r;
  const auto call = tag("call");
  // XML without a "call" element means the station is unknown. A reply that is not marked as XML
  // goes on, and whatever tags it has are shown.
  if (!call && reply.contains(QLatin1String("<?xml"))) {
    r.text = callsign + QStringLiteral(" No está en Lda!");
    return r;
  }
  if (call) r.text += call->toUpper() + kCrLf;
  if (const auto aliases = tag("aliases")) r.text += QStringLiteral("Alias: ") + aliases->toUpper() + kCrLf;
  // The copy value keeps the line break because it is also the panel's line; the panel strips it
  // before copying. Like the shown text, it is cut to kShownValueChars.
  if (const auto name = tag("name")) r.nameCopy = *name + kCrLf;
  r.text += r.nameCopy;
  if (const auto a = tag("addr1")) r.text += *a + kCrLf;
  if (const auto a = tag("addr2")) r.text += *a + kCrLf;
  if (const auto grid = tag("grid")) {
    // Stored without a line break, since the grid button passes it on unchanged.
    r.gridCopy = *grid;
    r.text += QStringLiteral("Grid Locator: ") + *grid + kCrLf;
  }
  if (const auto email = tag("email")) r.emailCopy = *email + kCrLf;
  r.text += r.emailCopy;
  if (const auto last = tag("ultimo")) r.text += QStringLiteral("último QSO: ") + *last;
  return r;
}

}  // namespace online
