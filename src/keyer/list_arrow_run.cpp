#include "keyer/list_arrow_run.h"

namespace keyer {

ListArrowRun::Owner ListArrowRun::press(std::uint64_t time, bool inList, bool repeat) {
  if (inList) {
    active_ = true;
    held_ = true;
    if (time != 0) last_ = time;
    return Owner::List;
  }
  if (!active_) return Owner::Free;
  // A key cannot be pressed again before it is let go: while one is held, every press repeats it.
  // A time earlier than the run's (the desktop's clock wrapped) counts as within it; without times
  // only a held key is told.
  const bool known = time != 0 && last_ != 0;
  const bool soon = known && (time < last_ || time - last_ <= kGapMs);
  const bool stillHeld = held_ && (!known || time < last_ || time - last_ <= kHeldGapMs);
  if (repeat || stillHeld || soon) {
    held_ = true;
    if (time > last_) last_ = time;
    return Owner::RunsList;
  }
  end();
  return Owner::Free;
}

void ListArrowRun::release(std::uint64_t time, bool stillHeld) {
  if (!active_) return;
  if (time > last_) last_ = time;
  if (!stillHeld) held_ = false;
}

void ListArrowRun::end() {
  active_ = false;
  held_ = false;
  last_ = 0;
}

}  // namespace keyer
