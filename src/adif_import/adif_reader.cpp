#include "adif_import/adif_reader.h"

#include <QFile>
#include <QHash>
#include <QStringView>
#include <algorithm>
#include <cstring>

#include "adif_import/adif_scan.h"
#include "platform/text_file.h"
#include "search_export/adif_writer.h"

namespace adif_import {
namespace {

using namespace scan;

struct KnownTag {
  const char* name;
  Tag tag;
};
constexpr KnownTag kKnownTags[] = {
    {"MY_SIG_INFO", Tag::MySigInfo}, {"SOTA_REF", Tag::SotaRef},
    {"MY_SOTA_REF", Tag::MySotaRef}, {"SIG_INFO", Tag::SigInfo},
    {"NAME", Tag::Name},             {"GRIDSQUARE", Tag::Gridsquare},
    {"MY_GRIDSQUARE", Tag::MyGridsquare}, {"QSL_RCVD", Tag::QslRcvd},
    {"STATION_CALLSIGN", Tag::StationCallsign}, {"CALL", Tag::Call},
    {"QSO_DATE", Tag::QsoDate},      {"TIME_ON", Tag::TimeOn},
    {"BAND", Tag::Band},             {"FREQ", Tag::Freq},
    {"RST_SENT", Tag::RstSent},      {"RST_RCVD", Tag::RstRcvd},
    {"OPERATOR", Tag::Operator},     {"MODE", Tag::Mode},
    {"PROP_MODE", Tag::PropMode},    {"COMMENT", Tag::Comment},
    {"SAT_NAME", Tag::SatName},      {"PROGRAMID", Tag::ProgramId},
};

Tag tagOf(QStringView name) {
  for (const auto& k : kKnownTags)
    if (name.compare(QLatin1StringView(k.name), Qt::CaseInsensitive) == 0) return k.tag;
  return Tag::Other;
}

// Name ids by spelling as written, so each spelling is upper-cased once. An open-addressing table
// with a cheap hash: names are short and few, and a general hash table cost more than all the rest
// of the reading.
class NameCache {
 public:
  explicit NameCache(AdifDocument& doc) : doc_(doc), slots_(64) {}
  std::pair<int, Tag> get(const char16_t* p, qsizetype len) {
    uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < len; ++i) h = (h ^ p[i]) * 16777619u;
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.p) return insert(s, p, len, h);
      if (s.hash == h && s.len == len && std::memcmp(s.p, p, size_t(len) * sizeof(char16_t)) == 0)
        return {s.id, s.tag};
    }
  }

 private:
  struct Slot {
    const char16_t* p = nullptr;  // the spelling, inside the document's text
    qsizetype len = 0;
    uint32_t hash = 0;
    int id = 0;
    Tag tag = Tag::Other;
  };

  std::pair<int, Tag> insert(Slot& slot, const char16_t* p, qsizetype len, uint32_t h) {
    const QString upper = QStringView(p, len).toString().toUpper();
    const Tag tag = tagOf(upper);
    // Spellings that differ only in case share one name, found by hash: files may hold many names.
    int id = byName_.value(upper, -1);
    if (id < 0) {
      id = int(doc_.names.size());
      doc_.names.append(upper);
      byName_.insert(upper, id);
    }
    slot = {p, len, h, id, tag};
    if (++used_ * 2 > slots_.size()) grow();
    return {int(id), tag};
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.p) continue;
      size_t i = s.hash & mask;
      while (slots_[i].p) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  AdifDocument& doc_;
  std::vector<Slot> slots_;
  QHash<QString, int> byName_;
  size_t used_ = 0;
};

inline int utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Where a value of `len` characters starting at `start` ends, or -1 when it runs past `n`.
// Also finds where `len` UTF-8 bytes end (-1 when that cuts a character or runs past `n`), and the
// first "<" on the way (-1 when none). Walks `len` characters: for short values only.
void valueEnds(const char16_t* d, qsizetype n, qsizetype start, qint64 len, qsizetype* charEnd,
               qsizetype* byteEnd, qsizetype* firstLt) {
  *charEnd = -1;
  *byteEnd = -1;
  *firstLt = -1;
  qsizetype i = start;
  qint64 chars = 0, bytes = 0;
  while (chars < len || bytes < len) {
    if (i >= n) return;
    const char16_t c = d[i];
    if (c == u'<' && *firstLt < 0) *firstLt = i;
    int units = 1, b;
    if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(d[i + 1])) {
      units = 2;
      b = 4;
    } else {
      b = utf8Bytes(c);
    }
    if (chars < len) {
      ++chars;
      if (chars == len) *charEnd = i + units;
    }
    if (bytes < len) {
      bytes += b;
      if (bytes == len) *byteEnd = i + units;
    }
    i += units;
  }
  if (len == 0) *charEnd = *byteEnd = start;
}

// Characters and UTF-8 bytes before every 64th position of the text, so the end of a long value
// is found without walking it: a wrong length of a million costs no more than one of ten.
class LengthIndex {
 public:
  LengthIndex(const char16_t* d, qsizetype n) : d_(d), n_(n) {}

  void ends(qsizetype start, qint64 len, qsizetype* charEnd, qsizetype* byteEnd) {
    build();
    const Count at = countAt(start);
    *charEnd = find(start, at.chars + len, &Count::chars);
    *byteEnd = find(start, at.bytes + len, &Count::bytes);
  }

 private:
  static constexpr qsizetype kBlock = 64;
  struct Count {
    qint64 chars = 0, bytes = 0;
  };

  // A pair of surrogates counts at its second unit, so no count ends inside a pair.
  void step(qsizetype i, Count* c) const {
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

  void build() {
    if (!blocks_.empty()) return;
    blocks_.reserve(size_t(n_ / kBlock + 2));
    Count c;
    for (qsizetype i = 0; i < n_; ++i) {
      if (i % kBlock == 0) blocks_.push_back(c);
      step(i, &c);
    }
    blocks_.push_back(c);  // the count at n_ (also at a block start when n_ is a multiple)
  }

  Count countAt(qsizetype pos) const {
    const qsizetype b = pos / kBlock;
    Count c = blocks_[size_t(b)];
    for (qsizetype i = b * kBlock; i < pos; ++i) step(i, &c);
    return c;
  }

  // The first position from `start` whose count reaches `target` exactly, or -1.
  qsizetype find(qsizetype start, qint64 target, qint64 Count::*field) const {
    // Last block start (not past `start`'s block) whose count is not above the target.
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

  const char16_t* d_;
  qsizetype n_;
  std::vector<Count> blocks_;
};

qsizetype countLines(const char16_t* d, qsizetype n) {
  // Every CR, and every LF not after a CR, ends a line. Searched for, not walked: this is fast.
  const QStringView text(d, n);
  qsizetype lines = 0;
  for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', i + 1)) ++lines;
  for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
    if (i == 0 || d[i - 1] != u'\r') ++lines;
  if (n > 0 && d[n - 1] != u'\r' && d[n - 1] != u'\n') ++lines;
  return lines;
}

// The next marker at or after a position, remembered so that values read one after another
// search each stretch of text once.
class MarkerFinder {
 public:
  MarkerFinder(const char16_t* d, qsizetype n) : d_(d), n_(n) {}
  qsizetype next(qsizetype from) {
    if (from >= from_ && from <= found_) return found_;
    const QStringView view(d_, n_);
    qsizetype p = from;
    for (;;) {
      const qsizetype lt = view.indexOf(u'<', p);
      if (lt < 0) {
        found_ = n_;
        break;
      }
      if (isMarkerAt(d_, n_, lt)) {
        found_ = lt;
        break;
      }
      p = lt + 1;
    }
    from_ = from;
    return found_;
  }

 private:
  const char16_t* d_;
  qsizetype n_;
  qsizetype from_ = 0, found_ = -1;
};

// Values this long or shorter are walked; longer ones go through the index.
constexpr qint64 kWalkedLength = 64;

// The fields that make a QSO, counted in a stretch of a record.
struct Keys {
  int call = 0, date = 0, time = 0;
  void add(Tag t) {
    call += t == Tag::Call;
    date += t == Tag::QsoDate;
    time += t == Tag::TimeOn;
  }
  Keys operator+(const Keys& o) const { return {call + o.call, date + o.date, time + o.time}; }
  Keys operator-(const Keys& o) const { return {call - o.call, date - o.date, time - o.time}; }
  bool repeated() const { return call > 1 || date > 1 || time > 1; }
  // 2 for a whole QSO, 1 for a QSO without its date or time (0 when only whole ones count), 0 for
  // no QSO or two merged.
  int worth(bool wholeOnly = false) const {
    if (call != 1 || repeated()) return 0;
    return date == 1 && time == 1 ? 2 : wholeOnly ? 0 : 1;
  }
};

// Readings of a stretch after a value read whole that are compared: at most this many records.
constexpr int kComparedRecords = 16;
// Fields of a record compared by name before the reader gives up and keeps the value whole.
constexpr size_t kComparedFields = 256;
// Markers inside a value looked at before the reader takes none of them for fields.
constexpr int kTriedMarkers = 16;
// Fields read ahead to decide where one value ends, at most: a file whose every value quotes
// fields costs a bounded amount per value.
constexpr int kAheadBudget = 4096;

}  // namespace

const AdifField* AdifDocument::find(const AdifRecord& r, Tag tag) const {
  for (const AdifField* f = begin(r); f != end(r); ++f)
    if (f->tag == tag) return f;
  return nullptr;
}

QString AdifDocument::programName() const {
  if (!hasHeader) return {};
  if (headerText().contains(kEqslDomain)) return QStringLiteral("Export from ") + kEqslDomain;
  for (const auto& f : headerFields)
    if (f.tag == Tag::ProgramId) return value(f).toString();
  return {};
}

qsizetype AdifDocument::qsoCount() const {
  qsizetype count = 0;
  for (const auto& r : records)
    if (find(r, Tag::Call)) ++count;
  return count;
}

qsizetype AdifDocument::qsosWithoutStationCallsign() const {
  qsizetype count = 0;
  for (const auto& r : records) {
    if (!find(r, Tag::Call)) continue;
    const AdifField* f = find(r, Tag::StationCallsign);
    if (!f || value(*f).trimmed().isEmpty()) ++count;
  }
  return count;
}

QStringList AdifDocument::stationCallsigns() const {
  QStringList calls;
  for (const auto& r : records)
    if (const AdifField* f = find(r, Tag::StationCallsign)) {
      const QStringView v = value(*f);
      if (!calls.contains(v)) calls << v.toString();
    }
  return calls;
}

namespace {

// Reads the data specifiers of a text one after another, each value by its declared length.
// `exact`: every value is taken by its length in characters and nothing is mended; the reading
// only tells whether that fits the file (clean()).
class Reader {
 public:
  Reader(AdifDocument& doc, const ReadStop& stop, bool exact = false)
      : doc_(doc),
        exact_(exact),
        d_(reinterpret_cast<const char16_t*>(doc.text.constData())),
        n_(doc.text.size()),
        stop_(stop),
        names_(doc),
        lengths_(d_, n_),
        markers_(d_, n_) {}

  void run();
  // In an exact reading: every value ended where its length said, before a marker or blanks, and
  // every record was a whole QSO ended by <EOR>.
  bool clean() const { return clean_; }

 private:
  // The text after a value's end shows the length may be right: the end of the file, a blank that
  // does not split a CR LF pair, or a marker.
  bool endsWell(qsizetype e) {
    if (e >= n_) return true;
    if (d_[e] == u'\n' && e > 0 && d_[e - 1] == u'\r') return false;
    if (isSpace(d_[e])) return true;
    Specifier s;
    if (d_[e] != u'<' || !specifierAt(e, &s)) return false;
    if (s.bare) return nameIs(d_, s, u"EOR") || nameIs(d_, s, u"EOH");
    return parseLength(QStringView(d_ + s.lenStart, s.lenEnd - s.lenStart)) >= 0;
  }
  // The specifier at a "<", read once: the end of a value is usually where the next one starts.
  bool specifierAt(qsizetype lt, Specifier* s) {
    if (lt != lastSpecPos_) {
      lastSpecPos_ = lt;
      lastSpecOk_ = readSpecifier(d_, n_, lt, &lastSpec_);
    }
    *s = lastSpec_;
    return lastSpecOk_;
  }
  bool holdsLt(qsizetype from, qsizetype to) const { return QStringView(d_ + from, to - from).contains(u'<'); }
  void startRecord(qsizetype at) {
    current_ = AdifRecord();
    current_.first = qsizetype(doc_.fields.size());
    current_.pos = at;
    keys_ = {};
  }
  void closeRecord(bool terminated);
  void pushSplit();
  static void noteField(int* note, int nameId) {
    if (*note < 0) *note = nameId;
  }
  void readValue(const Specifier& spec, qint64 len);
  void readExactValue(const Specifier& spec, qint64 len);
  bool cutBeatsWhole(qsizetype end, qsizetype m, bool wholeFits);
  // A stretch read ahead by its lengths, up to the <EOR> that ends its record.
  struct Ahead {
    Keys keys;
    qsizetype eor = -1;    // where that <EOR> starts; -1 at the end of the text
    qsizetype after = -1;  // past it
    bool whole = true;     // false when the reader gave up before it
  };
  Ahead readAhead(qsizetype from, std::vector<qsizetype>* fields, Keys before);
  qsizetype lengthEnd(const Specifier& s, qsizetype* charEnd);
  qsizetype endAhead(const Specifier& s, Keys before);
  struct Rest {
    Keys keys;
    bool ended = false;  // by an <EOR>, not the end of the text
  };
  Rest restOfRecord(qsizetype from);
  bool cleanAfter(qsizetype e) const;
  bool startsFields(qsizetype m);
  qsizetype firstFieldsMarker(qsizetype from, qsizetype limit);
  bool wholeFits(qsizetype end, Tag tag);
  qsizetype withoutSeparator(qsizetype start, qsizetype end);
  QStringView gapAfterField(qsizetype m);
  bool sameName(QStringView name, qsizetype markerPos) const {
    Specifier s;
    return markerAt(d_, n_, markerPos, &s) == MarkerKind::Field &&
           QStringView(d_ + s.nameStart, s.nameEnd - s.nameStart).compare(name, Qt::CaseInsensitive) == 0;
  }

  AdifDocument& doc_;
  const bool exact_;
  bool clean_ = true;
  const char16_t* d_;
  qsizetype n_;
  const ReadStop& stop_;
  NameCache names_;
  LengthIndex lengths_;
  MarkerFinder markers_;
  AdifRecord current_;
  Keys keys_;  // of the current record
  std::vector<qsizetype> scratch_;
  qsizetype lastSpecPos_ = -1;
  Specifier lastSpec_;
  bool lastSpecOk_ = false;
  qsizetype valueEnd_ = -1;  // of the previous value, while no <EOR> or skipped specifier followed it
  QStringView fieldGap_;     // the blanks the file puts between two fields of a record, once seen
  int aheadBudget_ = 0;      // fields the reading ahead for one value may still read
};

void Reader::run() {
  doc_.lineCount = countLines(d_, n_);
  doc_.fields.reserve(size_t(n_ / 16));
  const QStringView view(d_, n_);
  startRecord(0);
  constexpr qsizetype kStopEvery = 1 << 16;
  qsizetype nextStop = kStopEvery;
  qsizetype pos = 0;
  while (pos < n_) {
    if (pos >= nextStop) {
      nextStop = pos + kStopEvery;
      if (stop_ && stop_(pos, n_)) {
        doc_.cancelled = true;
        doc_.fields.resize(size_t(current_.first));
        return;
      }
    }
    const qsizetype lt = view.indexOf(u'<', pos);
    if (lt < 0) break;
    Specifier spec;
    if (!specifierAt(lt, &spec)) {
      pos = lt + 1;
      continue;
    }
    if (current_.count == 0 && !current_.badLength) current_.pos = lt;
    if (valueEnd_ >= 0 && lt > valueEnd_ && !spec.bare) {
      const QStringView gap = view.sliced(valueEnd_, lt - valueEnd_);
      if (std::all_of(gap.begin(), gap.end(), [](QChar c) { return isSpace(c.unicode()); })) fieldGap_ = gap;
    }
    valueEnd_ = -1;
    if (spec.bare) {
      pos = spec.valueStart;
      if (nameIs(d_, spec, u"EOR")) {
        closeRecord(true);
        if (exact_ && !clean_) return;
        startRecord(pos);
      } else if (nameIs(d_, spec, u"EOH") && doc_.records.empty() && !doc_.hasHeader) {
        doc_.hasHeader = true;
        doc_.headerEnd = lt;
        doc_.headerFields.assign(doc_.fields.begin() + current_.first, doc_.fields.end());
        doc_.fields.resize(size_t(current_.first));
        startRecord(pos);
      }
      continue;
    }
    const qint64 len = parseLength(view.sliced(spec.lenStart, spec.lenEnd - spec.lenStart));
    if (len < 0) {
      clean_ = false;
      // A specifier whose length is no count: skipped, the rest of the record is read.
      if (!current_.badLength) {
        current_.skippedPos = lt;
        current_.skippedLength = spec.valueStart - lt;
      }
      current_.badLength = true;
      pos = spec.valueStart;
      continue;
    }
    if (exact_) {
      readExactValue(spec, len);
      if (!clean_) return;
    } else {
      readValue(spec, len);
    }
    const AdifField& f = doc_.fields.back();
    pos = f.start + f.length;
    valueEnd_ = pos;
  }
  closeRecord(false);
}

void Reader::readExactValue(const Specifier& spec, qint64 len) {
  const qsizetype start = spec.valueStart;
  qsizetype charEnd, byteEnd, firstLt;
  if (len <= kWalkedLength)
    valueEnds(d_, n_, start, len, &charEnd, &byteEnd, &firstLt);
  else
    lengths_.ends(start, len, &charEnd, &byteEnd);
  qsizetype q = charEnd;
  while (q >= 0 && q < n_ && isSpace(d_[q])) ++q;
  if (charEnd < 0 || !endsWell(charEnd) || (q < n_ && !isMarkerAt(d_, n_, q))) {
    clean_ = false;
    return;
  }
  const auto [nameId, tag] = names_.get(d_ + spec.nameStart, spec.nameEnd - spec.nameStart);
  doc_.fields.push_back({start, charEnd - start, nameId, tag});
  ++current_.count;
  keys_.add(tag);
}

void Reader::readValue(const Specifier& spec, qint64 len) {
  const qsizetype start = spec.valueStart;
  const auto [nameId, tag] = names_.get(d_ + spec.nameStart, spec.nameEnd - spec.nameStart);
  qsizetype charEnd, byteEnd, firstLt = -2;  // -2: not looked for
  if (len <= kWalkedLength)
    valueEnds(d_, n_, start, len, &charEnd, &byteEnd, &firstLt);
  else
    lengths_.ends(start, len, &charEnd, &byteEnd);

  // The reading by the declared length: characters, or UTF-8 bytes where a writer counted those.
  qsizetype end = -1;
  bool viaBytes = false;
  if (byteEnd >= 0 && byteEnd != charEnd) {
    // A writer that counted UTF-8 bytes: the character count overruns into blanks or the next tag.
    // Usual in a UTF-8 file, and common in Windows-1252 files too, where the length is wrong for
    // the text: the exact byte count wins over characters that only add blanks or a specifier.
    qsizetype q = byteEnd;
    while (q < n_ && isSpace(d_[q])) ++q;
    if (charEnd < 0 || q >= charEnd || isMarkerAt(d_, n_, q)) {
      end = byteEnd;
      viaBytes = true;
    }
  }
  if (end < 0 && charEnd >= 0 && endsWell(charEnd)) end = charEnd;

  // Where the value would rather end at a specifier or <EOR> inside it. Only a marker that starts
  // text read as fields counts: one followed by words ("dijo <EOR> y <CALL:4>W1XX raro") is text
  // the value quotes.
  qsizetype cutAt = -1;
  if (end >= 0) {
    // A reading that ends well may still have swallowed a specifier or an <EOR>.
    if (firstLt == -2 ? holdsLt(start, end) : firstLt >= 0 && firstLt < end) {
      aheadBudget_ = kAheadBudget;
      const qsizetype m = firstFieldsMarker(start, end);
      if (m >= 0 && cutBeatsWhole(end, m, wholeFits(end, tag))) cutAt = m;
    }
  } else {
    // The length is wrong. When it runs over the next specifier or <EOR> (a miscounting writer,
    // UTF-8 byte counts in a Windows-1252 text, line ends that lost their CR), the value ends
    // there, so the next field or record is not swallowed.
    qsizetype m = firstFieldsMarker(start, charEnd < 0 ? n_ : charEnd);
    if (m < 0 && charEnd < 0) m = markers_.next(start);
    if (m >= 0)
      cutAt = m;
    else
      end = charEnd;
  }

  if (cutAt >= 0) {
    end = cutAt;
    while (end > start && isSpace(d_[end - 1])) --end;
    current_.lengthRecovered = true;
    noteField(&current_.noteName, nameId);
  } else {
    if (viaBytes && !doc_.decodedAsUtf8) {
      current_.byteCounts = true;
      noteField(&current_.bytesName, nameId);
    }
    // A length one or two too long that took the blank or line end before the next specifier.
    if (const qsizetype e = withoutSeparator(start, end); e != end) {
      end = e;
      current_.lengthRecovered = true;
      noteField(&current_.noteName, nameId);
    }
    // A length that falls short leaves text before the next specifier: kept, but not silently.
    qsizetype q = end;
    while (q < n_ && isSpace(d_[q])) ++q;
    if (q < n_ && d_[q] != u'<') {
      current_.shortLength = true;
      noteField(&current_.shortName, nameId);
    }
  }
  doc_.fields.push_back({start, end - start, nameId, tag});
  ++current_.count;
  keys_.add(tag);
}

// Whether a value read whole, up to `end`, had better end at the marker `m` inside it: when that
// reading gives more QSOs (or ends a QSO the whole reading leaves open), or, where both give the
// same, when the marker is a field the record does not hold anyway. When the whole reading fits the
// text after it, a cut must give more whole QSOs: a callsign alone quoted in a remark is no QSO.
bool Reader::cutBeatsWhole(qsizetype end, qsizetype m, bool wholeFits) {
  // Both readings record by record (the cut one ends a record at `m`'s <EOR> and at every <EOR>
  // inside the value), until they end a record at the same <EOR>.
  struct Run {
    Keys first;  // the record's fields before the value
    qsizetype from;
    qsizetype at = -1;  // the <EOR> that ended its last record
    int worth = 0;
    bool open = false, done = false;
  };
  Ahead rest;
  const auto step = [&](Run& r, bool keepRest) {
    const Ahead a = readAhead(r.from, keepRest ? &scratch_ : nullptr, r.first);
    if (keepRest) rest = a;
    const Keys k = r.first + a.keys;
    r.first = {};
    r.worth += k.worth(wholeFits);
    if (a.eor < 0) {
      r.open = k.call > 0;
      r.done = true;
      r.at = n_;
    } else {
      r.at = a.eor;
      r.from = a.after;
    }
  };
  Run whole{keys_, end}, cut{keys_, m};
  step(whole, true);
  step(cut, false);
  for (int i = 0; i < kComparedRecords && whole.at != cut.at; ++i) {
    Run& behind = whole.at < cut.at ? whole : cut;
    if (behind.done) break;
    step(behind, false);
  }
  if (aheadBudget_ < 0) return false;  // too much to read ahead: the length is taken as written
  if (cut.worth != whole.worth) return cut.worth > whole.worth;
  if (cut.open != whole.open) return whole.open;

  // Same QSOs either way: a swallowed field that the record holds nowhere else is a field.
  Specifier ms;
  if (markerAt(d_, n_, m, &ms) != MarkerKind::Field) return false;
  const QStringView name(d_ + ms.nameStart, ms.nameEnd - ms.nameStart);
  if (current_.count > qsizetype(kComparedFields) || !rest.whole) return false;
  for (const AdifField* f = doc_.begin(current_); f != doc_.fields.data() + doc_.fields.size(); ++f)
    if (name.compare(doc_.names[f->nameId], Qt::CaseInsensitive) == 0) return false;
  for (qsizetype p : scratch_)
    if (sameName(name, p)) return false;
  return true;
}

// Reads from `from` by the declared lengths, as the reading would, to the end of the record:
// markers quoted inside values are not taken for fields. `before`: the record's QSO fields before
// `from`. Gives up after kComparedFields fields.
Reader::Ahead Reader::readAhead(qsizetype from, std::vector<qsizetype>* fields, Keys before) {
  Ahead a;
  if (fields) fields->clear();
  qsizetype p = from;
  for (size_t k = 0; k <= kComparedFields && --aheadBudget_ >= 0; ++k) {
    const qsizetype lt = markers_.next(p);
    if (lt >= n_) return a;
    Specifier s;
    const MarkerKind kind = markerAt(d_, n_, lt, &s);
    if (kind == MarkerKind::Eor) {
      a.eor = lt;
      a.after = s.valueStart;
      return a;
    }
    p = s.valueStart;
    if (kind != MarkerKind::Field) continue;
    p = endAhead(s, before + a.keys);
    a.keys.add(tagOf(QStringView(d_ + s.nameStart, s.nameEnd - s.nameStart)));
    if (fields) fields->push_back(lt);
  }
  a.whole = false;
  return a;
}

// Where a value ends by its length when that is followed by blanks and a marker, or -1.
qsizetype Reader::lengthEnd(const Specifier& s, qsizetype* charEnd) {
  const qint64 len = parseLength(QStringView(d_ + s.lenStart, s.lenEnd - s.lenStart));
  qsizetype byteEnd, firstLt;
  if (len <= kWalkedLength)
    valueEnds(d_, n_, s.valueStart, len, charEnd, &byteEnd, &firstLt);
  else
    lengths_.ends(s.valueStart, len, charEnd, &byteEnd);
  // As the reading does: an exact UTF-8 byte count wins over characters that only add blanks.
  if (byteEnd >= 0 && cleanAfter(byteEnd)) return byteEnd;
  if (*charEnd >= 0 && cleanAfter(*charEnd)) return *charEnd;
  return -1;
}

// Where the value of a field read ahead ends: by its length where that fits, unless what it holds
// from a marker that starts fields reads as fields the record needs (a QSO field it holds nowhere
// else) or as the end of the record (an <EOR> before another QSO or the end of the text); then at
// that marker, as the reading would end it.
qsizetype Reader::endAhead(const Specifier& s, Keys before) {
  qsizetype charEnd;
  const qsizetype e = lengthEnd(s, &charEnd);
  if (e < 0) {
    const qsizetype m = firstFieldsMarker(s.valueStart, charEnd < 0 ? n_ : charEnd);
    if (m >= 0) return m;
    return charEnd >= 0 ? charEnd : markers_.next(s.valueStart);
  }
  if (!holdsLt(s.valueStart, e)) return e;
  const qsizetype first = firstFieldsMarker(s.valueStart, e);
  if (first < 0) return e;
  const Rest rest = restOfRecord(e);
  // The swallowed stretch read as fields, by their lengths.
  qsizetype p = first;
  for (size_t k = 0; k <= kComparedFields && p < e && --aheadBudget_ >= 0; ++k) {
    const qsizetype lt = markers_.next(p);
    if (lt >= e) break;
    Specifier f;
    const MarkerKind kind = markerAt(d_, n_, lt, &f);
    p = f.valueStart;
    if (kind == MarkerKind::Eor) {
      if (before.call > 0 && (rest.keys.call > 0 || !rest.ended)) return first;
      before = {};
      continue;
    }
    if (kind != MarkerKind::Field) continue;
    Keys one;
    one.add(tagOf(QStringView(d_ + f.nameStart, f.nameEnd - f.nameStart)));
    const Keys held = before + rest.keys;
    if ((one.call && !held.call) || (one.date && !held.date) || (one.time && !held.time)) return first;
    before = before + one;
    qsizetype ce;
    if (const qsizetype fe = lengthEnd(f, &ce); fe >= 0) p = fe;
  }
  return e;
}

// The QSO fields from `from` to the next <EOR> (values by their lengths), and whether one came.
Reader::Rest Reader::restOfRecord(qsizetype from) {
  Rest r;
  qsizetype p = from;
  for (size_t k = 0; k <= kComparedFields && --aheadBudget_ >= 0; ++k) {
    const qsizetype lt = markers_.next(p);
    if (lt >= n_) return r;
    Specifier s;
    const MarkerKind kind = markerAt(d_, n_, lt, &s);
    if (kind == MarkerKind::Eor) break;
    p = s.valueStart;
    if (kind != MarkerKind::Field) continue;
    r.keys.add(tagOf(QStringView(d_ + s.nameStart, s.nameEnd - s.nameStart)));
    qsizetype charEnd;
    if (const qsizetype e = lengthEnd(s, &charEnd); e >= 0) p = e;
  }
  r.ended = true;
  return r;
}

// Only blanks from `e` to the end of the text or to a marker, and no CR LF pair split at `e`.
bool Reader::cleanAfter(qsizetype e) const {
  if (e > 0 && e < n_ && d_[e] == u'\n' && d_[e - 1] == u'\r') return false;
  while (e < n_ && isSpace(d_[e])) ++e;
  return e >= n_ || isMarkerAt(d_, n_, e);
}

// Whether the marker at `m` reads as fields of the file: an <EOR> followed by a marker, or a field
// whose length ends before a marker or runs over one (a wrong length the reading mends). A field
// whose value is followed by words is text that looks like a field.
bool Reader::startsFields(qsizetype m) {
  Specifier s;
  if (!specifierAt(m, &s)) return false;  // read once: the reading reads it next
  if (s.bare) return (nameIs(d_, s, u"EOR") || nameIs(d_, s, u"EOH")) && cleanAfter(s.valueStart);
  const qint64 len = parseLength(QStringView(d_ + s.lenStart, s.lenEnd - s.lenStart));
  if (len < 0) return false;
  // A length longer than the text up to the next marker runs over it: no need to count it.
  const qsizetype next = markers_.next(s.valueStart);
  if (len > next - s.valueStart) return true;
  qsizetype charEnd;
  return lengthEnd(s, &charEnd) >= 0 || charEnd < 0 || next < charEnd;
}

// The first marker in [from, limit) that starts fields, or -1. Gives up after a few markers that
// are quoted text, so a value full of them costs no more than a few.
qsizetype Reader::firstFieldsMarker(qsizetype from, qsizetype limit) {
  for (int tried = 0; tried < kTriedMarkers; ++tried) {
    const qsizetype m = markers_.next(from);
    if (m >= limit || m >= n_) return -1;
    if (startsFields(m)) return m;
    from = m + 1;
  }
  return -1;
}

// Whether the reading of a value up to `end` fits what follows: only blanks before the next marker,
// and the record it leaves holds no QSO field twice.
bool Reader::wholeFits(qsizetype end, Tag tag) {
  if (!cleanAfter(end)) return false;
  Keys k = keys_;
  k.add(tag);
  return !(k + readAhead(end, nullptr, k).keys).repeated();
}

// `end` without the blanks or line end it took from the separator before the next marker: the
// value's trailing blanks and those after it make exactly the file's separator between fields.
qsizetype Reader::withoutSeparator(qsizetype start, qsizetype end) {
  if (end <= start || !isSpace(d_[end - 1])) return end;
  qsizetype after = end;
  while (after < n_ && isSpace(d_[after])) ++after;
  if (after >= n_ || d_[after] != u'<') return end;
  const QStringView gap = fieldGap_.isEmpty() ? gapAfterField(after) : fieldGap_;
  const qsizetype from = after - gap.size();
  if (gap.isEmpty() || from < start || from >= end) return end;
  return QStringView(d_ + from, gap.size()) == gap ? from : end;
}

// Before the first separator between two fields is seen: the one after the field at `m` (or after
// the next few), when its length ends well and another field follows.
QStringView Reader::gapAfterField(qsizetype m) {
  for (int k = 0; k < 8; ++k) {
    Specifier s;
    if (markerAt(d_, n_, m, &s) != MarkerKind::Field) return {};
    qsizetype charEnd;
    const qsizetype e = lengthEnd(s, &charEnd);
    if (e < 0) return {};
    qsizetype q = e;
    while (q < n_ && isSpace(d_[q])) ++q;
    if (markerAt(d_, n_, q) != MarkerKind::Field) return {};
    // A value that holds markers may hold the record's end too: the gap after it says nothing.
    if (!holdsLt(s.valueStart, e)) return QStringView(d_ + e, q - e);
    m = q;
  }
  return {};
}

void Reader::closeRecord(bool terminated) {
  if (exact_ && ((!terminated && current_.count > 0) || keys_.repeated())) clean_ = false;
  if (!terminated) {
    // A last record without <EOR>: kept when it holds a QSO; other tails are dropped.
    if (!doc_.find(current_, Tag::Call)) {
      doc_.fields.resize(size_t(current_.first));
      return;
    }
    current_.unterminated = true;
  } else if (current_.count == 0 && !current_.badLength) {
    return;
  }
  if (keys_.repeated())
    pushSplit();
  else
    doc_.records.push_back(current_);
}

// A record holding a second CALL, QSO_DATE or TIME_ON is two QSOs without an <EOR> between them:
// it is read apart where its first field's name comes again, or refused when that does not part it.
void Reader::pushSplit() {
  const AdifField* f = doc_.begin(current_);
  std::vector<qsizetype> starts{0};
  for (qsizetype i = 1; i < current_.count; ++i)
    if (f[i].nameId == f[0].nameId) starts.push_back(i);
  starts.push_back(current_.count);
  bool parts = starts.size() > 2;
  for (size_t k = 0; parts && k + 1 < starts.size(); ++k) {
    Keys piece;
    for (qsizetype i = starts[k]; i < starts[k + 1]; ++i) piece.add(f[i].tag);
    parts = !piece.repeated();
  }
  if (!parts) {
    current_.repeatedKey = true;
    doc_.records.push_back(current_);
    return;
  }
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    AdifRecord r = current_;
    r.first = current_.first + starts[k];
    r.count = starts[k + 1] - starts[k];
    r.split = true;
    if (k > 0) r.pos = f[starts[k]].start;
    if (k + 2 < starts.size()) r.unterminated = false;
    doc_.records.push_back(r);
  }
}

}  // namespace

AdifDocument ReadAdifText(const QString& source, bool utf8, const ReadStop& stop) {
  AdifDocument doc;
  doc.text = source;
  doc.decodedAsUtf8 = utf8;
  Reader(doc, stop).run();
  return doc;
}

namespace {

// The text read by its declared lengths alone; nullopt when they do not fit it.
std::optional<AdifDocument> readExact(const QString& source, bool utf8, const ReadStop& stop) {
  AdifDocument doc;
  doc.text = source;
  doc.decodedAsUtf8 = utf8;
  Reader reader(doc, stop, true);
  reader.run();
  if (!doc.cancelled && !reader.clean()) return std::nullopt;
  return doc;
}

}  // namespace

AdifDocument ReadAdifBytes(const QByteArray& bytes, const ReadStop& stop) {
  // Checked once: the check is a fair share of the reading.
  const bool utf8 = platform::IsValidUtf8(bytes);
  const bool bom = utf8 && bytes.startsWith("\xEF\xBB\xBF");
  const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
  if (body.startsWith(search_export::kAdifProgramIdField)) {
    // A file of this program: Windows-1252 with exact lengths, even where its bytes also read as
    // UTF-8 ("Ó…" is valid UTF-8), and a remark may hold text that looks like fields or <EOR>.
    // Read so while its lengths fit; a file saved again as UTF-8 fits as UTF-8.
    if (auto doc = readExact(platform::DecodeCp1252(bom ? body.toByteArray() : bytes), false, stop))
      return std::move(*doc);
    if (utf8)
      if (auto doc = readExact(QString::fromUtf8(body), true, stop)) return std::move(*doc);
  }
  if (!utf8) return ReadAdifText(platform::DecodeCp1252(bytes), false, stop);
  return ReadAdifText(QString::fromUtf8(body), true, stop);
}

std::optional<AdifDocument> ReadAdifFile(const QString& path, QString* error, const ReadStop& stop) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return std::nullopt;
  }
  return ReadAdifBytes(bytes, stop);
}

LineNumbers::LineNumbers(QStringView text) {
  const char16_t* d = text.utf16();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (d[i] == u'\r' || (d[i] == u'\n' && (i == 0 || d[i - 1] != u'\r'))) ends_.push_back(i);
}

qsizetype LineNumbers::lineOf(qsizetype pos) const {
  return 1 + qsizetype(std::lower_bound(ends_.begin(), ends_.end(), pos) - ends_.begin());
}

}  // namespace adif_import
