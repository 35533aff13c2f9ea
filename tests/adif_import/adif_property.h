#pragma once
// Generated ADIF files for the reader's property: random records whose values hold any ADIF text
// (markers of every kind, whole records, <EOH>, field names, non-ASCII), written with right
// lengths in every layout (text between fields too: notes after values, separators; and a lone
// note after one value of a file that writes none elsewhere) and every
// counting (UTF-8 in characters or bytes, Windows-1252 in characters or UTF-8 bytes), then again
// with some lengths damaged. "Named" is what the import window lists (WindowNotes). Every right
// file is read exactly, and named only where a value quotes another QSO, a record is refused for
// what it lacks or its lengths count UTF-8 bytes in Windows-1252; a damaged record comes back
// exactly or named, and a record that matches no record of the file is named. A damaged file whose
// wrong length fits the ADIF rule elsewhere is left out of that and counted, and every QSO of it is
// still stored or named; so is a right file whose bytes are also a right file of the other count
// (what a writer of that count makes of other records), read in that count. Shared by the CI sweep
// and the long sweep (fuzz/adif_long_sweep.cpp).
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "adif_import/adif_reader.h"
#include "adif_import/record_parser.h"
#include "platform/text_file.h"

namespace adifprop {

// splitmix64: the same draws on every platform and standard library.
struct Rng {
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % uint64_t(n)); }
  bool chance(int percent) { return below(100) < percent; }
};

enum class Encoding { Utf8Chars, Utf8Bytes, Cp1252, Cp1252Utf8Bytes };
enum class Layout { RecordPerLine, FieldPerLine, BlankSeparated, TextBetween };
inline bool countsBytes(Encoding e) { return e == Encoding::Utf8Bytes || e == Encoding::Cp1252Utf8Bytes; }
inline bool isUtf8(Encoding e) { return e == Encoding::Utf8Chars || e == Encoding::Utf8Bytes; }

// Text between fields as other programs and services write it: it holds no data specifier.
inline const char* const kBetween[] = {" // nota", ";", " x ", " - ok", ",", " <b>nota</b>", " (73)", " // Oklahoma"};
// A lone note after one value of a file that writes no text between its fields otherwise: marks
// after a blank and separators after any value, words after a call, date, time or mode.
inline const char* const kLoneMarks[] = {" // Oklahoma", " (73)", " - ok", " <b>nota</b>", "\t# nota", " ;",
                                         " // nota\r\n", ";", ",", " ; ", "|", ",\r\n"};
inline const char* const kLoneWords[] = {" x", " nota", " 73", " x "};
// IntoNextCall: a remark's length that runs on exactly to the end of the next record's call
// (`amount` is the declared length).
enum class Damage { None, TooLong, FarTooLong, PastTheEnd, TooShort, Utf8BytesForChars, CharsForBytes, IntoNextCall };

struct Field {
  QString name;  // upper case, as the reader names it
  QString written;  // the name as written (any letter case)
  QString value;
  Damage damage = Damage::None;
  int amount = 0;  // of a too-long or too-short damage
  QString note;    // a lone note written after the value
};

struct Record {
  std::vector<Field> fields;
  qsizetype pos = 0;  // of its first specifier in the text
  qsizetype end = 0;  // past its <EOR>
  bool chained = false;  // the remark before it runs on into its call
  bool damaged() const {
    for (const Field& f : fields)
      if (f.damage != Damage::None) return true;
    return false;
  }
};

struct File {
  Encoding encoding = Encoding::Utf8Chars;
  Layout layout = Layout::RecordPerLine;
  QString lineEnd;
  QString between;  // written after every value in the TextBetween layout
  bool header = false;
  std::vector<Record> records;
  QString text;
  QByteArray bytes;
};

// Pieces of values: words, non-ASCII (Windows-1252 and beyond), markers of every kind, whole
// records, line ends and stray marker characters.
inline const char* const kPieces[] = {
    "hola", "73 tnx", "Peña", "Ñandú", "¡qué día!", "Müller", "€5", "…", "São Paulo", " ", "  ", "\r\n", "\n",
    "\r", "\t", "<", ">", ":", "<>", "<EOR>", "<eor>", "<EOH>", "<eoh>", "<CALL:4>W1XX", "<COMMENT:5>hola",
    "<NAME:3>Bob", "<QSO_DATE:8>20240101", "<TIME_ON:4>1200", "<MODE:2>CW", "<APP_X:fake>", "<APP_X_Y:2:S>ab",
    "<CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>", "<PROGRAMID:4>Otro<EOH>", "<b>", "<EOF>",
    "<CALL:40>", "<COMMENT:1000000>", "<Call:4>k9zz <eor>", "x<", "<CALL:", "=<NAME:0>"};
// Beyond Windows-1252: only in UTF-8 files.
inline const char* const kUtf8Pieces[] = {"łódź", "✓", "Ω", "\xF0\x9F\x98\x80", "日本"};

inline QString drawValue(Rng& rng, bool utf8, const QString& ownName) {
  QString v;
  const int pieces = rng.below(7);
  for (int i = 0; i < pieces; ++i) {
    const int kind = rng.below(100);
    if (kind < 5) {
      v += u'<' + ownName + u':' + QString::number(rng.below(6)) + u'>';  // a field of its own name
    } else if (kind < 8 && utf8) {
      v += QString::fromUtf8(kUtf8Pieces[rng.below(int(std::size(kUtf8Pieces)))]);
    } else if (kind < 9) {
      // Many markers in one value.
      const QString one = QString::fromUtf8(kPieces[19 + rng.below(13)]);
      v += one.repeated(10 + rng.below(60));
    } else {
      v += QString::fromUtf8(kPieces[rng.below(int(std::size(kPieces)))]);
    }
  }
  return v;
}

inline QString letterCase(Rng& rng, const QString& upper) {
  switch (rng.below(6)) {
    case 0: return upper.toLower();
    case 1: return upper.left(1) + upper.mid(1).toLower();
    default: return upper;
  }
}

// Records of one file, fields in any order; the fields whose values quote text come first, last or
// anywhere.
inline std::vector<Record> drawRecords(Rng& rng, bool utf8) {
  static const char* const kFree[] = {"COMMENT", "NAME", "QTH", "APP_X_NOTE", "NOTES", "SAT_NAME"};
  std::vector<Record> recs(size_t(1 + rng.below(5)));
  int n = 0;
  for (Record& r : recs) {
    const QString call = QStringLiteral("EA%1Q").arg(++n);
    r.fields = {{"CALL", "CALL", call},
                {"QSO_DATE", "QSO_DATE", "20240105"},
                {"TIME_ON", "TIME_ON", QStringLiteral("12%1").arg(10 + n)}};
    if (rng.chance(50)) r.fields.push_back({"MODE", "MODE", "SSB"});
    const int free = 1 + rng.below(3);
    for (int i = 0; i < free; ++i) {
      const QString name = QLatin1StringView(kFree[rng.below(int(std::size(kFree)))]);
      r.fields.push_back({name, name, drawValue(rng, utf8, name)});
    }
    for (Field& f : r.fields) f.written = letterCase(rng, f.name);
    // Shuffled, then sometimes a quoting field moved first or last.
    for (size_t i = r.fields.size(); i > 1; --i) std::swap(r.fields[i - 1], r.fields[size_t(rng.below(int(i)))]);
  }
  return recs;
}

inline qsizetype codePoints(const QString& s) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())) ++n;
  return n;
}

inline qint64 rightLength(const Field& f, Encoding e) {
  return countsBytes(e) ? f.value.toUtf8().size() : codePoints(f.value);
}

inline qint64 declaredLength(const Field& f, Encoding e) {
  const qint64 right = rightLength(f, e);
  switch (f.damage) {
    case Damage::None: return right;
    case Damage::TooLong: return right + f.amount;
    case Damage::FarTooLong: return right + 20 + f.amount * 40;
    case Damage::PastTheEnd: return 1000000;
    case Damage::TooShort: return std::max<qint64>(0, right - f.amount);
    case Damage::Utf8BytesForChars: return f.value.toUtf8().size();
    case Damage::CharsForBytes: return codePoints(f.value);
    case Damage::IntoNextCall: return f.amount;
  }
  return right;
}

inline void write(File& file, Rng& rng) {
  const bool perField = file.layout == Layout::FieldPerLine || (file.layout == Layout::TextBetween && rng.chance(50));
  const QString fieldSep = perField ? file.lineEnd
                           : file.layout == Layout::BlankSeparated ? QStringLiteral(" ")
                           : rng.chance(50) ? QString() : QStringLiteral(" ");
  const QString recordSep = file.layout == Layout::BlankSeparated && rng.chance(50) ? QStringLiteral(" ") : file.lineEnd;
  QString& t = file.text;
  t.clear();
  if (file.header) t += QStringLiteral("Archivo de prueba") + file.lineEnd + "<PROGRAMID:6>Prueba" + fieldSep + "<EOH>" + file.lineEnd;
  for (size_t k = 0; k < file.records.size(); ++k) {
    Record& r = file.records[k];
    r.pos = t.size();
    for (size_t i = 0; i < r.fields.size(); ++i) {
      const Field& f = r.fields[i];
      if (i > 0) t += fieldSep;
      t += u'<' + f.written + u':' + QString::number(declaredLength(f, file.encoding)) + u'>' + f.value + f.note +
           file.between;
    }
    t += fieldSep + QStringLiteral("<EOR>");
    r.end = t.size();
    if (k + 1 < file.records.size() || rng.chance(70)) t += recordSep;
  }
  file.bytes = isUtf8(file.encoding) ? file.text.toUtf8() : platform::EncodeCp1252(file.text);
}

// A marker as the ADIF rule knows one, written out again here so that the property does not lean on
// the reader's own scanner: <NAME:LEN[:TYPE]>, <EOR> or <EOH>.
inline bool markerAt(const QString& t, qsizetype p) {
  if (p >= t.size() || t[p] != u'<') return false;
  qsizetype i = p + 1;
  while (i < t.size() && t[i] != u':' && t[i] != u'>' && t[i] != u'<' && !t[i].isSpace()) ++i;
  if (i >= t.size() || i == p + 1 || t[i] == u'<' || t[i].isSpace()) return false;
  const QString name = t.mid(p + 1, i - p - 1).toUpper();
  if (t[i] == u'>') return name == u"EOR" || name == u"EOH";
  qsizetype j = ++i;
  while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) ++j;
  if (j == i || j - i > 9 || j >= t.size()) return false;
  if (t[j] == u'>') return true;
  if (t[j] != u':') return false;
  for (++j; j < t.size() && j - p < 80; ++j) {
    if (t[j] == u'>') return true;
    if (t[j] == u'<') return false;
  }
  return false;
}

inline bool fitsAt(const QString& t, qsizetype e) {
  if (e > 0 && e < t.size() && t[e] == u'\n' && t[e - 1] == u'\r') return false;  // a line end is not cut
  while (e < t.size() && (t[e] == u' ' || t[e] == u'\t' || t[e] == u'\r' || t[e] == u'\n')) ++e;
  return e >= t.size() || markerAt(t, e);
}

// Where `len` code points or UTF-8 bytes from `start` end, or -1.
inline qsizetype charsEnd(const QString& t, qsizetype start, qint64 len) {
  qsizetype i = start;
  for (qint64 c = 0; c < len; ++c) {
    if (i >= t.size()) return -1;
    i += (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) ? 2 : 1;
  }
  return i;
}
inline qsizetype bytesEnd(const QString& t, qsizetype start, qint64 len) {
  qsizetype i = start;
  qint64 b = 0;
  while (b < len) {
    if (i >= t.size()) return -1;
    if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
      b += 4;
      i += 2;
    } else {
      const char16_t c = t[i].unicode();
      b += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
      ++i;
    }
  }
  return b == len ? i : -1;
}

// Where the ADIF rule ends a value of `len` that starts at `start`, when it fits: in UTF-8 the
// UTF-8 bytes first, then the characters; in Windows-1252 the characters. -1 when neither fits.
inline qsizetype ruleEnd(const QString& t, qsizetype start, qint64 len, bool utf8) {
  if (utf8) {
    const qsizetype b = bytesEnd(t, start, len);
    if (b >= 0 && fitsAt(t, b)) return b;
  }
  const qsizetype c = charsEnd(t, start, len);
  return c >= 0 && fitsAt(t, c) ? c : -1;
}

// Whether `e` lies inside a marker, after its "<" and before its value.
inline bool insideMarker(const QString& t, qsizetype e) {
  for (qsizetype i = e - 1; i >= 0 && i >= e - 80; --i) {
    if (t[i] == u'>') return false;
    if (t[i] == u'<') return markerAt(t, i) && t.indexOf(u'>', i) + 1 > e;
  }
  return false;
}

inline qint64 quotedLength(const QString& t, qsizetype p) {
  const qsizetype colon = t.indexOf(u':', p);
  const qsizetype gt = t.indexOf(u'>', p);
  if (colon < 0 || colon > gt) return -1;
  qsizetype j = colon + 1;
  qint64 v = 0;
  while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) v = v * 10 + (t[j++].unicode() - u'0');
  return v;
}

// Whether a call, date, time, mode or frequency (by the field's name) is well formed: a note after one is told
// from its rest by leaving it ill formed.
inline bool typedWellFormed(const QString& name, const QString& v) {
  static const QRegularExpression call(QStringLiteral("^(?=.*[0-9])(?=.*[A-Za-z])[A-Za-z0-9/]{3,}$"));
  static const QRegularExpression date(QStringLiteral("^[0-9]{8}$")), time(QStringLiteral("^([0-9]{4}|[0-9]{6})$"));
  static const QRegularExpression mode(QStringLiteral("^[A-Za-z0-9-]+$"));
  static const QRegularExpression number(QStringLiteral("^-?(?=[.]?[0-9])[0-9]*[.]?[0-9]*$"));
  const QString t = v.trimmed();
  if (name == u"CALL" || name == u"STATION_CALLSIGN" || name == u"OPERATOR") return call.match(t).hasMatch();
  if (name == u"FREQ") return number.match(t).hasMatch();
  if (name == u"QSO_DATE") return date.match(t).hasMatch();
  if (name == u"TIME_ON") return time.match(t).hasMatch();
  if (name == u"MODE") return mode.match(t).hasMatch();
  return false;
}

// Whether the text from a value's end `e` to the next marker is a lone note: after a blank or tab
// (not a line end) it opens with neither a letter nor a digit, it is separators (";", ",", "|")
// only and starts on the value's line, it starts on the line after a value of one line of ASCII
// and ends in a blank or line end, or it would leave a well formed call, date, time or mode ill
// formed.
inline bool loneNoteAt(const QString& t, const QString& name, qsizetype start, qsizetype e) {
  qsizetype next = e;
  while (next < t.size() && !markerAt(t, next)) ++next;
  const QString rest = t.mid(e, next - e), note = rest.trimmed();
  if (note.isEmpty()) return false;
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  if ((rest[0] == u' ' || rest[0] == u'\t') && !note[0].isLetterOrNumber()) return true;
  bool separators = rest[0] != u'\r' && rest[0] != u'\n';
  // Text from the line after a value of one line of ASCII (its two counts end alike), up to a line
  // end or a blank before the next marker.
  const QString value = t.mid(start, e - start);
  if (!separators && next < t.size() && blank(rest.back()) && !value.contains(u'\r') && !value.contains(u'\n') &&
      value.toUtf8().size() == value.size())
    return true;
  for (QChar c : note) separators &= c == u';' || c == u',' || c == u'|' || blank(c);
  if (separators) return true;
  return typedWellFormed(name, t.mid(start, e - start)) && !typedWellFormed(name, t.mid(start, next - start));
}

// Where the ADIF rule ends a value of `len` at `start` in a file that counts its lengths one way
// (UTF-8 bytes or characters): that count where a marker follows past blanks or, in a file that
// writes text between its fields, where text follows (not inside a marker nor a word), in other
// files where a lone note follows (not inside a word); else the other count in the same way, where
// a marker follows first. -1 when none fits.
inline qsizetype fileRuleEnd(const QString& t, const QString& name, qsizetype start, qint64 len, bool bytes,
                             bool textBetween) {
  const qsizetype own = bytes ? bytesEnd(t, start, len) : charsEnd(t, start, len);
  const qsizetype other = bytes ? charsEnd(t, start, len) : bytesEnd(t, start, len);
  if (own >= 0 && fitsAt(t, own)) return own;
  const auto cutsLineEnd = [&](qsizetype e) { return e > 0 && e < t.size() && t[e] == u'\n' && t[e - 1] == u'\r'; };
  // Text after a value that goes on with its last word is the rest of that word, no note.
  const auto cutsWord = [&](qsizetype e) {
    return e > start && e < t.size() && t[e - 1].isLetterOrNumber() && t[e].isLetterOrNumber();
  };
  if (own >= 0 && !cutsLineEnd(own) && !insideMarker(t, own) && !cutsWord(own) &&
      (textBetween || loneNoteAt(t, name, start, own)))
    return own;
  if (other >= 0 && other != own) {
    if (fitsAt(t, other)) return other;
    if (textBetween && !cutsLineEnd(other) && !insideMarker(t, other) && !cutsWord(other)) return other;
  }
  return -1;
}

// Where the value of a record's field truly starts in the written text.
inline qsizetype valueStart(const File& file, const Record& r, size_t field) {
  qsizetype p = r.pos;
  for (size_t i = 0;; ++i) {
    p = file.text.indexOf(u'>', p) + 1;
    if (i == field) return p;
    p += r.fields[i].value.size() + r.fields[i].note.size() + file.between.size();
  }
}

// Why a damaged draw is left out of the exact check, or None. Right files are never left out.
enum class LeftOut { None, DamageFits, QuotedFits };

// Calls visit(field, start, end) with where each value of the file truly starts and ends, until
// visit answers true; whether it did.
template <class Visit>
bool anyValue(const File& file, Visit visit) {
  for (const Record& r : file.records) {
    qsizetype p = r.pos;
    for (const Field& f : r.fields) {
      p = file.text.indexOf(u'>', p) + 1;
      const qsizetype trueEnd = p + f.value.size();
      if (visit(f, p, trueEnd)) return true;
      p = trueEnd + f.note.size() + file.between.size();
    }
  }
  return false;
}

inline LeftOut leftOut(const File& file) {
  const bool bytes = countsBytes(file.encoding), between = file.layout == Layout::TextBetween;
  LeftOut why = LeftOut::None;
  anyValue(file, [&](const Field& f, qsizetype p, qsizetype trueEnd) {
    if (f.damage == Damage::None) return false;
    // A damaged length that fits elsewhere cannot be told from a right one.
    const qsizetype end = fileRuleEnd(file.text, f.name, p, declaredLength(f, file.encoding), bytes, between);
    if (end >= 0 && end != trueEnd) {
      why = LeftOut::DamageFits;
      return true;
    }
    // A field quoted in a damaged value whose own length happens to fit past the value's end,
    // over the fields that follow: a reading that finds the value's end again cannot tell it
    // from a field of the file.
    for (qsizetype q = file.text.indexOf(u'<', p); q >= 0 && q < trueEnd; q = file.text.indexOf(u'<', q + 1)) {
      if (!markerAt(file.text, q)) continue;
      const qint64 len = quotedLength(file.text, q);
      if (len < 0) continue;
      const QString name = file.text.mid(q + 1, file.text.indexOf(u':', q) - q - 1).toUpper();
      const qsizetype e = fileRuleEnd(file.text, name, file.text.indexOf(u'>', q) + 1, len, bytes, between);
      if (e > trueEnd) {
        why = LeftOut::QuotedFits;
        return true;
      }
    }
    return false;
  });
  return why;
}

// Whether some right value of the file, read in the count the file does not use, fits the rule
// elsewhere than at its end: the file then reads both ways.
inline bool readsBothWays(const File& file) {
  const bool bytes = countsBytes(file.encoding), between = file.layout == Layout::TextBetween;
  return anyValue(file, [&](const Field& f, qsizetype p, qsizetype trueEnd) {
    // A damage that leaves the length right (a count of bytes where bytes are counted) is none.
    if (declaredLength(f, file.encoding) != rightLength(f, file.encoding) || f.value.size() == f.value.toUtf8().size())
      return false;
    const qsizetype end = fileRuleEnd(file.text, f.name, p, declaredLength(f, file.encoding), !bytes, between);
    return end >= 0 && end != trueEnd;
  });
}

// Whether the reading is itself a file of right lengths in the count the file does not use: every
// value read (header's too) is exactly as long as its declared length in that count, and between
// them stands only text that holds no data specifier (blanks, line ends, <EOR>, <EOH>, notes).
// Such bytes are what a writer of the other count makes of other records: no reader can be right
// on both.
inline bool readsAsAnotherRightFile(const File& file, const adif_import::AdifDocument& doc) {
  const QString& t = doc.text;
  const bool bytes = !countsBytes(file.encoding);
  std::vector<const adif_import::AdifField*> fields;
  for (const adif_import::AdifField& f : doc.headerFields) fields.push_back(&f);
  for (const adif_import::AdifRecord& r : doc.records)
    for (const adif_import::AdifField* f = doc.begin(r); f != doc.end(r); ++f) fields.push_back(f);
  bool differ = false;
  qsizetype from = -1;  // end of the last value; -1 before the first
  const auto noSpecifier = [&](qsizetype a, qsizetype b) {
    for (qsizetype q = t.indexOf(u'<', a); q >= 0 && q < b; q = t.indexOf(u'<', q + 1)) {
      if (!markerAt(t, q)) continue;
      const QString tag = t.mid(q, 5).toUpper();
      if (tag != u"<EOR>" && tag != u"<EOH>") return false;
    }
    return true;
  };
  for (const adif_import::AdifField* f : fields) {
    const qsizetype lt = t.lastIndexOf(u'<', f->start - 1);
    if (lt < 0 || !markerAt(t, lt) || t.indexOf(u'>', lt) + 1 != f->start) return false;
    const QString v = t.mid(f->start, f->length);
    const qint64 len = quotedLength(t, lt);
    if (len != (bytes ? qint64(v.toUtf8().size()) : codePoints(v))) return false;
    differ |= codePoints(v) != v.toUtf8().size();
    if (from >= 0 && !noSpecifier(from, lt)) return false;
    from = f->start + f->length;
  }
  return differ && from >= 0 && noSpecifier(from, t.size());
}

struct Outcome {
  QStringList failures;  // empty when the property holds
  int named = 0;         // records the import window lists
  int keptNotes = 0;     // values of stored, named records mended with the text written after them
};

inline QString fieldsOf(const adif_import::AdifDocument& doc, const adif_import::AdifRecord& r) {
  QStringList parts;
  for (const adif_import::AdifField* f = doc.begin(r); f != doc.end(r); ++f)
    parts << doc.name(*f) + u'=' + doc.value(*f).toString();
  return parts.join(u'|');
}

inline QString fieldsOf(const Record& r) {
  QStringList parts;
  for (const Field& f : r.fields) parts << f.name + u'=' + f.value;
  return parts.join(u'|');
}

// Reads the file, lists its records as the import window does, and checks the property.
inline Outcome check(const File& file, bool damaged, bool leftOutOfExact) {
  using namespace adif_import;
  Outcome out;
  const AdifDocument doc = ReadAdifBytes(file.bytes);
  const std::vector<RecordNote> notes = WindowNotes(doc, {});
  out.named = int(notes.size());
  std::vector<bool> noted(doc.records.size(), false);
  for (const RecordNote& n : notes) noted[size_t(n.record)] = true;
  const QString listed = NoteLines(doc, notes).join(u'\n');
  // A mended value may end at an <EOH> it quotes; the record after it is then named.
  // A wrong length that fits elsewhere may also reach an <EOH>: the file is then only checked QSO
  // by QSO.
  if (!leftOutOfExact && doc.hasHeader != file.header && !(doc.records.size() > 0 && noted[0]))
    out.failures << QStringLiteral("header %1").arg(doc.hasHeader);
  if (file.header && doc.programName() != u"Prueba") out.failures << "program " + doc.programName();
  // A named record covers the text from its start to the next record's; a QSO of a chain it holds
  // that does not start it is named by its call (unless the call's own length is damaged).
  const auto covered = [&](const Record& r) {
    bool cover = false, own = false;
    for (size_t i = 0; i < doc.records.size(); ++i) {
      const qsizetype from = doc.records[i].pos;
      const qsizetype to = i + 1 < doc.records.size() ? doc.records[i + 1].pos : doc.text.size();
      cover = cover || (noted[i] && from < r.end && to > r.pos);
      own = own || (noted[i] && from == r.pos);
    }
    const auto call = std::find_if(r.fields.begin(), r.fields.end(), [](const Field& f) { return f.name == u"CALL"; });
    return cover && (own || !r.chained || call->damage != Damage::None || listed.contains(call->value));
  };
  std::vector<bool> matched(doc.records.size(), false);
  size_t k = 0;
  for (const Record& r : file.records) {
    while (k < doc.records.size() && doc.records[k].pos < r.pos) ++k;
    const bool found = k < doc.records.size() && doc.records[k].pos == r.pos;
    const bool exact = found && fieldsOf(doc, doc.records[k]) == fieldsOf(r);
    if (exact) matched[k] = true;
    if (leftOutOfExact) {
      // The QSO is stored (a record read from its text is staged), or named.
      bool stored = exact;
      for (size_t i = 0; i < doc.records.size() && !stored; ++i)
        stored = doc.records[i].pos >= r.pos && doc.records[i].pos < r.end &&
                 ParseRecord(doc, doc.records[i], {}).verdict == Verdict::Accepted;
      if (!stored && !covered(r)) out.failures << QStringLiteral("QSO at %1 neither stored nor named").arg(r.pos);
      continue;
    }
    // In a file of right lengths every record is read exactly; in a damaged one a record the
    // damage reaches may be named instead.
    if (!damaged || (!r.damaged() && !covered(r))) {
      if (!exact)
        out.failures << QStringLiteral("record at %1 not read as written: %2").arg(r.pos).arg(
                            found ? fieldsOf(doc, doc.records[k]) : QStringLiteral("missing"));
      continue;
    }
    if (!exact && !covered(r)) out.failures << QStringLiteral("damaged record at %1 neither exact nor named").arg(r.pos);
  }
  // A call, own call, operator, mode or frequency mended after a length that ends inside a word of
  // it is stored without the note or separator after it; other mended values that keep it are
  // counted.
  QHash<qsizetype, QStringView> stored;  // values of the named records that are staged, by start
  for (size_t i = 0; damaged && i < doc.records.size(); ++i)
    if (noted[i] && ParseRecord(doc, doc.records[i], {}).verdict == Verdict::Accepted)
      for (const AdifField* f = doc.begin(doc.records[i]); f != doc.end(doc.records[i]); ++f)
        stored.insert(f->start, doc.value(*f));
  anyValue(file, [&](const Field& f, qsizetype p, qsizetype) {
    if (f.damage == Damage::None || !stored.contains(p)) return false;
    const QStringView read = stored.value(p);
    if (read.size() <= f.value.size() || !QString(f.value + f.note + file.between).startsWith(read) ||
        read.sliced(f.value.size()).trimmed().isEmpty())
      return false;
    const qsizetype cut = charsEnd(f.value, 0, declaredLength(f, file.encoding));
    const qsizetype cutBytes = bytesEnd(f.value, 0, declaredLength(f, file.encoding));
    const auto inWord = [&](qsizetype e) {
      return e > 0 && e < f.value.size() && f.value[e - 1].isLetterOrNumber() && f.value[e].isLetterOrNumber();
    };
    const bool word = f.name == u"CALL" || f.name == u"STATION_CALLSIGN" || f.name == u"OPERATOR" ||
                      f.name == u"MODE" || f.name == u"FREQ";
    if (word && inWord(countsBytes(file.encoding) ? cutBytes : cut))
      out.failures << QStringLiteral("value at %1 stored with the text after it: %2").arg(p).arg(read);
    else
      ++out.keptNotes;
    return false;
  });
  for (size_t i = 0; i < doc.records.size(); ++i) {
    const AdifRecord& r = doc.records[i];
    // A piece of a damaged value that holds no QSO is neither staged nor listed: nothing is lost.
    if (!leftOutOfExact && !matched[i] && !noted[i] && (!damaged || doc.isQso(r)))
      out.failures << QStringLiteral("record at %1 unnamed and not in the file: %2").arg(r.pos).arg(fieldsOf(doc, r));
    // A right file is named only for a quoted QSO, a refusal, or UTF-8 bytes in Windows-1252.
    AdifRecord marks = r;
    marks.byteCounts = marks.byteCounts && file.encoding != Encoding::Cp1252Utf8Bytes;
    if (!damaged && !leftOutOfExact && marks.mended())
      out.failures << QStringLiteral("record at %1 of a right file named as mended").arg(r.pos);
  }
  return out;
}

struct Draw {
  File right, damaged;
  int damagedFields = 0;
  bool wordCut = false;  // a length short inside a word of a call, own call, operator, mode or frequency
  int chainLinks = 0;    // remarks that run on into the next record's call, one after another
};

// One draw: the records, written right and written with some lengths damaged, in one layout and
// counting.
inline Draw draw(Rng& rng) {
  Draw d;
  File& f = d.right;
  f.encoding = Encoding(rng.below(4));
  f.layout = Layout(rng.below(4));
  f.lineEnd = rng.chance(50) ? QStringLiteral("\r\n") : QStringLiteral("\n");
  if (f.layout == Layout::TextBetween) f.between = QString::fromUtf8(kBetween[rng.below(int(std::size(kBetween)))]);
  f.header = rng.chance(60);
  f.records = drawRecords(rng, isUtf8(f.encoding));
  // No value ends in CR where the LF of a line end may follow it: no reading ends a value between
  // the two, so such a value is no right one.
  for (Record& r : f.records)
    for (Field& x : r.fields)
      if (x.value.endsWith(u'\r')) x.value += u'.';
  // A lone note after one value in a third of the files without text between fields, drawn apart
  // so that the rest of the draw is as before.
  Rng noteRng{rng.s ^ 0xA0761D6478BD642Full};
  if (f.layout != Layout::TextBetween && noteRng.chance(35)) {
    Record& r = f.records[size_t(noteRng.below(int(f.records.size())))];
    Field& x = r.fields[size_t(noteRng.below(int(r.fields.size())))];
    const bool typed = x.name == u"CALL" || x.name == u"QSO_DATE" || x.name == u"TIME_ON" || x.name == u"MODE";
    x.note = QString::fromUtf8(typed && noteRng.chance(40) ? kLoneWords[noteRng.below(int(std::size(kLoneWords)))]
                                                             : kLoneMarks[noteRng.below(int(std::size(kLoneMarks)))]);
    // A comment on lines of its own after a value of one line of ASCII, in any layout.
    const bool oneLine = !x.value.contains(u'\r') && !x.value.contains(u'\n') && x.value.toUtf8().size() == x.value.size();
    if (oneLine && noteRng.chance(30))
      x.note = f.lineEnd + QStringLiteral("This is a random comment") + (noteRng.chance(50) ? f.lineEnd : QStringLiteral(" "));
  }
  // Chains of two and three remarks in a tenth of the files, each too long exactly up to the end of
  // the next record's call, which comes first in it; drawn apart too.
  Rng chainRng{rng.s ^ 0x2545F4914F6CDD1Dull};
  std::vector<std::pair<size_t, size_t>> chain;  // the remark of each record of the chain but its last
  if (f.records.size() >= 3 && chainRng.chance(10)) {
    const int links = f.records.size() >= 4 && chainRng.chance(50) ? 3 : 2;
    const size_t first = size_t(chainRng.below(int(f.records.size()) - links));
    for (size_t k = first; k < first + size_t(links); ++k) {
      const std::vector<Field>& fields = f.records[k].fields;
      std::vector<size_t> remarks;
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name != u"CALL" && fields[i].name != u"QSO_DATE" && fields[i].name != u"TIME_ON" &&
            fields[i].name != u"MODE")
          remarks.push_back(i);
      chain.push_back({k, remarks[size_t(chainRng.below(int(remarks.size())))]});
      std::vector<Field>& next = f.records[k + 1].fields;
      const auto call = std::find_if(next.begin(), next.end(), [](const Field& x) { return x.name == u"CALL"; });
      std::rotate(next.begin(), call, call + 1);
    }
  }
  // A length one or two short inside a word of a call, own call, operator, mode or frequency in a
  // third of the files, half of those without text between fields with a note, a separator or a
  // comment after that value only; drawn apart too.
  Rng wordRng{rng.s ^ 0x5851F42D4C957F2Dull};
  size_t wordRecord = 0, wordField = 0;
  const bool wordCut = d.wordCut = wordRng.chance(35);
  if (wordCut) {
    wordRecord = size_t(wordRng.below(int(f.records.size())));
    std::vector<Field>& fields = f.records[wordRecord].fields;
    static const char* const kWordFields[][2] = {
        {"CALL", ""}, {"MODE", "FT8"}, {"STATION_CALLSIGN", "LU9XYZ"}, {"OPERATOR", "EA9OP"}, {"FREQ", "14.074"}};
    const auto& [name, value] = kWordFields[wordRng.below(int(std::size(kWordFields)))];
    wordField = size_t(std::find_if(fields.begin(), fields.end(), [&](const Field& x) { return x.name == name; }) -
                       fields.begin());
    if (wordField == fields.size()) {
      // Not before the call of a chained record, nor without moving the chain's remark along.
      const bool callFirst = !chain.empty() && wordRecord > chain.front().first && wordRecord <= chain.back().first + 1;
      wordField = size_t(callFirst + wordRng.below(int(fields.size()) + 1 - callFirst));
      fields.insert(fields.begin() + qsizetype(wordField), Field{name, letterCase(wordRng, name), value});
      for (auto& [k, i] : chain)
        if (k == wordRecord && i >= wordField) ++i;
    }
    if (f.layout != Layout::TextBetween && wordRng.chance(50)) {
      for (Record& r : f.records)
        for (Field& x : r.fields) x.note.clear();
      const int kind = wordRng.below(3);
      fields[wordField].note = kind == 0   ? QString::fromUtf8(kLoneWords[wordRng.below(int(std::size(kLoneWords)))])
                               : kind == 1 ? f.lineEnd + QStringLiteral("This is a random comment") + f.lineEnd
                                           : QString::fromUtf8(kLoneMarks[wordRng.below(int(std::size(kLoneMarks)))]);
    }
  }
  Rng writeRng{rng.next()};
  Rng sameWrite = writeRng;
  write(f, writeRng);
  d.damaged = f;
  // Damage one to three fields.
  const int count = 1 + rng.below(3);
  for (int i = 0; i < count; ++i) {
    Record& r = d.damaged.records[size_t(rng.below(int(d.damaged.records.size())))];
    Field& fd = r.fields[size_t(rng.below(int(r.fields.size())))];
    static const Damage kinds[] = {Damage::TooLong, Damage::FarTooLong, Damage::PastTheEnd, Damage::TooShort,
                                   Damage::Utf8BytesForChars, Damage::CharsForBytes};
    fd.damage = kinds[rng.below(int(std::size(kinds)))];
    fd.amount = 1 + rng.below(4);
  }
  if (wordCut) {
    Field& fd = d.damaged.records[wordRecord].fields[wordField];
    fd.damage = Damage::TooShort;
    fd.amount = 1 + wordRng.below(2);
  }
  for (const auto& [k, i] : chain) {
    d.damaged.records[k].fields[i].damage = Damage::IntoNextCall;
    d.damaged.records[k + 1].chained = true;
  }
  d.chainLinks = int(chain.size());
  for (const Record& r : d.damaged.records)
    for (const Field& fd : r.fields) d.damagedFields += fd.damage != Damage::None;
  // A chained length counts up to where the next record's call ends, which moves with the digits of
  // the lengths before it: written again until it holds.
  for (bool again = true; again;) {
    Rng w = sameWrite;
    write(d.damaged, w);
    again = false;
    for (const auto& [k, i] : chain) {
      const Record& next = d.damaged.records[k + 1];
      const qsizetype from = valueStart(d.damaged, d.damaged.records[k], i);
      const QString run = d.damaged.text.mid(from, valueStart(d.damaged, next, 0) + next.fields[0].value.size() - from);
      const qint64 len = countsBytes(d.damaged.encoding) ? run.toUtf8().size() : codePoints(run);
      Field& fd = d.damaged.records[k].fields[i];
      again = again || fd.amount != len;
      fd.amount = int(len);
    }
  }
  return d;
}

inline QString dump(const File& f) {
  QString s;
  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(f.bytes);
  const std::vector<adif_import::RecordNote> notes = adif_import::WindowNotes(doc, {});
  for (const Record& r : f.records) {
    s += QStringLiteral("  want %1%2: ").arg(r.pos).arg(r.damaged() ? " damaged" : "");
    for (const Field& x : r.fields)
      s += x.name + u'(' + QString::number(int(x.damage)) + u')' + u'=' + x.value + u'|';
    s += u'\n';
  }
  for (const adif_import::AdifRecord& r : doc.records) s += QStringLiteral("  got %1: %2\n").arg(r.pos).arg(fieldsOf(doc, r));
  for (const QString& line : adif_import::NoteLines(doc, notes)) s += "  listed:" + line + u'\n';
  return s;
}

inline QString describe(const File& f) {
  const char* enc[] = {"UTF-8 characters", "UTF-8 bytes", "Windows-1252", "Windows-1252 in UTF-8 bytes"};
  const char* lay[] = {"record per line", "field per line", "blank-separated", "text between fields"};
  return QStringLiteral("%1, %2, %3, %4\n%5")
      .arg(QLatin1StringView(enc[int(f.encoding)]), QLatin1StringView(lay[int(f.layout)]),
           f.lineEnd == u"\n" ? QStringLiteral("LF") : QStringLiteral("CR LF"),
           f.header ? QStringLiteral("header") : QStringLiteral("no header"), f.text) + u'\n' + dump(f);
}

struct Tally {
  int files = 0, rightFiles = 0, damagedFiles = 0, betweenFiles = 0, loneNoteFiles = 0, named = 0, damageFits = 0, quotedFits = 0,
      otherCount = 0, ambiguous = 0, failed = 0, wordCuts = 0, chains = 0, keptNotes = 0;
  QStringList firstFailures;
};

// Runs `count` draws from `seed`; each gives a right file and a damaged one.
inline Tally sweep(uint64_t seed, int count, int keepFailures = 5) {
  Tally t;
  Rng rng{seed};
  for (int i = 0; i < count; ++i) {
    const Draw d = draw(rng);
    for (const File* f : {&d.right, &d.damaged}) {
      const bool damaged = f == &d.damaged;
      const LeftOut why = damaged ? leftOut(*f) : LeftOut::None;
      t.damageFits += why == LeftOut::DamageFits;
      t.quotedFits += why == LeftOut::QuotedFits;
      ++t.files;
      t.rightFiles += !damaged;
      t.damagedFiles += damaged;
      t.betweenFiles += f->layout == Layout::TextBetween;
      t.loneNoteFiles += anyValue(*f, [](const Field& x, qsizetype, qsizetype) { return !x.note.isEmpty(); });
      t.wordCuts += damaged && d.wordCut;
      t.chains += damaged && d.chainLinks > 0;
      Outcome o = check(*f, damaged, why != LeftOut::None);
      // A file that reads both ways may be read in the other count: a right one only where its
      // bytes are also a right file of that count (no reader is right on both), a damaged one
      // where nothing tells the counts apart. Counted, and every QSO of it is still stored or named.
      if (!o.failures.isEmpty() && why == LeftOut::None && readsBothWays(*f) &&
          (damaged || readsAsAnotherRightFile(*f, adif_import::ReadAdifBytes(f->bytes)))) {
        const Outcome q = check(*f, damaged, true);
        if (q.failures.isEmpty()) {
          ++(damaged ? t.otherCount : t.ambiguous);
          o = q;
        }
      }
      t.named += o.named;
      t.keptNotes += o.keptNotes;
      if (!o.failures.isEmpty()) {
        ++t.failed;
        if (t.failed == 1 && qEnvironmentVariableIsSet("ADIF_SWEEP_DUMP")) {
          QFile out(qEnvironmentVariable("ADIF_SWEEP_DUMP"));
          if (out.open(QIODevice::WriteOnly)) out.write(f->bytes);
        }
        if (t.firstFailures.size() < keepFailures)
          t.firstFailures << QStringLiteral("draw %1 (%2): %3\n%4")
                                 .arg(i)
                                 .arg(damaged ? "damaged" : "right")
                                 .arg(o.failures.join(QStringLiteral("; ")), describe(*f));
      }
    }
  }
  return t;
}

}  // namespace adifprop
