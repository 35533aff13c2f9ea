#pragma once
// Up and Down that began in a drop-down list stay the list's. Stepping the mode list moves the
// focus to the callsign box, where Down is the manual Morse key: the repeats of an arrow held in
// the list, and arrows pressed right after it (typed ahead, or while the program stood still) then
// reach the callsign box, and must step the list as they were meant to, never key the transmitter.
// Times are the desktop's, from the key events themselves, so the same keys give the same result
// whatever the load.
#include <cstdint>

namespace keyer {

class ListArrowRun {
 public:
  // An arrow pressed this long after the run's last arrow is a fresh press.
  static constexpr std::uint64_t kGapMs = 500;
  // A key held down repeats after at most this long (the desktops' longest repeat delay); a held
  // key whose release was never seen counts as let go after it.
  static constexpr std::uint64_t kHeldGapMs = 1000;

  enum class Owner {
    List,       // pressed in the list: the list's own
    RunsList,   // pressed elsewhere, but part of a run begun in a list: for that list
    Free,       // a fresh press
  };

  // An arrow pressed. `inList`: the focus is in a drop-down list; `repeat`: a repeat of a held
  // key; `time`: the desktop's time of the press in ms (0 when unknown).
  Owner press(std::uint64_t time, bool inList, bool repeat);
  // An arrow released; `stillHeld`: the release of a repeat, the key still down.
  void release(std::uint64_t time, bool stillHeld);
  // Any other key pressed, or the window lost the keyboard: the run is over.
  void end();
  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool held_ = false;
  std::uint64_t last_ = 0;
};

}  // namespace keyer
