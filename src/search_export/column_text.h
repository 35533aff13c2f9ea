#pragma once
// Reading a result column's text straight from SQLite's UTF-8 bytes (ASCII taken without decoding).
#include <sqlite3.h>

#include <QString>

#include "store/utf8_text.h"

namespace search_export {

inline void AppendColumnText(QString& out, sqlite3_stmt* st, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  const int n = sqlite3_column_bytes(st, col);
  if (!p || n == 0) return;
  bool ascii = true;
  for (int i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
  if (ascii) out.append(QLatin1StringView(p, n));
  else out.append(store::StoredUtf8(p, n));
}

}  // namespace search_export
