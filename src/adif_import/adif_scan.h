#pragma once
// Small pieces of the ADIF reader shared by its files: data specifiers and where values may end.
#include <QStringView>
#include <QtGlobal>
#include <algorithm>
#include <utility>
#include <vector>

namespace adif_import {
class ValueEnds;
}

namespace adif_import::scan {

inline bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Look-ups that stand in for walks whose length does not shrink from one candidate to the next (a
// spaced name's length, the blanks or the note before the next marker): ReadAdifText makes one for
// its text, and while it lives the walks below asked about that text (or a first part of it) use it
// on this thread instead of walking far. What they answer is what the walks answer. Each part is
// built on first need, once for the text.
class TextIndex {
 public:
  TextIndex(const char16_t* d, qsizetype n, ValueEnds& ends);
  ~TextIndex();
  TextIndex(const TextIndex&) = delete;
  TextIndex& operator=(const TextIndex&) = delete;

  // The index made for the text `d` on this thread when it holds [0, n), else nullptr.
  static TextIndex* of(const char16_t* d, qsizetype n);
  qsizetype size() const { return n_; }

  // Where `len` characters and `len` UTF-8 bytes from `start` end, as a walk that stops at `n` finds
  // them (-1 for none); false when the index cannot tell (a pair of surrogates cut at `n`).
  bool ends(qsizetype start, qint64 len, qsizetype n, qsizetype* charEnd, qsizetype* byteEnd);
  // The first marker at or after `e` in the whole text, or its end.
  qsizetype nextMarker(qsizetype e);
  // The maximal run of characters `in` holds around `pos` (which it holds), when it is kRun long or
  // longer: its start and end.
  static constexpr qsizetype kRun = 64;
  bool runAround(qsizetype pos, bool (*in)(char16_t), qsizetype* from, qsizetype* to);

 private:
  struct Runs {
    bool (*in)(char16_t) = nullptr;
    std::vector<std::pair<qsizetype, qsizetype>> spans;  // [from, to), kRun long or longer, in order
  };

  const char16_t* d_;
  qsizetype n_;
  ValueEnds& ends_;
  TextIndex* previous_;
  bool markersBuilt_ = false;
  std::vector<qsizetype> markers_;
  std::vector<Runs> runs_;
};

// The first position from `e` (not past `n`) that `in` does not hold; past kRun characters through
// the text's index when there is one.
qsizetype skipFar(const char16_t* d, qsizetype n, qsizetype e, bool (*in)(char16_t));
inline qsizetype skipWhile(const char16_t* d, qsizetype n, qsizetype e, bool (*in)(char16_t)) {
  const qsizetype near = std::min(n, e + TextIndex::kRun);
  while (e < near && in(d[e])) ++e;
  return e < near || e >= n ? e : skipFar(d, n, e, in);
}
// The first position from which up to `e` every character `in` holds, not before `from`.
qsizetype skipBackFar(const char16_t* d, qsizetype from, qsizetype e, bool (*in)(char16_t));
inline qsizetype skipBackWhile(const char16_t* d, qsizetype from, qsizetype e, bool (*in)(char16_t)) {
  const qsizetype near = std::max(from, e - TextIndex::kRun);
  while (e > near && in(d[e - 1])) --e;
  return e > near || e <= from ? e : skipBackFar(d, from, e, in);
}

// Parses a length text; -1 when it is not a plain non-negative number that fits.
inline qint64 parseLength(QStringView s) {
  if (!s.isEmpty() && (s.front() == u' ' || s.back() == u' ')) s = s.trimmed();
  if (s.isEmpty() || s.size() > 9) return -1;
  qint64 v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

// Longest data specifier we look for before giving up on a "<" of free text.
constexpr qsizetype kMaxSpecifier = 80;

// "<NAME>" or "<NAME:LEN[:TYPE]>" at a "<". Blanks around the name are allowed ("<CALL :6>").
struct Specifier {
  qsizetype nameStart = 0, nameEnd = 0;  // the name without the blanks around it
  qsizetype lenStart = 0, lenEnd = 0;
  qsizetype valueStart = 0;  // after ">"
  bool bare = false;         // "<NAME>"
};

// Free text may hold "<ratio 3:1>" or "<see page:12>": a name with a space inside is a field's only
// where its value, in characters or in UTF-8 bytes, ends where past blanks another data specifier
// or the end of the text follows. Out of line (adif_scan.cpp): such names are rare, and
// readSpecifier is the reader's hottest path.
[[gnu::cold]] bool spacedNameFits(const char16_t* d, qsizetype n, const Specifier& s, int spacedDepth);

// A name may hold a space (user-defined and application fields may) when its length fits
// (spacedNameFits); `spacedDepth` bounds how many such names in a row are looked at.
inline bool readSpecifier(const char16_t* d, qsizetype n, qsizetype lt, Specifier* s, int spacedDepth = 2) {
  // Name: up to ":" or ">"; anything else ends the attempt (free text holding "<").
  qsizetype i = lt + 1;
  const qsizetype limit = std::min(n, lt + kMaxSpecifier);
  bool blank = false;
  for (; i < limit; ++i) {
    const char16_t c = d[i];
    if (c == u':' || c == u'>' || c == u'<') break;
    blank |= c <= u' ';
  }
  if (i >= limit || d[i] == u'<') return false;
  qsizetype a = lt + 1, b = i;
  bool inner = false;  // a space inside the name
  if (blank) {
    while (a < b && d[a] == u' ') ++a;
    while (b > a && d[b - 1] == u' ') --b;
    for (qsizetype k = a; k < b; ++k) {
      const char16_t c = d[k];
      if (c == u' ' && spacedDepth > 0) inner = true;
      else if (c <= u' ') return false;  // words of free text, not a name
    }
  }
  if (a == b) return false;
  s->nameStart = a;
  s->nameEnd = b;
  if (d[i] == u'>') {
    if (inner) return false;
    s->bare = true;
    s->valueStart = i + 1;
    return true;
  }
  // Length, then an optional type, then ">".
  s->bare = false;
  s->lenStart = i + 1;
  qsizetype j = s->lenStart;
  while (j < limit && d[j] != u':' && d[j] != u'>' && d[j] != u'<') ++j;
  s->lenEnd = j;
  qsizetype gt = j;
  if (j < limit && d[j] == u':') {
    gt = j + 1;
    while (gt < limit && d[gt] != u'>' && d[gt] != u'<') ++gt;
  }
  if (gt >= limit || d[gt] != u'>') return false;
  s->valueStart = gt + 1;
  return !inner || spacedNameFits(d, n, *s, spacedDepth - 1);
}

// Whether the specifier's name is `upperName` (ASCII upper case), in any letter case.
inline bool nameIs(const char16_t* d, const Specifier& s, const char16_t* upperName) {
  qsizetype i = s.nameStart;
  for (; *upperName; ++upperName, ++i) {
    if (i >= s.nameEnd) return false;
    char16_t c = d[i];
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    if (c != *upperName) return false;
  }
  return i == s.nameEnd;
}

enum class MarkerKind : unsigned char { None, Field, Eor, Eoh };

// What stands at `pos`: a data specifier with a usable length, <EOR>, <EOH>, or none of them.
// `spacedDepth` 0 takes no name with a space inside for a specifier, without looking past it.
inline MarkerKind markerAt(const char16_t* d, qsizetype n, qsizetype pos, Specifier* out = nullptr, int spacedDepth = 2) {
  Specifier s;
  if (pos >= n || d[pos] != u'<' || !readSpecifier(d, n, pos, &s, spacedDepth)) return MarkerKind::None;
  if (out) *out = s;
  if (s.bare) {
    if (nameIs(d, s, u"EOR")) return MarkerKind::Eor;
    if (nameIs(d, s, u"EOH")) return MarkerKind::Eoh;
    return MarkerKind::None;
  }
  return parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart)) >= 0 ? MarkerKind::Field : MarkerKind::None;
}

inline bool isMarkerAt(const char16_t* d, qsizetype n, qsizetype pos) {
  return markerAt(d, n, pos) != MarkerKind::None;
}

// The first position from `e` that is not a blank.
inline qsizetype skipBlanks(const char16_t* d, qsizetype n, qsizetype e) { return skipWhile(d, n, e, isSpace); }

// Whether a value ending at `e` fits the text: past blanks stands a field, <EOR>, <EOH> or the end.
inline bool endsAtMarker(const char16_t* d, qsizetype n, qsizetype e) {
  e = skipBlanks(d, n, e);
  return e >= n || isMarkerAt(d, n, e);
}

// Whether `e` lies inside a data specifier, after its "<" and before its value.
inline bool insideSpecifier(const char16_t* d, qsizetype n, qsizetype e) {
  const qsizetype from = std::max<qsizetype>(0, e - kMaxSpecifier);
  for (qsizetype i = e - 1; i >= from; --i) {
    if (d[i] == u'>') return false;  // a specifier holds no ">" before its end
    if (d[i] == u'<') {
      Specifier s;
      return readSpecifier(d, n, i, &s) && s.valueStart > e;
    }
  }
  return false;
}

// The first marker at or after `e`, or n.
qsizetype nextMarker(const char16_t* d, qsizetype n, qsizetype e);

// Whether the text from `e` to the next marker holds anything but blanks.
inline bool textFollows(const char16_t* d, qsizetype n, qsizetype e) {
  e = skipBlanks(d, n, e);
  return e < n && !isMarkerAt(d, n, e);
}

}  // namespace adif_import::scan
