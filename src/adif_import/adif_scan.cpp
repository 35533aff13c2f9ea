/*
 * Finds where runs of blanks, markers and counted lengths end in a text, by look-up where an index
 * of that text lives and by walking where none does. The free functions ask TextIndex::of for the
 * index and fall back on their own loops, so both ways must give the same answer. Live indexes
 * form a chain for each thread, innermost first, and so must be destroyed in reverse order on the
 * thread that made them.
 */
#include "adif_import/adif_scan.h"

#include "adif_import/adif_value_end.h"

namespace adif_import::scan {
namespace {

thread_local TextIndex* tIndex = nullptr;  // the innermost index made on this thread

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

TextIndex::TextIndex(const char16_t* d, qsizetype n, ValueEnds& ends) : d_(d), n_(n), ends_(ends), previous_(tIndex) {
  tIndex = this;
}

TextIndex::~TextIndex() { tIndex = previous_; }

// Matches by address, not by content: a first part of an indexed text is found, a view starting
// inside it is not.
TextIndex* TextIndex::of(const char16_t* d, qsizetype n) {
  for (TextIndex* index = tIndex; index; index = index->previous_)
    if (index->d_ == d && n <= index->n_) return index;
  return nullptr;
}

bool TextIndex::ends(qsizetype start, qint64 len, qsizetype n, qsizetype* charEnd, qsizetype* byteEnd) {
  // A walk that stops at `n` takes a pair cut there for a character of its own.
  if (n < n_ && n > 0 && isHighSurrogate(d_[n - 1]) && isLowSurrogate(d_[n])) return false;
  ends_.ends(start, len, charEnd, byteEnd);
  // The counts run over the whole text, so an end past `n` turns into -1, as a walk stopping there
  // would not reach it.
  for (qsizetype* e : {charEnd, byteEnd})
    if (*e > n) *e = -1;
  return true;
}

qsizetype TextIndex::nextMarker(qsizetype e) {
  if (!markersBuilt_) {
    markersBuilt_ = true;
    const QStringView text(d_, n_);
    for (qsizetype lt = text.indexOf(u'<'); lt >= 0; lt = text.indexOf(u'<', lt + 1))
      if (isMarkerAt(d_, n_, lt)) markers_.push_back(lt);
  }
  const auto it = std::lower_bound(markers_.begin(), markers_.end(), e);
  return it == markers_.end() ? n_ : *it;
}

bool TextIndex::runAround(qsizetype pos, bool (*in)(char16_t), qsizetype* from, qsizetype* to) {
  auto runs = std::find_if(runs_.begin(), runs_.end(), [&](const Runs& r) { return r.in == in; });
  if (runs == runs_.end()) {
    Runs built;
    built.in = in;
    for (qsizetype i = 0; i < n_;) {
      if (!in(d_[i])) {
        ++i;
        continue;
      }
      const qsizetype start = i;
      while (i < n_ && in(d_[i])) ++i;
      if (i - start >= kRun) built.spans.emplace_back(start, i);
    }
    runs_.push_back(std::move(built));
    runs = runs_.end() - 1;
  }
  const auto& spans = runs->spans;
  // Only the last span starting at or before `pos` can hold it. With spans [100, 180) and [300,
  // 400), 350 steps back to the second and is inside; 200 steps back to the first, whose end 180
  // is not past it.
  auto it = std::upper_bound(spans.begin(), spans.end(), pos,
                             [](qsizetype p, const std::pair<qsizetype, qsizetype>& s) { return p < s.first; });
  if (it == spans.begin() || (--it)->second <= pos) return false;
  *from = it->first;
  *to = it->second;
  return true;
}

// Needs e < n, as d[e] is read before the loop's bound test; skipWhile sees to that. The run may
// reach past `n` in a longer indexed text, hence the min.
qsizetype skipFar(const char16_t* d, qsizetype n, qsizetype e, bool (*in)(char16_t)) {
  qsizetype from, to;
  if (TextIndex* index = TextIndex::of(d, n); index && in(d[e]) && index->runAround(e, in, &from, &to))
    return std::min(to, n);
  while (e < n && in(d[e])) ++e;
  return e;
}

qsizetype skipBackFar(const char16_t* d, qsizetype from, qsizetype e, bool (*in)(char16_t)) {
  qsizetype runFrom, runTo;
  if (TextIndex* index = TextIndex::of(d, e); index && in(d[e - 1]) && index->runAround(e - 1, in, &runFrom, &runTo))
    return std::max(runFrom, from);
  while (e > from && in(d[e - 1])) --e;
  return e;
}

qsizetype nextMarker(const char16_t* d, qsizetype n, qsizetype e) {
  // Near text is looked at; past it the whole text's markers are looked up, as many notes may end
  // in one long text.
  constexpr qsizetype kNear = 256;
  const qsizetype near = std::min(n, e + kNear);
  const QStringView head(d, near);
  // `near` bounds only where a "<" may stand; the tag itself may run past it.
  for (qsizetype lt = head.indexOf(u'<', e); lt >= 0; lt = head.indexOf(u'<', lt + 1))
    if (isMarkerAt(d, n, lt)) return lt;
  if (near >= n) return n;
  // The sizes must be equal: whether a name with a space fits depends on where the text ends.
  if (TextIndex* index = TextIndex::of(d, n); index && index->size() == n) return index->nextMarker(near);
  const QStringView text(d, n);
  for (qsizetype lt = text.indexOf(u'<', near); lt >= 0; lt = text.indexOf(u'<', lt + 1))
    if (isMarkerAt(d, n, lt)) return lt;
  return n;
}

bool spacedNameFits(const char16_t* d, qsizetype n, const Specifier& s, int spacedDepth) {
  constexpr qsizetype kLongest = 1 << 16;  // longer values under such names are not looked for
  const qint64 len = parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart));
  if (len < 0 || len > kLongest) return false;
  const auto followed = [&](qsizetype e) {
    e = skipBlanks(d, n, e);
    Specifier next;
    return e >= n || (d[e] == u'<' && readSpecifier(d, n, e, &next, spacedDepth));
  };
  // The loop below never runs for 0, so an empty value is tested here.
  if (len == 0) return followed(s.valueStart);
  // A long length is looked up in the text's counts: text full of such names would walk each one.
  qsizetype charEnd, byteEnd;
  if (TextIndex* index = len > TextIndex::kRun ? TextIndex::of(d, n) : nullptr;
      index && index->ends(s.valueStart, len, n, &charEnd, &byteEnd))
    return (byteEnd >= 0 && followed(byteEnd)) || (charEnd >= 0 && followed(charEnd));
  qint64 chars = 0, bytes = 0;
  for (qsizetype i = s.valueStart; i < n && (chars < len || bytes < len);) {
    const char16_t c = d[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] <= 0xDFFF;
    i += pair ? 2 : 1;
    bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    // Bytes can jump over `len`: in "José" they go 3, 5, so a length of 4 ends only by characters
    // and 5 only by bytes.
    if ((++chars == len || bytes == len) && followed(i)) return true;
  }
  return false;
}

}  // namespace adif_import::scan
