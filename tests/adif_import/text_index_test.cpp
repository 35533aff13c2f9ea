// scan::TextIndex stands in for walks over the text being read. Over generated texts of long runs
// of blanks, Unicode spaces, separators and words, markers, names with a blank inside and long
// lengths (some ending right before a marker in characters or in UTF-8 bytes), letters of two,
// three and four UTF-8 bytes and lone surrogates, every look-ahead answers with the index as the
// walk answers without it.
#include <gtest/gtest.h>

#include <QString>

#include "adif_import/adif_lone_note.h"
#include "adif_import/adif_property.h"
#include "adif_import/adif_scan.h"
#include "adif_import/adif_value_end.h"

using namespace adif_import;

namespace {

QString piece(adifprop::Rng& rng) {
  const auto run = [&](std::initializer_list<char16_t> from, int longest) {
    QString s;
    for (int i = 1 + rng.below(longest); i > 0; --i) s += QChar(from.begin()[rng.below(int(from.size()))]);
    return s;
  };
  switch (rng.below(12)) {
    case 0: return run({u' ', u'\t', u'\r', u'\n'}, 200);
    case 1: return run({u' ', u'\u00A0', u'\u2003', u'\u0085', u'\v'}, 150);
    case 2: return run({u';', u',', u'|', u' '}, 200);
    case 3: return run({u'a', u'Z', u'7', u'.', u'/'}, 300);
    case 4: return run({u'\u00E9', u'\u65E5', u'x', u'\xD83D', u'\xDE00'}, 80);  // pairs and lone halves
    case 5: return QStringLiteral("<CALL:4>K1AB");
    case 6: return QStringLiteral("<EOR>");
    case 7: return QStringLiteral("<COMMENT:%1>").arg(rng.below(400));
    case 8: return QStringLiteral("<b> < <x:y>");
    case 9: return QStringLiteral("\r\n<EOH>");
    default: return QStringLiteral("<see page:00000>");  // a length set once the text is whole
  }
}

// Sets each spaced name's length: more than the walks' near reach, and now and then just the
// characters or UTF-8 bytes to a later marker or to the end, so that some fit.
void setSpacedLengths(QString& t, adifprop::Rng& rng) {
  const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
  for (qsizetype at = t.indexOf(u"<see page:"); at >= 0; at = t.indexOf(u"<see page:", at + 1)) {
    const qsizetype start = at + 16;
    qint64 len = 65 + rng.below(3000);
    if (rng.chance(50)) {
      qsizetype target = t.size();
      for (int skip = rng.below(4), lt = int(t.indexOf(u'<', start)); lt >= 0; lt = int(t.indexOf(u'<', lt + 1)))
        if (skip-- == 0) {
          target = lt - rng.below(2);
          break;
        }
      qint64 chars = 0, bytes = 0;
      for (qsizetype i = start; i < target; ++i) {
        const char16_t c = d[i];
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < t.size() && QChar::isLowSurrogate(d[i + 1]);
        chars += 1;
        bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        i += pair;
      }
      len = rng.chance(50) ? chars : bytes;
    }
    if (len > 99999) len = 99999;
    t.replace(at + 10, 5, QString::number(len).rightJustified(5, u'0'));
  }
}

// Every look-ahead asked of a text, as one line each.
QStringList lookAheads(const QString& t, uint64_t seed) {
  const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
  const qsizetype n = t.size();
  adifprop::Rng rng{seed};
  QStringList out;
  std::vector<qsizetype> at;  // positions asked about: some anywhere, every "<" and what follows a specifier
  for (int i = 0; i < 300; ++i) at.push_back(rng.below(int(n) + 1));
  for (qsizetype lt = t.indexOf(u'<'); lt >= 0; lt = t.indexOf(u'<', lt + 1)) at.push_back(lt);
  for (const qsizetype e : at) {
    out << QStringLiteral("%1: blanks to %2, marker %3").arg(e).arg(scan::skipBlanks(d, n, e)).arg(scan::nextMarker(d, n, e));
    if (e >= n || d[e] != u'<') continue;
    // A specifier read in the whole text and in a first part of it (cut anywhere, also inside a pair).
    for (const qsizetype limit : {n, e + 1 + qsizetype(rng.below(int(n - e)))}) {
      scan::Specifier s;
      const bool read = scan::readSpecifier(d, limit, e, &s);
      out << QStringLiteral("%1 to %2: %3 %4").arg(e).arg(limit).arg(read).arg(read ? s.valueStart : -1);
    }
    scan::Specifier s;
    if (!scan::readSpecifier(d, n, e, &s) || s.bare) continue;
    // A note after the value, wherever its length ends.
    for (int k = 0; k < 6; ++k) {
      const qsizetype end = s.valueStart + rng.below(int(n - s.valueStart) + 1);
      const ValueKind kind = ValueKind(rng.below(7));
      out << QStringLiteral("note %1-%2 kind %3: %4 %5")
                 .arg(s.valueStart)
                 .arg(end)
                 .arg(int(kind))
                 .arg(IsLoneNote(d, n, s.valueStart, end, kind, false))
                 .arg(IsLoneNote(d, n, s.valueStart, end, kind, true));
    }
  }
  // Where long values end, in both counts.
  ValueEnds ends(d, n);
  for (int i = 0; i < 100; ++i) {
    qsizetype start = rng.below(int(n));
    if (start > 0 && QChar::isLowSurrogate(d[start]) && QChar::isHighSurrogate(d[start - 1])) --start;  // as values start
    const qint64 len = rng.below(int(n - start) + 2);
    qsizetype charEnd, byteEnd;
    ends.ends(start, len, &charEnd, &byteEnd);
    out << QStringLiteral("%1+%2: %3 %4").arg(start).arg(len).arg(charEnd).arg(byteEnd);
  }
  return out;
}

// The same value ends, by a walk. ValueEnds gives the end of a character right before a pair of
// surrogates whose first half is the last unit of one of its blocks a unit on, between the two
// halves: its own answer, which the reader's decisions are made on and which is kept.
QString walkedEnds(const QString& t, qsizetype start, qint64 len) {
  const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
  qsizetype charEnd = len == 0 ? start : -1, byteEnd = charEnd;
  qint64 chars = 0, bytes = 0;
  for (qsizetype i = start; i < t.size() && (chars < len || bytes < len);) {
    const bool pair = QChar::isHighSurrogate(d[i]) && i + 1 < t.size() && QChar::isLowSurrogate(d[i + 1]);
    bytes += pair ? 4 : d[i] < 0x80 ? 1 : d[i] < 0x800 ? 2 : 3;
    i += pair ? 2 : 1;
    if (++chars == len) charEnd = i;
    if (bytes == len) byteEnd = i;
  }
  return QStringLiteral("%1+%2: %3 %4").arg(start).arg(len).arg(charEnd).arg(byteEnd);
}

}  // namespace

TEST(TextIndex, LookAheadsAnswerAsTheWalks) {
  adifprop::Rng rng{20240611};
  int fits = 0;
  for (int draw = 0; draw < 150; ++draw) {
    QString t;
    for (int pieces = 20 + rng.below(200); pieces > 0; --pieces) t += piece(rng);
    setSpacedLengths(t, rng);
    const uint64_t seed = rng.next();
    const QStringList walked = lookAheads(t, seed);
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    ValueEnds ends(d, t.size());
    const scan::TextIndex index(d, t.size(), ends);
    const QStringList looked = lookAheads(t, seed);
    ASSERT_EQ(looked.size(), walked.size());
    for (qsizetype i = 0; i < walked.size(); ++i) ASSERT_EQ(looked[i], walked[i]) << "draw " << draw << "\n" << t.toStdString();
    for (qsizetype at = t.indexOf(u"<see page:"); at >= 0; at = t.indexOf(u"<see page:", at + 1)) {
      scan::Specifier s;
      fits += scan::readSpecifier(d, t.size(), at, &s);
    }
    // The counts behind the value ends, against a walk.
    for (const QString& line : walked) {
      if (!line.contains(u'+')) continue;
      const QStringList parts = line.section(u':', 0, 0).split(u'+');
      ASSERT_EQ(line, walkedEnds(t, parts[0].toLongLong(), parts[1].toLongLong())) << "draw " << draw;
    }
  }
  EXPECT_GT(fits, 100);  // names with a blank inside were read as specifiers
}

// Values longer than the walked ones end where a walk ends them, also right before a pair of
// surrogates whose halves two blocks of the counts part: every place of two pairs from 0 to 200,
// every length and start that ends near them, in both counts.
TEST(ValueEnds, LongValuesEndAsTheWalkAroundPairsAtBlockEnds) {
  int checked = 0;
  for (int pre = 0; pre < 200; ++pre) {
    const QString t = QString(pre, u'a') + QStringLiteral("\U0001F600") + QString(130, u'b') + QStringLiteral("\U0001F600") +
                      QString(200, u'c');
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    ValueEnds ends(d, t.size());
    for (const qsizetype start : {0, 1, 3}) {
      if (QChar::isLowSurrogate(d[start])) continue;  // a value starts after a tag, never inside a pair
      for (qint64 len = 65; len < 400; ++len) {
        qsizetype charEnd, byteEnd;
        ends.ends(start, len, &charEnd, &byteEnd);
        ASSERT_EQ(QStringLiteral("%1+%2: %3 %4").arg(start).arg(len).arg(charEnd).arg(byteEnd), walkedEnds(t, start, len))
            << "pair at " << pre;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, (200 * 3 - 2) * 335);
}

// A spaced name's length that ends where a first part of the text ends, right before a pair of
// surrogates whose first half is the last unit of one of ValueEnds' blocks of 64: the walk ends
// it there, and so does the index.
TEST(TextIndex, SpacedNameEndingBeforeAPairAtABlockEnd) {
  for (const int last : {127, 191}) {
    const QString t = QStringLiteral("<see page:%1>").arg(last - 16, 5, 10, QLatin1Char('0')) +
                      QString(last - 16, u'a') + QStringLiteral("\U0001F600<EOR>");
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    ASSERT_TRUE(QChar::isHighSurrogate(d[last]));
    scan::Specifier s;
    ASSERT_TRUE(scan::readSpecifier(d, last, 0, &s));
    ValueEnds ends(d, t.size());
    const scan::TextIndex index(d, t.size(), ends);
    EXPECT_TRUE(scan::readSpecifier(d, last, 0, &s)) << last;
  }
}
