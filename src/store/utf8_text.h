#pragma once
// A stored text decoded from its UTF-8 bytes exactly: QString::fromUtf8 drops a leading
// byte-order mark, which would make the text read differ from the text that SQL orders and
// compares.
#include <QString>
#include <QStringDecoder>
#include <cstring>

namespace store {

inline QString StoredUtf8(const char* bytes, qsizetype size) {
  if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
    QStringDecoder keepingMark(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return keepingMark(QByteArrayView(bytes, size));
  }
  return QString::fromUtf8(bytes, size);
}

}  // namespace store
