#pragma once
// Cutting stored and shown texts to a length without splitting a character.

#include <QString>
#include <QStringView>

namespace store {

// The first n UTF-16 units of a text, one fewer where the cut would fall inside a surrogate pair
// (a character outside the BMP): half of one is no character and is stored as a replacement mark.
inline QStringView LeftWhole(QStringView text, qsizetype n) {
  if (text.size() <= n) return text;
  if (n <= 0) return text.first(0);
  return text.first(text[n - 1].isHighSurrogate() ? n - 1 : n);
}

inline void TruncateWhole(QString& text, qsizetype n) { text.truncate(LeftWhole(text, n).size()); }

}  // namespace store
