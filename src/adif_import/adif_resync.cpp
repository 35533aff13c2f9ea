#include "adif_import/adif_resync.h"

#include <QStringView>
#include <algorithm>

#include "adif_import/adif_scan.h"
#include "platform/huge_pages.h"

namespace adif_import {

using namespace scan;

qsizetype Resync::endOf(qsizetype from) {
  if (!built_ || from < builtFrom_) build(from);
  const qsizetype k = indexAtOrAfter(from);
  if (k >= qsizetype(markers_.size()) || markers_[size_t(k)].nextGood < 0) return -1;
  return markers_[size_t(markers_[size_t(k)].nextGood)].pos;
}

qsizetype Resync::firstRecordEnd(qsizetype from) {
  if (!built_ || from < builtFrom_) build(from);
  const qsizetype k = indexAtOrAfter(from);
  if (k >= qsizetype(markers_.size())) return -1;
  const qint32 e = markers_[size_t(k)].nextGoodEnd;
  return e < 0 ? -1 : markers_[size_t(e)].pos;
}

Resync::Keys Resync::keysTo(qsizetype pos) {
  Keys keys;
  if (!built_ || pos < builtFrom_) build(pos);
  const qsizetype count = qsizetype(markers_.size());
  qsizetype k = indexAtOrAfter(pos);
  for (int steps = 0; steps < 512 && k < count && markers_[size_t(k)].good; ++steps) {
    const Marker& m = markers_[size_t(k)];
    if (m.eor) {
      keys.recordEnd = m.pos;
      break;
    }
    qsizetype next;
    if (m.skipped) {
      next = m.valueStart;
    } else if (m.field) {
      Specifier s;
      readSpecifier(d_, n_, m.pos, &s);
      keys.call += nameIs(d_, s, u"CALL");
      keys.date += nameIs(d_, s, u"QSO_DATE");
      keys.time += nameIs(d_, s, u"TIME_ON");
      next = m.beforeText ? m.end : skipBlanks(d_, n_, m.end);
    } else {
      break;  // <EOH>
    }
    k = indexAtOrAfter(next, k + 1);
  }
  return keys;
}

// Searched from `first` on, doubling the step: the marker after a value is usually the next one,
// so the search costs the logarithm of the markers the value quotes, not of the whole file.
qsizetype Resync::indexAtOrAfter(qsizetype pos, qsizetype first) const {
  const qsizetype count = qsizetype(markers_.size());
  qsizetype lo = first, step = 1;
  while (lo + step < count && markers_[size_t(lo + step)].pos < pos) {
    lo += step;
    step *= 2;
  }
  const auto from = markers_.begin() + lo, to = markers_.begin() + std::min(count, lo + step + 1);
  return std::lower_bound(from, to, pos, [](const Marker& m, qsizetype p) { return m.pos < p; }) - markers_.begin();
}

// Every marker from `from` on, then from the last back: a marker is good when
// - it is <EOR> or <EOH> followed, past blanks, by a marker or the end of the text;
// - it is a field whose length fits and the marker after its value (past text between fields,
//   in a file that writes it) is good (or the text ends);
// - it is a specifier whose length is no count (skipped, with the text after it) and the next
//   marker after it is good.
// A marker quoted in free text fails these tests, so a reading from it is no reading; a second
// wrong length in the same record is read over by the first one's mend.
void Resync::build(qsizetype from) {
  built_ = true;
  builtFrom_ = from;
  markers_.clear();
  markers_.reserve(size_t((n_ - from) / 12));
  platform::PrepareForWriting(markers_.data(), qsizetype(markers_.capacity() * sizeof(Marker)));
  const QStringView text(d_, n_);
  for (qsizetype lt = text.indexOf(u'<', from); lt >= 0; lt = text.indexOf(u'<', lt + 1)) {
    Specifier s;
    const MarkerKind kind = markerAt(d_, n_, lt, &s);
    // A specifier whose length is no count is skipped by the reading: a value may end before it.
    const bool skipped = kind == MarkerKind::None && readSpecifier(d_, n_, lt, &s) && !s.bare;
    if (kind == MarkerKind::None && !skipped) continue;
    Marker m;
    m.pos = lt;
    m.valueStart = s.valueStart;
    m.eor = kind == MarkerKind::Eor;
    m.skipped = skipped;
    if (kind == MarkerKind::Field) {
      m.field = true;
      const qint64 len = parseLength(QStringView(d_ + s.lenStart, s.lenEnd - s.lenStart));
      const ValueFit f = FitValue(d_, n_, s.valueStart, len, counting_, ends_, textBetween_, KindOfName(d_, s));
      m.end = f.end;
      m.beforeText = f.beforeText;
    }
    markers_.push_back(m);
  }
  const qsizetype count = qsizetype(markers_.size());
  qint32 nextGood = -1, nextGoodEnd = -1;  // of the markers after the current one
  for (qsizetype i = count - 1; i >= 0; --i) {
    Marker& m = markers_[size_t(i)];
    bool good = false;
    if (!m.field && !m.skipped) {
      good = endsAtMarker(d_, n_, m.valueStart);
    } else if (m.skipped) {
      // The reading skips it and any text after it up to the next marker.
      const qsizetype j = indexAtOrAfter(m.valueStart, i + 1);
      good = j >= count ? QStringView(d_ + m.valueStart, n_ - m.valueStart).indexOf(u'<') < 0 : markers_[size_t(j)].good;
    } else if (m.end >= 0 && m.beforeText) {
      // Text between fields up to the next marker, which must read on.
      const qsizetype j = indexAtOrAfter(m.end, i + 1);
      good = j < count && markers_[size_t(j)].good;
    } else if (m.end >= 0) {
      const qsizetype q = skipBlanks(d_, n_, m.end);
      if (q >= n_) {
        good = true;
      } else {
        const qsizetype j = indexAtOrAfter(q, i + 1);
        good = j < count && markers_[size_t(j)].pos == q && markers_[size_t(j)].good;
      }
    }
    m.good = good;
    if (good) nextGood = qint32(i);
    if (good && m.eor) nextGoodEnd = qint32(i);
    m.nextGood = nextGood;
    m.nextGoodEnd = nextGoodEnd;
  }
}

}  // namespace adif_import
