/*
 * Converts between bytes and text, and reads and writes whole files on top of that. ReadTextLines
 * takes the bytes, decodes them as Windows-1252 and splits them; WriteTextLines encodes, adds the
 * line ends and passes the result to WriteFileAtomically. The UTF-8 check serves only
 * DecodeUtf8OrCp1252, so ReadTextLines never guesses an encoding.
 */
#include "platform/text_file.h"

#include "platform/huge_pages.h"

#include <QFile>
#include <cstring>

namespace platform {
namespace {
// Unicode of bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

int Cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  // The index in the table gives the byte: U+201C stands at 19, so it becomes 0x80 + 19 = 0x93.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

QString DecodeCp1252(const QByteArray& bytes) {
  // One byte gives exactly one UTF-16 unit, so the sizes match; the buffer starts uninitialized
  // and the loop must fill every position.
  QString out(bytes.size(), Qt::Uninitialized);
  PrepareForWriting(out.data(), out.size() * qsizetype(sizeof(QChar)));
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return out;
}

QByteArray EncodeCp1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const int b = Cp1252Byte(c.unicode());
    out.append(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool IsCp1252Encodable(const QString& text) {
  for (QChar c : text)
    if (Cp1252Byte(c.unicode()) < 0) return false;
  return true;
}

bool IsValidUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    // Plain ASCII eight bytes at a time: most files are nearly all of it.
    while (i + 8 <= n) {
      uint64_t block;
      std::memcpy(&block, p + i, 8);
      // The mask tests the top bit of all eight bytes at once; a block with any non-ASCII byte is
      // left to the byte-by-byte code below.
      if (block & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = p[i];
    if (c < 0x80) { ++i; continue; }
    int len;
    uint32_t cp;
    // The lead byte gives the length and the first bits: C3 A9 has len 2 and cp 3, then (3 << 6) |
    // 0x29 = 0xE9. A stray continuation byte matches no pattern and is refused.
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return false;
    // A sequence cut off by the end of the data is invalid; checking first also keeps the loop
    // below inside the buffer.
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Refuses code points written longer than needed (C0 80 would give 0), those above U+10FFFF,
    // and surrogates.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

namespace {
bool IsAscii(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t block;
    std::memcpy(&block, p + i, 8);
    if (block & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (p[i] >= 0x80) return false;
  return true;
}
}  // namespace

QString DecodeUtf8OrCp1252(const QByteArray& bytes) {
  // Plain ASCII reads the same either way, and its own conversion is many times quicker: a long
  // service reply is decoded on the window's thread.
  if (IsAscii(bytes)) return QString::fromLatin1(bytes);
  if (IsValidUtf8(bytes)) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
  }
  return DecodeCp1252(bytes);
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      // Skips the LF of a CR LF pair, or "a\r\nb" would give an empty line between "a" and "b".
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }
  // Only text after the last line end is added here: "a\n" gives one line, "a\n\n" gives "a" and
  // an empty one, and empty text gives no lines.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

std::optional<QByteArray> ReadFileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

std::optional<QStringList> ReadTextLines(const QString& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return SplitLines(DecodeCp1252(*bytes));
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error, Durability durability) {
  AtomicFile f(path, durability);
  // The steps stop at the first failure, so a short write is never committed.
  if (f.open() && f.write(bytes) == bytes.size() && f.commit()) return true;
  if (error) *error = f.reason();
  return false;
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error, Durability durability) {
  // The whole content is built in memory first, to go out in a single write; an empty list writes
  // an empty file.
  QByteArray out;
  for (const QString& l : lines) {
    out += EncodeCp1252(l);
    out += "\r\n";
  }
  return WriteFileAtomically(path, out, error, durability);
}

}  // namespace platform
