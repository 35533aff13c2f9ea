#include "adif_import/adif_reader.h"

#include <QFile>
#include <QHash>
#include <QStringView>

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

// Name ids by spelling as written, so each spelling is upper-cased once.
class NameCache {
 public:
  explicit NameCache(AdifDocument& doc) : doc_(doc) {}
  std::pair<int, Tag> get(QStringView raw) {
    auto it = cache_.constFind(raw);
    if (it != cache_.constEnd()) return *it;
    QString upper = raw.toString().toUpper();
    const Tag tag = tagOf(upper);
    qsizetype id = doc_.names.indexOf(upper);
    if (id < 0) {
      id = doc_.names.size();
      doc_.names.append(upper);
    }
    return *cache_.insert(raw, {int(id), tag});
  }

 private:
  AdifDocument& doc_;
  QHash<QStringView, std::pair<int, Tag>> cache_;
};

inline bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

inline int utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Where a value of `len` characters starting at `start` ends, or -1 when it runs past `n`.
// Also finds where `len` UTF-8 bytes end (-1 when that cuts a character or runs past `n`).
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
  qsizetype lines = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (d[i] == u'\r') {
      ++lines;
      if (i + 1 < n && d[i + 1] == u'\n') ++i;
    } else if (d[i] == u'\n') {
      ++lines;
    }
  }
  if (n > 0 && d[n - 1] != u'\r' && d[n - 1] != u'\n') ++lines;
  return lines;
}

// Longest data specifier we look for before giving up on a "<" of free text.
constexpr qsizetype kMaxSpecifier = 80;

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

  qsizetype pos = 0;
  while (pos < n) {
    const qsizetype lt = view.indexOf(u'<', pos);
    if (lt < 0) break;
    // Name: up to ":" or ">"; anything else ends the attempt (free text holding "<").
    qsizetype i = lt + 1;
    const qsizetype limit = std::min(n, lt + kMaxSpecifier);
    while (i < limit && d[i] != u':' && d[i] != u'>' && d[i] != u'<') ++i;
    if (i >= limit || d[i] == u'<' || i == lt + 1) {
      pos = lt + 1;
      continue;
    }
    const QStringView rawName = view.sliced(lt + 1, i - lt - 1);
    if (d[i] == u'>') {
      pos = i + 1;
      if (rawName.compare(u"EOR", Qt::CaseInsensitive) == 0) {
        if (current.count > 0 || current.badLength) doc.records.push_back(current);
        startRecord();
      } else if (rawName.compare(u"EOH", Qt::CaseInsensitive) == 0 && doc.records.empty() && !doc.hasHeader) {
        doc.hasHeader = true;
        doc.headerEnd = lt;
        doc.headerFields.assign(doc.fields.begin() + current.first, doc.fields.end());
        doc.fields.resize(size_t(current.first));
        startRecord();
      }
      continue;
    }
    // Length, then an optional type, then ">".
    const qsizetype lenStart = i + 1;
    qsizetype j = lenStart;
    while (j < limit && d[j] != u':' && d[j] != u'>' && d[j] != u'<') ++j;
    qsizetype gt = j;
    if (j < limit && d[j] == u':') {
      gt = j + 1;
      while (gt < limit && d[gt] != u'>' && d[gt] != u'<') ++gt;
    }
    if (gt >= limit || d[gt] != u'>') {
      pos = lt + 1;
      continue;
    }
    const qint64 len = parseLength(view.sliced(lenStart, j - lenStart));
    const qsizetype start = gt + 1;
    if (len < 0) {
      current.badLength = true;
      pos = start;
      continue;
    }
    qsizetype charEnd, byteEnd;
    valueEnds(d, n, start, len, &charEnd, &byteEnd);
    qsizetype end = charEnd;
    if (utf8 && byteEnd >= 0 && byteEnd != charEnd) {
      // A writer that counted UTF-8 bytes: the character count overruns into blanks or the next tag.
      qsizetype q = byteEnd;
      while (q < n && isSpace(d[q])) ++q;
      if (charEnd < 0 || q >= charEnd || d[q] == u'<') end = byteEnd;
    }
    if (end < 0) {
      current.badLength = true;
      pos = start;
      continue;
    }
    const auto [nameId, tag] = names.get(rawName);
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
  const bool utf8 = platform::IsValidUtf8(bytes);
  return ReadAdifText(platform::DecodeUtf8OrCp1252(bytes), utf8);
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
