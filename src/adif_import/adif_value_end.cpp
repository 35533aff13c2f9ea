#include "adif_import/adif_value_end.h"

#include <QList>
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
  *charEnd = find(start, at.chars + len, &Count::chars, start + len);
  *byteEnd = find(start, at.bytes + len, &Count::bytes, start + len);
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

// In a block of ASCII both counts grow by one a unit.
bool ValueEnds::asciiBlock(qsizetype b) const {
  if (size_t(b) + 1 >= blocks_.size()) return false;
  const Count& from = blocks_[size_t(b)];
  const Count& to = blocks_[size_t(b) + 1];
  return to.chars - from.chars == kBlock && to.bytes - from.bytes == kBlock;
}

ValueEnds::Count ValueEnds::countAt(qsizetype pos) const {
  const qsizetype b = pos / kBlock;
  Count c = blocks_[size_t(b)];
  if (asciiBlock(b)) return {c.chars + (pos - b * kBlock), c.bytes + (pos - b * kBlock)};
  for (qsizetype i = b * kBlock; i < pos; ++i) step(i, &c);
  return c;
}

// The first position from `start` whose count reaches `target` exactly, or -1. `near` is where it
// would stand in ASCII text.
qsizetype ValueEnds::find(qsizetype start, qint64 target, qint64 Count::*field, qsizetype near) const {
  // Last block start (not before `start`'s block) whose count is not above the target: searched
  // from `near`'s block by doubling steps, as text is mostly ASCII and the block a step or two away.
  const qsizetype first = start / kBlock, last = std::max(first, qsizetype(blocks_.size()) - 2);
  const auto fits = [&](qsizetype b) { return blocks_[size_t(b)].*field <= target; };
  const qsizetype guess = std::clamp(near / kBlock, first, last);
  qsizetype lo = first, hi = last;  // the block is in [lo, hi]; blocks_[first] fits
  if (fits(guess)) {
    lo = guess;
    for (qsizetype step = 1; lo < hi; step *= 2) {
      const qsizetype b = std::min(hi, guess + step);
      if (!fits(b)) {
        hi = b - 1;
        break;
      }
      lo = b;
    }
  } else {
    hi = guess - 1;
    for (qsizetype step = 1; lo < hi; step *= 2) {
      const qsizetype b = std::max(lo, guess - step);
      if (fits(b)) {
        lo = b;
        break;
      }
      hi = b - 1;
    }
  }
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid; else hi = mid - 1;
  }
  qsizetype i = std::max(start, lo * kBlock);
  Count c = countAt(i);
  if (asciiBlock(lo) && target - c.*field <= (lo + 1) * kBlock - i) return i + qsizetype(target - c.*field);
  while (c.*field < target) {
    if (i >= n_) return -1;
    step(i++, &c);
  }
  if (c.*field != target) return -1;
  // A block starting between the halves of a pair holds the count before the pair: the first
  // position with that count is the one before it, as a walk ends the value.
  if (i > start && i < n_ && isHighSurrogate(d_[i - 1]) && isLowSurrogate(d_[i])) --i;
  return i;
}

namespace {

// A value fits when it does not end between the CR and the LF of a line end and, past blanks, a
// field, <EOR>, <EOH> or the end of the text follows.
bool fits(const char16_t* d, qsizetype n, qsizetype e) {
  if (e > 0 && e < n && d[e] == u'\n' && d[e - 1] == u'\r') return false;
  return scan::endsAtMarker(d, n, e);
}

// A value from `start` to `e` followed by text between fields: it ends neither between CR and LF
// nor inside a specifier.
bool fitsBeforeText(const char16_t* d, qsizetype n, qsizetype e) {
  if (e > 0 && e < n && d[e] == u'\n' && d[e - 1] == u'\r') return false;
  return !scan::insideSpecifier(d, n, e);
}

// A value ending between two letters or digits: what follows is the rest of a word, not text a
// writer put between fields (SurveyFile counts no such text either).
bool cutsWord(const char16_t* d, qsizetype n, qsizetype start, qsizetype e) {
  return e > start && e < n && QChar(d[e - 1]).isLetterOrNumber() && QChar(d[e]).isLetterOrNumber();
}

// What a word the length cut runs on through: up to a blank, a tag or a separator.
bool inWord(char16_t c) { return !scan::isSpace(c) && c != u'<' && c != u';' && c != u',' && c != u'|'; }

// The mark a note opens with ("//", "--"): what stands before its first letter, digit or blank.
QStringView leadingMark(QStringView gap) {
  qsizetype i = 0;
  while (i < gap.size() && !gap[i].isLetterOrNumber() && !gap[i].isSpace()) ++i;
  return gap.first(i);
}

}  // namespace

ValueFit FitValue(const char16_t* d, qsizetype n, qsizetype start, qint64 len, Counting counting, ValueEnds& ends,
                  bool textBetween, ValueKind kind) {
  qsizetype charEnd, byteEnd;
  ends.ends(start, len, &charEnd, &byteEnd);
  ValueFit f;
  f.spanEnd = charEnd < 0 ? n : charEnd;
  f.countsDiffer = charEnd != byteEnd;
  const bool bytesFirst = counting == Counting::Utf8Bytes || counting == Counting::Cp1252Utf8Bytes;
  const qsizetype own = bytesFirst ? byteEnd : charEnd, other = bytesFirst ? charEnd : byteEnd;
  // UTF-8 bytes in a Windows-1252 text are named: as the file's count for the writer's fault, as
  // the other count as a mend.
  const Fit ownFit = counting == Counting::Cp1252Utf8Bytes && byteEnd != charEnd ? Fit::Utf8Bytes : Fit::Declared;
  const Fit otherFit = counting == Counting::Cp1252Chars ? Fit::Utf8Bytes : Fit::Declared;
  if (own >= 0 && fits(d, n, own)) {
    f.fit = ownFit;
    f.end = own;
  } else if (own >= 0 && fitsBeforeText(d, n, own) && !cutsWord(d, n, start, own) &&
             // Text on lines of its own only after a value both counts end alike: where they differ,
             // it could make the reading in the wrong count fit as well.
             (textBetween || IsLoneNote(d, n, start, own, kind, !f.countsDiffer))) {
    f.fit = ownFit;
    f.end = own;
    f.beforeText = true;
  } else if (other >= 0 && other != own && fits(d, n, other)) {
    f.fit = otherFit;
    f.end = other;
    f.otherCount = true;
  } else if (textBetween && other >= 0 && other != own && fitsBeforeText(d, n, other) && !cutsWord(d, n, start, other)) {
    // Where text stands between fields, the other count may end before it as well.
    f.fit = otherFit;
    f.end = other;
    f.otherCount = true;
    f.beforeText = true;
  }
  if (f.fit == Fit::None && own >= 0 && cutsWord(d, n, start, own)) {
    // The rest of the word the length cut, where text between fields or a note follows it.
    const qsizetype e = scan::skipWhile(d, n, own, inWord);
    if (fits(d, n, e) || (fitsBeforeText(d, n, e) && (textBetween || IsLoneNote(d, n, start, e, kind, !f.countsDiffer))))
      f.wordEnd = e;
  }
  return f;
}

FileSurvey SurveyFile(const char16_t* d, qsizetype n, ValueEnds& ends) {
  constexpr int kVotes = 200, kValues = 4000;
  FileSurvey out;
  int values = 0, records = 0, recordsWithText = 0, texts = 0, looseBytes = 0, looseChars = 0;
  bool recordHasValues = false, recordHasText = false, twoNames = false, headerSeen = false, recordHasKey = false;
  QStringView textName;  // the first name whose value text follows
  QList<QStringView> gapTexts;
  bool repeated = false;  // a text between fields came twice
  bool markRepeated = false;  // two texts opened with the same mark
  const QStringView text(d, n);
  qsizetype pos = 0;
  while (pos < n && values < kValues) {
    const qsizetype lt = text.indexOf(u'<', pos);
    if (lt < 0) break;
    scan::Specifier s;
    if (!scan::readSpecifier(d, n, lt, &s)) {
      pos = lt + 1;
      continue;
    }
    pos = s.valueStart;
    if (s.bare) {
      if (scan::nameIs(d, s, u"EOR") && recordHasValues) {
        ++records;
        recordsWithText += recordHasText;
        recordHasValues = recordHasText = false;
      } else if (scan::nameIs(d, s, u"EOH") && !headerSeen && records == 0 && !recordHasKey) {
        // The header ends (an <EOH> after a QSO's field is text a value quotes).
        headerSeen = true;
        records = recordsWithText = texts = 0;
        recordHasValues = recordHasText = twoNames = false;
        textName = {};
      }
      continue;
    }
    const qint64 len = scan::parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart));
    if (len < 0) continue;
    ++values;
    recordHasValues = true;
    recordHasKey = recordHasKey || scan::nameIs(d, s, u"CALL") || scan::nameIs(d, s, u"QSO_DATE") ||
                   scan::nameIs(d, s, u"TIME_ON");
    qsizetype charEnd, byteEnd;
    ends.ends(s.valueStart, len, &charEnd, &byteEnd);
    const bool charsFit = charEnd >= 0 && fits(d, n, charEnd);
    const bool bytesFit = byteEnd >= 0 && byteEnd != charEnd && fits(d, n, byteEnd);
    if (byteEnd != charEnd) out.countsDiffer = true;
    if (out.bytesOnly + out.charsOnly < kVotes) {
      if (bytesFit && !charsFit) ++out.bytesOnly;
      if (charsFit && !bytesFit && byteEnd != charEnd) ++out.charsOnly;
    }
    // Where text stands between fields, a count that ends before it fits as well.
    if (byteEnd != charEnd && looseBytes + looseChars < kVotes) {
      const bool bytesLoose = bytesFit || (byteEnd >= 0 && fitsBeforeText(d, n, byteEnd));
      const bool charsLoose = charsFit || (charEnd >= 0 && fitsBeforeText(d, n, charEnd));
      looseBytes += bytesLoose && !charsLoose;
      looseChars += charsLoose && !bytesLoose;
    }
    qsizetype end = bytesFit && !charsFit ? byteEnd : charsFit ? charEnd : -1;
    if (end < 0 && charEnd >= 0 && fitsBeforeText(d, n, charEnd)) end = charEnd;
    if (end < 0 && byteEnd >= 0 && fitsBeforeText(d, n, byteEnd)) end = byteEnd;
    if (end < 0) continue;
    pos = end;
    if (!scan::textFollows(d, n, end)) continue;
    // A letter or digit right after one is the rest of a value cut short, not a writer's note.
    if (cutsWord(d, n, s.valueStart, end)) continue;
    ++texts;
    recordHasText = true;
    // A writer's notes and separators come again, or each opens with the same mark of two
    // characters or more ("// Ohio", "// Utah"); the rests of values cut short seldom do.
    if (!repeated && gapTexts.size() < 64) {
      const QStringView gap = QStringView(d + end, scan::nextMarker(d, n, end) - end).trimmed();
      repeated = gapTexts.contains(gap);
      gapTexts.append(gap);
      const QStringView mark = leadingMark(gap);
      if (mark.size() >= 2 && mark.size() < gap.size()) {
        markRepeated = gapTexts.contains(mark);
        repeated = repeated || markRepeated;
        gapTexts.append(mark);
      }
    }
    const QStringView name(d + s.nameStart, s.nameEnd - s.nameStart);
    if (textName.isEmpty()) textName = name;
    else if (name.compare(textName, Qt::CaseInsensitive) != 0) twoNames = true;
  }
  if (recordHasValues) {
    ++records;
    recordsWithText += recordHasText;
  }
  // Two notes opened with the same mark after values of two names are enough, as a report of one
  // QSO has them.
  out.textBetweenFields = (texts >= 3 || markRepeated) && twoNames && repeated && recordsWithText * 2 >= records;
  if (out.textBetweenFields) {
    out.bytesOnly = looseBytes;
    out.charsOnly = looseChars;
  }
  return out;
}

bool CountsUtf8Bytes(const char16_t* d, qsizetype n, ValueEnds& ends) {
  const FileSurvey s = SurveyFile(d, n, ends);
  return s.bytesOnly > 0 && s.bytesOnly > 3 * s.charsOnly;
}

}  // namespace adif_import
