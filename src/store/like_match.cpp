#include "store/like_match.h"

#include <sqlite3.h>

#include <QList>

#include "store/utf8_text.h"

namespace store {
namespace {

bool isAscii(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

char32_t asciiFold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Code points to text, taken as they are (QString::fromUcs4 would drop a leading U+FEFF).
QString fromCodePoints(const char32_t* points, size_t n) {
  QString out;
  out.reserve(qsizetype(n));
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = points[i];
    if (QChar::requiresSurrogates(c)) {
      out += QChar(QChar::highSurrogate(c));
      out += QChar(QChar::lowSurrogate(c));
    } else {
      out += QChar(char16_t(c));
    }
  }
  return out;
}

std::u32string foldedCodePoints(QStringView text) {
  const QList<uint> ucs = FoldForMatch(text).toUcs4();
  return std::u32string(ucs.begin(), ucs.end());
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // The pattern is the same for every row of a statement: folded once, kept with the argument.
  auto* matcher = static_cast<LikeMatcher*>(sqlite3_get_auxdata(ctx, 0));
  if (!matcher) {
    std::optional<char32_t> escape;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
      const QString e = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
      const QList<uint> cp = e.toUcs4();
      if (cp.size() != 1) {
        sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        return;
      }
      escape = char32_t(cp[0]);
    }
    const QString pattern = StoredUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                       sqlite3_value_bytes(argv[0]));
    matcher = new LikeMatcher(pattern, escape);
    sqlite3_set_auxdata(ctx, 0, matcher, [](void* p) { delete static_cast<LikeMatcher*>(p); });
    // SQLite may drop the cache at once; ask again for the pointer it keeps (or our own copy).
    auto* kept = static_cast<LikeMatcher*>(sqlite3_get_auxdata(ctx, 0));
    if (!kept) {
      const LikeMatcher once(pattern, escape);
      const char* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
      sqlite3_result_int(ctx, once.matches(v, size_t(sqlite3_value_bytes(argv[1]))) ? 1 : 0);
      return;
    }
    matcher = kept;
  }
  const char* v = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  sqlite3_result_int(ctx, matcher->matches(v, size_t(sqlite3_value_bytes(argv[1]))) ? 1 : 0);
}

}  // namespace

QString FoldForMatch(QStringView text) {
  // Lower, then upper, then case-folded: "ẞ" -> "ß" -> "SS" -> "ss", so every spelling of a letter
  // whose capital has another length ends in the same text.
  return text.toString().toLower().toUpper().toCaseFolded();
}

LikeMatcher::LikeMatcher(QStringView likePattern, std::optional<char32_t> escape) {
  const QList<uint> raw = likePattern.toString().toUcs4();
  std::u32string literal;
  const auto flush = [&] {
    if (literal.empty()) return;
    tokens_ += foldedCodePoints(fromCodePoints(literal.data(), literal.size()));
    literal.clear();
  };
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const char32_t c = raw[i];
    if (escape && c == *escape && i + 1 < raw.size()) {
      literal += char32_t(raw[++i]);
    } else if (c == U'%') {
      flush();
      if (tokens_.empty() || tokens_.back() != kRun) tokens_ += kRun;
    } else if (c == U'_') {
      flush();
      tokens_ += kAny;
    } else {
      literal += c;
    }
  }
  flush();
}

// Greedy matching that remembers only the last run ('%') seen: on a mismatch the run takes one
// more code point and matching resumes after it. A '_' takes the whole folded form of one stored
// character, and only where one begins. Matching a part at its earliest place never ends it
// later, so the greedy choice stays right. At most value length × pattern length steps.
template <typename Text>
bool LikeMatcher::matchFolded(const Text& value, size_t n) const {
  const size_t m = tokens_.size();
  size_t p = 0, s = 0;
  size_t runAt = std::u32string::npos, runFrom = 0;
  while (s < n) {
    if (p < m && tokens_[p] == kRun) {
      runAt = p++;
      runFrom = s;
    } else if (p < m && tokens_[p] == kAny && value.startsCharacter(s)) {
      ++p;
      s = value.characterEnd(s);
    } else if (p < m && tokens_[p] == value[s]) {
      ++p;
      ++s;
    } else if (runAt != std::u32string::npos) {
      p = runAt + 1;
      s = ++runFrom;
    } else {
      return false;
    }
  }
  while (p < m && tokens_[p] == kRun) ++p;
  return p == m;
}

namespace {

// A value folded character by character: the folded code points, and where the folded form of
// each stored character begins ("ß" gives "ss": two code points, one character).
struct FoldedValue {
  std::u32string points;
  std::vector<bool> starts;  // one per code point, and true at the end
  char32_t operator[](size_t i) const { return points[i]; }
  bool startsCharacter(size_t i) const { return starts[i]; }
  size_t characterEnd(size_t i) const {
    do ++i;
    while (!starts[i]);
    return i;
  }
};

FoldedValue foldByCharacter(QStringView value) {
  FoldedValue out;
  const QList<uint> raw = value.toString().toUcs4();
  out.points.reserve(size_t(raw.size()));
  for (const uint c : raw) {
    if (c < 0x80) {
      out.points += asciiFold(c);
      out.starts.push_back(true);
      continue;
    }
    const char32_t one = c;
    std::u32string folded = foldedCodePoints(fromCodePoints(&one, 1));
    if (folded.empty()) folded = one;
    for (size_t i = 0; i < folded.size(); ++i) {
      out.points += folded[i];
      out.starts.push_back(i == 0);
    }
  }
  out.starts.push_back(true);
  return out;
}

}  // namespace

bool LikeMatcher::matches(QStringView value) const {
  const FoldedValue v = foldByCharacter(value);
  return matchFolded(v, v.points.size());
}

bool LikeMatcher::matches(const char* utf8, size_t bytes) const {
  if (isAscii(utf8, bytes)) {
    // The usual value: ASCII folds to its lower case, one code point a character, no copy needed.
    struct Ascii {
      const char* s;
      char32_t operator[](size_t i) const { return asciiFold(char32_t(static_cast<unsigned char>(s[i]))); }
      bool startsCharacter(size_t) const { return true; }
      size_t characterEnd(size_t i) const { return i + 1; }
    };
    return matchFolded(Ascii{utf8}, bytes);
  }
  return matches(StoredUtf8(utf8, qsizetype(bytes)));
}

const QString& AsciiReachedByFolding() {
  // Checked against every code point by the tests.
  static const QString chars = QStringLiteral("afhijkstwy");
  return chars;
}

std::vector<TextRange> LikeNarrowingRanges(QStringView likePattern) {
  QString prefix;
  for (qsizetype i = 0; i < likePattern.size(); ++i) {
    QChar c = likePattern[i];
    if (c == u'%' || c == u'_') break;
    if (c == u'\\') {
      if (i + 1 >= likePattern.size()) break;
      c = likePattern[++i];
    }
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) break;  // printable ASCII only
    prefix += QChar(asciiFold(c.unicode()));
  }
  std::vector<TextRange> out;
  if (prefix.isEmpty()) return out;
  // Every value starting with `start` (ASCII case ignored) sorts below `start` with its last
  // character raised by one.
  const auto above = [](const QString& start) {
    if (start.isEmpty()) return QString();
    QString up = start;
    up.back() = QChar(up.back().unicode() + 1);
    return up;
  };
  out.push_back({prefix, above(prefix)});
  for (qsizetype j = 0; j < prefix.size(); ++j) {
    if (!AsciiReachedByFolding().contains(prefix[j])) continue;
    // The values that agree up to here and go on with a non-ASCII character.
    const QString start = prefix.left(j);
    out.push_back({start + QChar(0x80), above(start)});
  }
  return out;
}

NarrowingSql LikeNarrowingSql(const QString& column, QStringView likePattern) {
  NarrowingSql out;
  const QString c = QLatin1Char('[') + column + QStringLiteral("] COLLATE NOCASE");
  QStringList terms;
  for (const TextRange& r : LikeNarrowingRanges(likePattern)) {
    out.params << r.lower;
    if (r.upper.isNull()) {
      terms << c + QStringLiteral(">=?");
    } else {
      terms << QLatin1Char('(') + c + QStringLiteral(">=? AND ") + c + QStringLiteral("<?)");
      out.params << r.upper;
    }
  }
  if (!terms.isEmpty()) out.sql = QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  return out;
}

void RegisterLikeFunction(sqlite3* db) {
  for (int args : {2, 3})
    sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                            nullptr);
}

}  // namespace store
