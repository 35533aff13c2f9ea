#include "adif_import/adif_value_end.h"

#include <QStringView>
#include <algorithm>

#include "adif_import/adif_scan.h"
#include "platform/huge_pages.h"

namespace adif_import {
namespace {

constexpr qsizetype kBlock = 64;
// Values this long or shorter are walked; longer ones go through the block counts, so a length of
// a million costs no more than one of ten.
constexpr qint64 kWalkedLength = 64;

inline int utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }
inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void ValueEnds::ends(qsizetype start, qint64 len, qsizetype* charEnd, qsizetype* byteEnd) {
  if (len <= kWalkedLength) return walk(start, len, charEnd, byteEnd);
  build();
  const Count at = countAt(start);
  *charEnd = find(start, at.chars + len, &Count::chars);
  *byteEnd = find(start, at.bytes + len, &Count::bytes);
}

void ValueEnds::walk(qsizetype start, qint64 len, qsizetype* charEnd, qsizetype* byteEnd) const {
  *charEnd = *byteEnd = len == 0 ? start : -1;
  qsizetype i = start;
  qint64 chars = 0, bytes = 0;
  while (chars < len || bytes < len) {
    if (i >= n_) return;
    const char16_t c = d_[i];
    int units = 1, b;
    if (isHighSurrogate(c) && i + 1 < n_ && isLowSurrogate(d_[i + 1])) {
      units = 2;
      b = 4;
    } else {
      b = utf8Bytes(c);
    }
    if (chars < len && ++chars == len) *charEnd = i + units;
    if (bytes < len) {
      bytes += b;
      if (bytes == len) *byteEnd = i + units;
    }
    i += units;
  }
}

// A pair of surrogates counts at its second unit, so no count ends inside a pair.
void ValueEnds::step(qsizetype i, Count* c) const {
  const char16_t u = d_[i];
  if (isHighSurrogate(u) && i + 1 < n_ && isLowSurrogate(d_[i + 1])) return;
  if (isLowSurrogate(u) && i > 0 && isHighSurrogate(d_[i - 1])) {
    c->chars += 1;
    c->bytes += 4;
    return;
  }
  c->chars += 1;
  c->bytes += utf8Bytes(u);
}

void ValueEnds::build() {
  if (!blocks_.empty()) return;
  blocks_.reserve(size_t(n_ / kBlock + 2));
  platform::PrepareForWriting(blocks_.data(), qsizetype(blocks_.capacity() * sizeof(Count)));
  Count c;
  for (qsizetype i = 0; i < n_; ++i) {
    if (i % kBlock == 0) blocks_.push_back(c);
    step(i, &c);
  }
  blocks_.push_back(c);  // the count at n_ (also at a block start when n_ is a multiple)
}

ValueEnds::Count ValueEnds::countAt(qsizetype pos) const {
  const qsizetype b = pos / kBlock;
  Count c = blocks_[size_t(b)];
  for (qsizetype i = b * kBlock; i < pos; ++i) step(i, &c);
  return c;
}

// The first position from `start` whose count reaches `target` exactly, or -1.
qsizetype ValueEnds::find(qsizetype start, qint64 target, qint64 Count::*field) const {
  // Last block start (not before `start`'s block) whose count is not above the target.
  qsizetype lo = start / kBlock, hi = qsizetype(blocks_.size()) - 2;
  if (hi < lo) hi = lo;
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (blocks_[size_t(mid)].*field <= target) lo = mid; else hi = mid - 1;
  }
  qsizetype i = std::max(start, lo * kBlock);
  Count c = countAt(i);
  while (c.*field < target) {
    if (i >= n_) return -1;
    step(i++, &c);
  }
  return c.*field == target ? i : -1;
}

namespace {

// A value fits when it does not end between the CR and the LF of a line end and, past blanks, a
// field, <EOR>, <EOH> or the end of the text follows.
bool fits(const char16_t* d, qsizetype n, qsizetype e) {
  if (e > 0 && e < n && d[e] == u'\n' && d[e - 1] == u'\r') return false;
  return scan::endsAtMarker(d, n, e);
}

}  // namespace

ValueFit FitValue(const char16_t* d, qsizetype n, qsizetype start, qint64 len, Counting counting, ValueEnds& ends) {
  qsizetype charEnd, byteEnd;
  ends.ends(start, len, &charEnd, &byteEnd);
  ValueFit f;
  f.spanEnd = charEnd < 0 ? n : charEnd;
  const bool bytesFit = byteEnd >= 0 && byteEnd != charEnd && fits(d, n, byteEnd);
  const bool charsFit = charEnd >= 0 && fits(d, n, charEnd);
  if (bytesFit && counting != Counting::Cp1252Chars) {
    f.fit = counting == Counting::Utf8Text ? Fit::Declared : Fit::Utf8Bytes;
    f.end = byteEnd;
  } else if (charsFit) {
    f.fit = Fit::Declared;
    f.end = charEnd;
  } else if (bytesFit) {
    f.fit = Fit::Utf8Bytes;
    f.end = byteEnd;
  }
  return f;
}

bool CountsUtf8Bytes(const char16_t* d, qsizetype n, ValueEnds& ends) {
  constexpr int kVotes = 200;
  int bytes = 0, chars = 0;
  const QStringView text(d, n);
  qsizetype pos = 0;
  while (pos < n && bytes + chars < kVotes) {
    const qsizetype lt = text.indexOf(u'<', pos);
    if (lt < 0) break;
    scan::Specifier s;
    if (!scan::readSpecifier(d, n, lt, &s)) {
      pos = lt + 1;
      continue;
    }
    pos = s.valueStart;
    if (s.bare) continue;
    const qint64 len = scan::parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart));
    if (len < 0) continue;
    qsizetype charEnd, byteEnd;
    ends.ends(s.valueStart, len, &charEnd, &byteEnd);
    const bool charsFit = charEnd >= 0 && fits(d, n, charEnd);
    const bool bytesFit = byteEnd >= 0 && byteEnd != charEnd && fits(d, n, byteEnd);
    if (bytesFit && !charsFit) ++bytes;
    if (charsFit && !bytesFit && byteEnd != charEnd) ++chars;
    if (bytesFit && !charsFit) pos = byteEnd;
    else if (charsFit) pos = charEnd;
  }
  return bytes >= 3 && bytes > 3 * chars;
}

}  // namespace adif_import
