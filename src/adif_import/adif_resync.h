#pragma once
// Where a value whose declared length does not fit ends: at the first marker from its start from
// which the text reads on by its declared lengths to a record end.
#include <QtGlobal>
#include <vector>

#include "adif_import/adif_value_end.h"

namespace adif_import {

class Resync {
 public:
  // `textBetween`: the file writes text between its fields, so a reading goes on past it.
  Resync(const char16_t* d, qsizetype n, Counting counting, bool textBetween, ValueEnds& ends)
      : d_(d), n_(n), counting_(counting), textBetween_(textBetween), ends_(ends) {}

  // Where a value starting at `from` whose declared length does not fit ends: at the first marker
  // from which the text reads on to a record end, or -1 when there is none. Asked with growing
  // positions, it reads the text from the first position asked once.
  qsizetype endOf(qsizetype from);
  // The first <EOR> at or after `from` that the text reads on from, or -1.
  qsizetype firstRecordEnd(qsizetype from);

  // The QSO's fields a reading from the good marker at `pos` meets up to its record end, and where
  // that <EOR> stands (-1 when the reading meets none within a few hundred fields).
  struct Keys {
    int call = 0, date = 0, time = 0;
    qsizetype recordEnd = -1;
  };
  Keys keysTo(qsizetype pos);

 private:
  struct Marker {
    qsizetype pos = 0;
    qsizetype valueStart = 0;  // of a field; past the tag of <EOR> and <EOH>
    qsizetype end = -1;        // of a field's value when its length fits
    bool beforeText = false;   // ... followed by text between fields
    bool field = false;
    qint32 nextGood = -1;     // the first good marker at or after this one; -1 for none
    qint32 nextGoodEnd = -1;  // ... the first good <EOR>
    bool eor = false;
    bool skipped = false;  // a specifier whose length is no count
    bool good = false;
  };
  void build(qsizetype from);
  qsizetype indexAtOrAfter(qsizetype pos, qsizetype first = 0) const;

  const char16_t* d_;
  qsizetype n_;
  Counting counting_;
  bool textBetween_;
  ValueEnds& ends_;
  bool built_ = false;
  qsizetype builtFrom_ = 0;
  std::vector<Marker> markers_;
};

}  // namespace adif_import
