#include "adif_import/adif_reader.h"

#include <QFile>
#include <QStringView>
#include <cstring>

#include "platform/text_file.h"

namespace adif_import {
namespace {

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

Tag tagOf(const QString& upperName) {
  for (const auto& k : kKnownTags)
    if (upperName == QLatin1StringView(k.name)) return k.tag;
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
    qsizetype id = doc_.names.indexOf(upper);
    if (id < 0) {
      id = doc_.names.size();
      doc_.names.append(upper);
    }
    slot = {p, len, h, int(id), tag};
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
  size_t used_ = 0;
};

inline bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

inline int utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Where a value of `len` characters starting at `start` ends, or -1 when it runs past `n`.
// Also finds where `len` UTF-8 bytes end (-1 when that cuts a character or runs past `n`).
// Walks `len` characters: for short values only.
void valueEnds(const char16_t* d, qsizetype n, qsizetype start, qint64 len, qsizetype* charEnd,
               qsizetype* byteEnd) {
  *charEnd = -1;
  *byteEnd = -1;
  qsizetype i = start;
  qint64 chars = 0, bytes = 0;
  while (chars < len || bytes < len) {
    if (i >= n) return;
    const char16_t c = d[i];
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

// Parses a length text; -1 when it is not a plain non-negative number that fits.
qint64 parseLength(QStringView s) {
  s = s.trimmed();
  if (s.isEmpty() || s.size() > 9) return -1;
  qint64 v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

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

// Longest data specifier we look for before giving up on a "<" of free text.
constexpr qsizetype kMaxSpecifier = 80;

// "<NAME>" or "<NAME:LEN[:TYPE]>" at a "<".
struct Specifier {
  qsizetype nameEnd = 0;            // the ":" or ">" after the name
  qsizetype lenStart = 0, lenEnd = 0;
  qsizetype valueStart = 0;         // after ">"
  bool bare = false;                // "<NAME>"
};

bool readSpecifier(const char16_t* d, qsizetype n, qsizetype lt, Specifier* s) {
  // Name: up to ":" or ">"; anything else ends the attempt (free text holding "<").
  qsizetype i = lt + 1;
  const qsizetype limit = std::min(n, lt + kMaxSpecifier);
  while (i < limit && d[i] != u':' && d[i] != u'>' && d[i] != u'<') ++i;
  if (i >= limit || d[i] == u'<' || i == lt + 1) return false;
  s->nameEnd = i;
  if (d[i] == u'>') {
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
  return true;
}

bool isEndTag(const char16_t* d, const Specifier& s, qsizetype lt, const char16_t* tag) {
  return QStringView(d + lt + 1, s.nameEnd - lt - 1).compare(QStringView(tag), Qt::CaseInsensitive) == 0;
}

// A data specifier with a usable length, <EOR> or <EOH> at `pos`: where a value may end.
bool isMarkerAt(const char16_t* d, qsizetype n, qsizetype pos) {
  Specifier s;
  if (pos >= n || d[pos] != u'<' || !readSpecifier(d, n, pos, &s)) return false;
  if (s.bare) return isEndTag(d, s, pos, u"EOR") || isEndTag(d, s, pos, u"EOH");
  return parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart)) >= 0;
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

QStringList AdifDocument::stationCallsigns() const {
  QStringList calls;
  for (const auto& r : records)
    if (const AdifField* f = find(r, Tag::StationCallsign)) {
      const QStringView v = value(*f);
      if (!calls.contains(v)) calls << v.toString();
    }
  return calls;
}

AdifDocument ReadAdifText(const QString& source, bool utf8) {
  AdifDocument doc;
  doc.text = source;
  doc.decodedAsUtf8 = utf8;
  const QString& text = doc.text;
  const auto* d = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  doc.lineCount = countLines(d, n);
  const QStringView view(text);
  NameCache names(doc);
  doc.fields.reserve(size_t(n / 16));
  AdifRecord current;
  auto startRecord = [&] {
    current = AdifRecord();
    current.first = qsizetype(doc.fields.size());
  };

  LengthIndex lengths(d, n);
  MarkerFinder markers(d, n);
  // The text after a value's end shows the length was right: the end of the file, a blank, or a
  // marker.
  auto endsWell = [&](qsizetype e) { return e >= n || isSpace(d[e]) || isMarkerAt(d, n, e); };

  qsizetype pos = 0;
  while (pos < n) {
    const qsizetype lt = view.indexOf(u'<', pos);
    if (lt < 0) break;
    Specifier spec;
    if (!readSpecifier(d, n, lt, &spec)) {
      pos = lt + 1;
      continue;
    }
    if (spec.bare) {
      pos = spec.valueStart;
      if (isEndTag(d, spec, lt, u"EOR")) {
        if (current.count > 0 || current.badLength) doc.records.push_back(current);
        startRecord();
      } else if (isEndTag(d, spec, lt, u"EOH") && doc.records.empty() && !doc.hasHeader) {
        doc.hasHeader = true;
        doc.headerEnd = lt;
        doc.headerFields.assign(doc.fields.begin() + current.first, doc.fields.end());
        doc.fields.resize(size_t(current.first));
        startRecord();
      }
      continue;
    }
    const qint64 len = parseLength(view.sliced(spec.lenStart, spec.lenEnd - spec.lenStart));
    const qsizetype start = spec.valueStart;
    if (len < 0) {
      current.badLength = true;
      pos = start;
      continue;
    }
    qsizetype charEnd, byteEnd;
    if (len <= kWalkedLength)
      valueEnds(d, n, start, len, &charEnd, &byteEnd);
    else
      lengths.ends(start, len, &charEnd, &byteEnd);
    qsizetype end = -1;
    if (byteEnd >= 0 && byteEnd != charEnd) {
      // A writer that counted UTF-8 bytes: the character count overruns into blanks or the next tag.
      // Usual in a UTF-8 file; in a Windows-1252 file the length is wrong for it.
      qsizetype q = byteEnd;
      bool lineBreak = false;
      for (; q < n && isSpace(d[q]); ++q) lineBreak |= q < charEnd && (d[q] == u'\r' || d[q] == u'\n');
      bool bytes = charEnd < 0 || q >= charEnd || isMarkerAt(d, n, q);
      // There a value ending well by its characters keeps them, unless they reach into a line end.
      if (bytes && !utf8 && charEnd >= 0 && !(q >= charEnd && lineBreak) && endsWell(charEnd)) bytes = false;
      if (bytes) {
        end = byteEnd;
        if (!utf8) current.lengthRecovered = true;
      }
    }
    if (end < 0 && charEnd >= 0 && endsWell(charEnd)) end = charEnd;
    if (end < 0) {
      // The length is wrong. When it runs over the next specifier or <EOR> (a miscounting writer,
      // UTF-8 byte counts in a Windows-1252 file, line ends that lost their CR), the value ends
      // there, so the next field or record is not swallowed. A length that falls short leaves
      // the rest of the value as free text, as before.
      const qsizetype marker = markers.next(start);
      if (charEnd < 0 || marker < charEnd) {
        end = marker;
        while (end > start && isSpace(d[end - 1])) --end;
        current.lengthRecovered = true;
      } else {
        end = charEnd;
      }
    }
    const auto [nameId, tag] = names.get(d + lt + 1, spec.nameEnd - lt - 1);
    doc.fields.push_back({start, end - start, nameId, tag});
    ++current.count;
    pos = end;
  }
  // A QSO cut off by the end of the file is kept so it counts as an error; other tails are dropped.
  if (doc.find(current, Tag::Call)) {
    current.unterminated = true;
    doc.records.push_back(current);
  } else {
    doc.fields.resize(size_t(current.first));
  }
  return doc;
}

AdifDocument ReadAdifBytes(const QByteArray& bytes) {
  // Checked once: the check is a fair share of the reading.
  if (!platform::IsValidUtf8(bytes)) return ReadAdifText(platform::DecodeCp1252(bytes), false);
  const bool bom = bytes.startsWith("\xEF\xBB\xBF");
  return ReadAdifText(QString::fromUtf8(QByteArrayView(bytes).sliced(bom ? 3 : 0)), true);
}

std::optional<AdifDocument> ReadAdifFile(const QString& path, QString* error) {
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
  return ReadAdifBytes(bytes);
}

}  // namespace adif_import
