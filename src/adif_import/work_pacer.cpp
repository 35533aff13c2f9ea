/*
 * Paces a loop by restarting the record count and the time mark together, whichever of the two
 * limits was reached first.
 */
#include "adif_import/work_pacer.h"

namespace adif_import {

WorkPacer::WorkPacer(Clock clock) : clock_(std::move(clock)) {
  timer_.start();
  last_ = now();
}

qint64 WorkPacer::now() { return clock_ ? clock_() : timer_.elapsed(); }

bool WorkPacer::due() {
  const qint64 t = now();
  if (++records_ < kMaxRecords && t - last_ < kIntervalMs) return false;
  records_ = 0;
  last_ = t;
  return true;
}

}  // namespace adif_import
