#include "adif_import/adif_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "adif_import/adif_resync.h"
#include "adif_import/adif_scan.h"
#include "adif_import/adif_value_end.h"
#include "platform/huge_pages.h"
#include "platform/system_error.h"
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

ValueKind kindOf(Tag tag) {
  switch (tag) {
    case Tag::Call: case Tag::StationCallsign: case Tag::Operator: return ValueKind::Call;
    case Tag::QsoDate: return ValueKind::Date;
    case Tag::TimeOn: return ValueKind::Time;
    case Tag::Band: return ValueKind::Band;
    case Tag::Freq: return ValueKind::Number;
    case Tag::Mode: return ValueKind::Mode;
    default: return ValueKind::Free;
  }
}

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

// The fields that make a QSO, counted in a record.
struct Keys {
  int call = 0, date = 0, time = 0;
  void add(Tag t) {
    call += t == Tag::Call;
    date += t == Tag::QsoDate;
    time += t == Tag::TimeOn;
  }
  bool repeated() const { return call > 1 || date > 1 || time > 1; }
  bool none() const { return call == 0 && date == 0 && time == 0; }
};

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

bool AdifDocument::hasQsoField(const AdifRecord& r) const {
  for (const AdifField* f = begin(r); f != end(r); ++f)
    if (f->tag == Tag::Call || f->tag == Tag::QsoDate || f->tag == Tag::TimeOn) return true;
  return false;
}

bool AdifDocument::isQso(const AdifRecord& r) const {
  return r.mended() || hasQsoField(r) || !quotedQsos(r).isEmpty();
}

QStringList AdifDocument::quotedQsos(const AdifRecord& r, QString* quoting, bool* recordEnd) const {
  const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
  const bool ownQso = hasQsoField(r);
  // Every quoting value's QSOs: lengths that each run on into the next record's call chain records
  // into one, and each value quotes one of them.
  QStringList all;
  for (const AdifField* f = begin(r); f != end(r); ++f) {
    if (f->length < 10 || value(*f).indexOf(u'<') < 0) continue;
    // The markers inside the value, read as a file would be.
    const qsizetype n = f->start + f->length;
    bool eor = false, qso = false;
    QStringList calls;
    for (qsizetype i = value(*f).indexOf(u'<'); i >= 0; i = value(*f).indexOf(u'<', i + 1)) {
      scan::Specifier s;
      // No QSO field nor record end has a space in its name: such names are not looked past (this
      // is asked again after the reading, without the text's index).
      const scan::MarkerKind kind = scan::markerAt(d, n, f->start + i, &s, 0);
      if (kind == scan::MarkerKind::Eor) eor = true;
      if (kind != scan::MarkerKind::Field) continue;
      const QStringView name(d + s.nameStart, s.nameEnd - s.nameStart);
      const auto is = [&](const char* tag) { return name.compare(QLatin1StringView(tag), Qt::CaseInsensitive) == 0; };
      if (!is("CALL") && !is("QSO_DATE") && !is("TIME_ON")) continue;
      qso = true;
      if (is("CALL")) {
        const qint64 len = scan::parseLength(QStringView(d + s.lenStart, s.lenEnd - s.lenStart));
        // A value that ends with the tag leaves the call after it, outside the value.
        const qsizetype to = s.valueStart < n ? n : text.size();
        calls << QStringView(d + s.valueStart, std::min<qint64>(len, to - s.valueStart)).trimmed().toString();
      }
    }
    if (!qso || (!eor && ownQso)) continue;
    if (all.isEmpty()) {
      if (quoting) *quoting = names[f->nameId];
      if (recordEnd) *recordEnd = eor;
    }
    all << (calls.isEmpty() ? QStringList{QString()} : calls);
  }
  return all;
}

qsizetype AdifDocument::qsoCount() const {
  qsizetype count = 0;
  for (const auto& r : records)
    if (isQso(r)) ++count;
  return count;
}

qsizetype AdifDocument::qsosWithoutStationCallsign() const {
  qsizetype count = 0;
  for (const auto& r : records) {
    if (!hasQsoField(r)) continue;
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

// Signs of a reading in the wrong count: a mend, a value read in the other count, a record split,
// empty or without a QSO weigh more than a value cut inside a word or ending in a blank.
constexpr qsizetype kStrongOddity = 2;

// Reads the data specifiers of a text one after another. A value is exactly as long as its declared
// length says wherever that fits the text (past blanks a field, <EOR>, <EOH> or the end follows),
// whatever it quotes. Only a value whose length does not fit is mended, on its own: it ends where
// the text reads on by its lengths again (Resync), and every record the mend reaches is named.
class Reader {
 public:
  // `scoring`: the reading is compared with another one by its oddities.
  // `ends` counts over the same text (the survey's, so that its counts are made once).
  Reader(AdifDocument& doc, const ReadStop& stop, Counting counting, bool textBetween, bool scoring, ValueEnds& ends)
      : doc_(doc),
        d_(reinterpret_cast<const char16_t*>(doc.text.constData())),
        n_(doc.text.size()),
        stop_(stop),
        names_(doc),
        ends_(ends),
        counting_(counting),
        textBetween_(textBetween),
        scoring_(scoring),
        resync_(d_, n_, counting_, textBetween, ends_) {
    doc.textBetweenFields = textBetween;
  }

  void run();

 private:
  void startRecord(qsizetype at) {
    current_ = AdifRecord();
    current_.first = qsizetype(doc_.fields.size());
    current_.pos = at;
    keys_ = {};
  }
  void closeRecord(bool terminated);
  void readHeader(qsizetype eoh);
  void pushRecord(AdifRecord r) {
    if (r.pos > spanFrom_ && r.pos < spanTo_)
      r.inValue = true;
    else if (r.pos < reach_ || doubt_)
      if (!r.lengthRecovered && !r.byteCounts) r.touched = true;
    doc_.records.push_back(r);
  }
  // Text other than blanks between a record end and the next marker is an oddity (text after the
  // last record, such as "<EOF>", is not).
  void endGap(qsizetype at) {
    if (gapFrom_ < 0) return;
    const qsizetype from = gapFrom_;
    gapFrom_ = -1;
    // The texts between values, when two readings are compared: a value read in the wrong count
    // adds its rest, or the blank it took in, to them as a text of its own.
    if (scoring_ && !gapAfterRecord_ && !gapIsNote_ && gapTexts_.size() < 256) {
      gapTexts_.insert(QStringView(d_ + from, at - from).toString());
    }
    qsizetype i = from;
    while (i < at && isSpace(d_[i])) ++i;
    if (i >= at) return;
    if (gapAfterRecord_ && at < n_) doc_.oddities += kStrongOddity;
  }
  void pushSplit();
  static void noteField(int* note, int nameId) {
    if (*note < 0) *note = nameId;
  }
  qsizetype readValue(const Specifier& spec, qint64 len);
  qsizetype preferRealRecordEnd(qsizetype m);

  AdifDocument& doc_;
  const char16_t* d_;
  qsizetype n_;
  const ReadStop& stop_;
  NameCache names_;
  ValueEnds& ends_;
  const Counting counting_;
  const bool textBetween_;
  const bool scoring_;
  Resync resync_;
  AdifRecord current_;
  Keys keys_;  // of the current record
  // A mend may end a value at a record end it quotes, so records after it may be pieces of the
  // mended one: the records that start before `reach_` (the mend, and the declared span when it
  // ends inside the text) are named, and so are those read in doubt after it, up to a record end
  // past the reach that ends its line.
  qsizetype reach_ = -1;
  bool doubt_ = false;
  int doubtRecords_ = 0;
  qsizetype spanFrom_ = -1, spanTo_ = -1;  // the declared span of the last value that was mended
  QSet<QString> gapTexts_;                  // the texts between values (when scoring)
  qsizetype gapFrom_ = -1;                  // where the last value (or record) ended
  bool gapAfterRecord_ = false;
  bool gapIsNote_ = false;  // the text after the last value is a lone note, unlike the file's other gaps
  qsizetype headerMends_ = 0;  // mends before the first record, undone when they were in the header
  bool spanPastMend_ = false;  // before the first record, a declared span ran over where its mend ended
  bool startsLine(qsizetype pos) const {
    while (pos > 0 && (d_[pos - 1] == u' ' || d_[pos - 1] == u'\t')) --pos;
    return pos == 0 || d_[pos - 1] == u'\r' || d_[pos - 1] == u'\n';
  }
  bool endsLine(qsizetype pos) const {
    while (pos < n_ && (d_[pos] == u' ' || d_[pos] == u'\t')) ++pos;
    return pos >= n_ || d_[pos] == u'\r' || d_[pos] == u'\n';
  }
  qsizetype closedAt_ = 0;  // of the record being closed
};

void Reader::run() {
  doc_.lineCount = countLines(d_, n_);
  doc_.fields.reserve(size_t(n_ / 16));
  doc_.records.reserve(size_t(n_ / 160));
  platform::PrepareForWriting(doc_.fields.data(), qsizetype(doc_.fields.capacity() * sizeof(AdifField)));
  platform::PrepareForWriting(doc_.records.data(), qsizetype(doc_.records.capacity() * sizeof(AdifRecord)));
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
    if (!readSpecifier(d_, n_, lt, &spec)) {
      pos = lt + 1;
      continue;
    }
    if (spec.bare && !nameIs(d_, spec, u"EOR") && !nameIs(d_, spec, u"EOH")) {
      pos = spec.valueStart;  // "<b>" is text
      continue;
    }
    endGap(lt);
    if (current_.count == 0 && !current_.badLength) current_.pos = lt;
    pos = spec.valueStart;
    if (spec.bare) {
      if (nameIs(d_, spec, u"EOR")) {
        closedAt_ = spec.valueStart;
        closeRecord(true);
        startRecord(pos);
        gapFrom_ = pos;
        gapAfterRecord_ = true;
      } else if (nameIs(d_, spec, u"EOH") && doc_.records.empty() && !doc_.hasHeader && keys_.none() &&
                 doc_.quotedQsos(current_).isEmpty()) {
        // A header holds no QSO field, nor a value holding one: an <EOH> after one (quoted by a
        // mended value, or by a value that took the first QSO in) ends no header.
        // An <EOH> a mend ended at, after a mend whose declared span ran over where it ended, or
        // after a mend and not at the end of its line may be quoted text: the first record is
        // named. A header's field followed by free text (a span that falls short) is no fault.
        const bool quoted = reach_ >= lt || spanPastMend_ || (current_.lengthRecovered && !endsLine(pos));
        doc_.hasHeader = true;
        doc_.headerEnd = lt;
        doc_.fields.resize(size_t(current_.first));
        readHeader(lt);
        reach_ = -1;
        doubt_ = quoted;
        doubtRecords_ = 1;
        startRecord(pos);
      }
      continue;
    }
    const qint64 len = parseLength(view.sliced(spec.lenStart, spec.lenEnd - spec.lenStart));
    if (len < 0) {
      // A specifier whose length is no count: skipped, the rest of the record is read.
      if (!current_.badLength) {
        current_.skippedPos = lt;
        current_.skippedLength = spec.valueStart - lt;
      }
      current_.badLength = true;
      continue;
    }
    pos = readValue(spec, len);
  }
  endGap(n_);
  closedAt_ = n_;
  closeRecord(false);
  if (gapTexts_.size() > 1) doc_.oddities += gapTexts_.size() - 1;
}

// Adds the field and returns where its value ends.
qsizetype Reader::readValue(const Specifier& spec, qint64 len) {
  const qsizetype start = spec.valueStart;
  const auto [nameId, tag] = names_.get(d_ + spec.nameStart, spec.nameEnd - spec.nameStart);
  // Text between fields ends a value in a file that writes it; elsewhere only a lone note does
  // (IsLoneNote), and other text after a value is the rest of a value whose length fell short, and
  // mended.
  ValueFit fit = FitValue(d_, n_, start, len, counting_, ends_, textBetween_, kindOf(tag));
  const bool byteCountingFile = counting_ == Counting::Cp1252Utf8Bytes;
  const auto mended = [&] {
    ++doc_.mends;
    doc_.oddities += kStrongOddity;
    if (doc_.records.empty() && !doc_.hasHeader) ++headerMends_;
    spanFrom_ = start;
    spanTo_ = fit.spanEnd < n_ ? fit.spanEnd : -1;
  };
  if (fit.fit == Fit::Utf8Bytes && !byteCountingFile) {
    // A mend by UTF-8 bytes that runs over a record end the text reads on from is no mend.
    const qsizetype e = resync_.firstRecordEnd(start);
    if (e >= 0 && e < fit.end) fit.fit = Fit::None;
  }
  qsizetype end = fit.end;
  bool noteAfter = fit.beforeText;  // text between fields or a note follows the value
  if (fit.fit == Fit::Utf8Bytes) {
    current_.byteCounts = true;
    noteField(&current_.bytesName, nameId);
    // In a file that counts UTF-8 bytes throughout this is its reading, named for the writer's
    // fault; alone among characters it is a mend.
    if (!byteCountingFile) {
      mended();
      reach_ = std::max(reach_, fit.end);
      doubt_ = true;
      doubtRecords_ = 2;
    }
  } else if (fit.fit == Fit::None) {
    // The value ends where the text reads on by its lengths again, without the blanks before that.
    qsizetype m = preferRealRecordEnd(resync_.endOf(start));
    if (m < 0) {
      const qsizetype lt = QStringView(d_, n_).indexOf(u'<', start);
      m = lt < 0 ? n_ : lt;
    }
    end = m;
    while (end > start && isSpace(d_[end - 1])) --end;
    // A length that fell short inside a word ends the value with that word where a separator or a
    // note stands before the text reads on: that text is no part of the value.
    if (fit.wordEnd > start && fit.wordEnd < end && nextMarker(d_, n_, fit.wordEnd) == m) {
      end = fit.wordEnd;
      noteAfter = true;
    }
    current_.lengthRecovered = true;
    noteField(&current_.noteName, nameId);
    mended();
    reach_ = std::max({reach_, m, fit.spanEnd < n_ ? fit.spanEnd : m});
    // A length that runs over its value no further than into the tag of the field the text reads on
    // from took nothing past that tag in: no record after this one can be a piece of the value. A
    // length ending inside "<EOR>" may as well be one that fell short of a value quoting it.
    Specifier next;
    const bool intoNextTag = m < n_ && fit.spanEnd > m && readSpecifier(d_, n_, m, &next) && !next.bare &&
                             fit.spanEnd <= next.valueStart;
    if (doc_.records.empty() && !doc_.hasHeader && fit.spanEnd > m && !intoNextTag) spanPastMend_ = true;
    doubt_ = true;
    doubtRecords_ = intoNextTag ? 1 : 2;
  }
  // Read in the count the file does not use.
  if (fit.otherCount && fit.fit == Fit::Declared) doc_.oddities += kStrongOddity;
  if (end > start && fit.fit != Fit::None && fit.countsDiffer) {
    // A value cut inside a word.
    if (fit.beforeText && QChar(d_[end - 1]).isLetterOrNumber() && QChar(d_[end]).isLetterOrNumber()) ++doc_.oddities;
    // A value ending in one blank or line end that leaves none before the next marker (or before
    // text): it took in the separator.
    qsizetype k = end - (end - start >= 2 && d_[end - 1] == u'\n' && d_[end - 2] == u'\r' ? 2 : isSpace(d_[end - 1]) ? 1 : 0);
    const bool noneLeft = end >= n_ || (fit.beforeText ? !isSpace(d_[end]) : d_[end] == u'<');
    if (k < end && (k == start || !isSpace(d_[k - 1])) && noneLeft) ++doc_.oddities;
    // In a file that writes text between its fields, a value that takes that text in.
    if (!fit.beforeText && textBetween_) ++doc_.oddities;
  }
  doc_.fields.push_back({start, end - start, nameId, tag});
  ++current_.count;
  keys_.add(tag);
  gapFrom_ = end;
  gapAfterRecord_ = false;
  gapIsNote_ = noteAfter && !textBetween_;
  return end;
}

// Where a mended value of the current record ends, given the first marker `m` from which the text
// reads on. A value that quotes a whole QSO (a pasted record) may read on from the quoted CALL: the
// record would then hold a second CALL, QSO_DATE or TIME_ON, and what follows the quoted <EOR> is a
// piece of a QSO without a CALL. The mend then takes the quoted record in and ends at that piece,
// the rest of its own record, when the record so read holds each of them once.
qsizetype Reader::preferRealRecordEnd(qsizetype m) {
  if (m < 0) return m;
  const Resync::Keys quoted = resync_.keysTo(m);
  if (quoted.recordEnd < 0) return m;
  const auto repeated = [&](const Resync::Keys& k) {
    return keys_.call + k.call > 1 || keys_.date + k.date > 1 || keys_.time + k.time > 1;
  };
  if (!repeated(quoted)) return m;
  const qsizetype after = resync_.endOf(quoted.recordEnd + 1);
  if (after < 0) return m;
  const Resync::Keys rest = resync_.keysTo(after);
  if (rest.recordEnd < 0 || rest.call > 0 || repeated(rest)) return m;
  return after;
}

// The header is free text around its fields: each value is read as declared, up to the <EOH>, or
// up to the next field it runs over.
void Reader::readHeader(qsizetype eoh) {
  doc_.mends -= headerMends_;
  doc_.headerFields.clear();
  qsizetype pos = 0;
  while (pos < eoh) {
    const qsizetype lt = QStringView(d_, eoh).indexOf(u'<', pos);
    if (lt < 0) break;
    Specifier spec;
    if (!readSpecifier(d_, eoh, lt, &spec)) {
      pos = lt + 1;
      continue;
    }
    pos = spec.valueStart;
    if (spec.bare) continue;
    const qint64 len = parseLength(QStringView(d_ + spec.lenStart, spec.lenEnd - spec.lenStart));
    if (len < 0) continue;
    qsizetype end = spec.valueStart + qsizetype(std::min<qint64>(len, eoh - spec.valueStart));
    // A length that does not fit and runs over the next field ends the value where that field
    // begins ("<PROGRAMID:11>adi_test <USERDEF1:8:S>..."): the program's name decides how records read.
    if (!endsAtMarker(d_, eoh, end)) {
      for (qsizetype i = spec.valueStart; i < end; ++i) {
        if (d_[i] != u'<' || !isMarkerAt(d_, eoh, i)) continue;
        end = i;
        while (end > spec.valueStart && isSpace(d_[end - 1])) --end;
        break;
      }
    }
    const auto [nameId, tag] = names_.get(d_ + spec.nameStart, spec.nameEnd - spec.nameStart);
    doc_.headerFields.push_back({spec.valueStart, end - spec.valueStart, nameId, tag});
    pos = end;
  }
}

void Reader::closeRecord(bool terminated) {
  if (!terminated) {
    // A last record without <EOR>: kept when it holds a QSO's field, a mended value (a mend may
    // have taken its CALL in) or a value that took other QSOs in; other tails are dropped.
    if (!doc_.hasQsoField(current_) && !current_.lengthRecovered && doc_.quotedQsos(current_).isEmpty()) {
      doc_.fields.resize(size_t(current_.first));
      return;
    }
    current_.unterminated = true;
  } else if (current_.count == 0 && !current_.badLength) {
    doc_.oddities += kStrongOddity;  // an empty record
    return;
  }
  if (!terminated || keys_.repeated() || keys_.none()) doc_.oddities += kStrongOddity;
  if (keys_.repeated())
    pushSplit();
  else
    pushRecord(current_);
  // The doubt ends at a record end past the reach that ends its line, as the record ends of a
  // file do; record ends quoted in a value seldom do.
  if (doubt_ && closedAt_ >= reach_ && --doubtRecords_ <= 0 && endsLine(closedAt_) && startsLine(current_.pos))
    doubt_ = false;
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
    pushRecord(current_);
    return;
  }
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    AdifRecord r = current_;
    r.first = current_.first + starts[k];
    r.count = starts[k + 1] - starts[k];
    r.split = true;
    if (k > 0) r.pos = f[starts[k]].start;
    if (k + 2 < starts.size()) r.unterminated = false;
    pushRecord(r);
  }
}

}  // namespace

AdifDocument ReadAdifText(const QString& source, bool utf8, const ReadStop& stop) {
  const char16_t* d = reinterpret_cast<const char16_t*>(source.constData());
  ValueEnds ends(d, source.size());
  // The walks over this text look far through it (reading time grows with the file, whatever it holds).
  const scan::TextIndex index(d, source.size(), ends);
  const FileSurvey survey = SurveyFile(d, source.size(), ends);
  const auto read = [&](Counting counting, bool scoring) {
    AdifDocument doc;
    doc.text = source;
    doc.decodedAsUtf8 = utf8;
    Reader(doc, stop, counting, survey.textBetweenFields, scoring, ends).run();
    return doc;
  };
  // How the file counts its lengths is one question for the whole file: the values that fit past
  // blanks in one count only decide it; without a clear answer both readings are made and the one
  // with fewer oddities is kept (UTF-8 bytes in a UTF-8 text, characters in a Windows-1252 one
  // when they tie).
  const Counting bytes = utf8 ? Counting::Utf8Bytes : Counting::Cp1252Utf8Bytes;
  const Counting chars = utf8 ? Counting::Utf8Chars : Counting::Cp1252Chars;
  const Counting usual = utf8 ? bytes : chars, other = utf8 ? chars : bytes;
  if (!survey.countsDiffer) return read(usual, false);
  if (survey.bytesOnly >= 3 && survey.bytesOnly > 3 * survey.charsOnly) return read(bytes, false);
  if (survey.charsOnly >= 3 && survey.charsOnly > 3 * survey.bytesOnly) return read(chars, false);
  AdifDocument first = read(usual, true);
  if (first.cancelled || first.oddities == 0) return first;
  AdifDocument second = read(other, true);
  if (second.cancelled) return first;
  return second.oddities < first.oddities ? std::move(second) : std::move(first);
}

namespace {

// Valid UTF-8 decoded into a buffer on huge pages (see PrepareForWriting).
QString decodeUtf8(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  platform::PrepareForWriting(text.data(), text.size() * qsizetype(sizeof(QChar)));
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QChar* end = decoder.appendToBuffer(text.data(), bytes);
  text.truncate(end - text.constData());
  return text;
}

}  // namespace

AdifDocument ReadAdifBytes(const QByteArray& bytes, const ReadStop& stop) {
  // Checked once: the check is a fair share of the reading.
  const bool utf8 = platform::IsValidUtf8(bytes);
  const bool bom = utf8 && bytes.startsWith("\xEF\xBB\xBF");
  const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
  if (body.startsWith(search_export::kAdifProgramIdField)) {
    // A file of this program: Windows-1252 with exact lengths, even where its bytes also read as
    // UTF-8 ("Ó…" is valid UTF-8). Read so while its lengths fit; a file saved again as UTF-8 fits
    // as UTF-8.
    AdifDocument cp = ReadAdifText(platform::DecodeCp1252(bom ? body.toByteArray() : bytes), false, stop);
    if (cp.cancelled || cp.oddities == 0 || !utf8) return cp;
    AdifDocument u8 = ReadAdifText(decodeUtf8(body), true, stop);
    return u8.oddities < cp.oddities ? std::move(u8) : std::move(cp);
  }
  if (!utf8) return ReadAdifText(platform::DecodeCp1252(bytes), false, stop);
  return ReadAdifText(decodeUtf8(body), true, stop);
}

namespace {

QString fileError(const QString& path, const QString& doing, int errnum) {
  return QStringLiteral("No se pudo %1 el archivo %2: %3.")
      .arg(doing, QFileInfo(path).fileName(), platform::SystemErrorText(errnum));
}

}  // namespace

std::optional<AdifDocument> ReadAdifFile(const QString& path, QString* error, const ReadStop& stop) {
  QFile f(path);
  errno = 0;
  if (!f.open(QIODevice::ReadOnly)) {
    // Qt's own text is the C library's, in English; the operator reads the reason in Spanish.
    const int e = errno;
    if (error) *error = fileError(path, QStringLiteral("abrir"), e ? e : (QFileInfo(path).isDir() ? EISDIR : EIO));
    return std::nullopt;
  }
  // Read whole into a buffer on huge pages; a file of unknown size (a pipe) as it comes.
  QByteArray bytes;
  const qint64 size = f.size();
  if (size > 0 && !f.isSequential()) {
    bytes = QByteArray(size, Qt::Uninitialized);
    platform::PrepareForWriting(bytes.data(), bytes.size());
    const qint64 got = f.read(bytes.data(), size);
    if (got >= 0) bytes.truncate(got);
  } else {
    bytes = f.readAll();
  }
  if (f.error() != QFileDevice::NoError) {
    const int e = errno;
    if (error) *error = fileError(path, QStringLiteral("leer"), e ? e : EIO);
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
