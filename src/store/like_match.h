#pragma once
// Case-insensitive LIKE matching for the log's text columns: letter case is ignored for accented
// letters too, and letters whose capital has another length ("ß" and "SS") match. Matching is
// linear in the value for each pattern element, whatever the pattern.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace store {

// The one folding used for both the pattern and the value: full case folding ("Straße",
// "STRASSE" and "strasse" fold alike). ASCII letters fold to their lower-case form.
QString FoldForMatch(QStringView text);

// A LIKE pattern ('%' any run, '_' one character, the escape character makes the next one
// literal), folded once and matched against many values.
class LikeMatcher {
 public:
  explicit LikeMatcher(QStringView likePattern, std::optional<char32_t> escape = std::nullopt);
  bool matches(QStringView value) const;
  // The same for a value given as UTF-8 (as the database hands it over).
  bool matches(const char* utf8, size_t bytes) const;

 private:
  enum : char32_t { kAny = 0xFFFFFFFEu, kRun = 0xFFFFFFFFu };
  template <typename Text>
  bool matchFolded(const Text& value, size_t n) const;
  std::u32string tokens_;  // folded code points, kAny and kRun
};

// Stored values lower <= value < upper (no upper bound when upper is null), compared without
// regard to ASCII letter case (COLLATE NOCASE).
struct TextRange {
  QString lower, upper;
};

// Ranges that together hold every value the LIKE pattern ("\\" escapes) can match, so an index
// narrows the rows before LIKE decides. Empty when the pattern starts with a wildcard or a
// non-ASCII character. A non-ASCII letter can fold into ASCII ("ß" into "ss"), so for each fixed
// character that such a fold reaches, the values with a non-ASCII character at that place are
// included too.
std::vector<TextRange> LikeNarrowingRanges(QStringView likePattern);

// The ranges above as a condition on a column, "" when there is none: the text starts with
// " AND (", and `params` are its values in order. The comparisons ignore ASCII letter case
// whatever the column's own collation (files made before it was declared).
struct NarrowingSql {
  QString sql;
  QStringList params;
};
NarrowingSql LikeNarrowingSql(const QString& column, QStringView likePattern);

// ASCII characters that start the folded form of some non-ASCII character.
const QString& AsciiReachedByFolding();

// Registers like(pattern, value [, escape]) on a connection, matching as above.
void RegisterLikeFunction(sqlite3* db);

}  // namespace store
