#pragma once
// Keys typed ahead of a message box were meant for the window below it, not as its answer: the box
// appears only when the program gets to it, and keys already on their way would close it unseen.
// Nor do keys of a burst of typing under way when it came up answer it: the operator was typing
// on, not reading it. Key events carry the desktop's time of the press; the desktop's time now is
// estimated from the key events seen (each arrives a little after its press, never before it).
#include <QtGlobal>
#include <functional>

class QWidget;

namespace platform {

// A key pressed at least this long after the key event before it is a new start of typing, one
// that may answer a box. A typist's gaps inside a burst stay well below it (150-300 ms at a
// contest's pace, a slow typist's rarely above 400 ms); noticing a box that came up and reading
// even a short warning takes a person longer.
constexpr quint64 kTypingPauseMs = 500;

// Watches the key events of the whole program to learn the desktop's clock. Call once early.
void WatchDesktopKeyTimes();

// The desktop's time now, in the time of key events (ms), or 0 when no key event was seen yet.
quint64 DesktopTimeNow();

// From now on `box` takes no key pressed on the desktop before this call, nor one pressed less
// than kTypingPauseMs after the key event before it (anywhere in the program, those the box took
// no notice of included); a key it takes no notice of goes with its release and its repeats.
void IgnoreKeysTypedBefore(QWidget* box);

// Tests: the desktop's time now, in place of the estimate; nullptr estimates. Either way the
// key events seen so far are forgotten (they were timed by another clock).
void SetDesktopTimeProbe(std::function<quint64()> probe);

}  // namespace platform
