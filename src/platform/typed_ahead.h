#pragma once
// Keys typed ahead of a message box were meant for the window below it, not as its answer: the box
// appears only when the program gets to it, and keys already on their way would close it unseen.
// Key events carry the desktop's time of the press; the desktop's time now is estimated from the
// key events seen (each arrives a little after its press, never before it).
#include <QtGlobal>
#include <functional>

class QWidget;

namespace platform {

// Watches the key events of the whole program to learn the desktop's clock. Call once early.
void WatchDesktopKeyTimes();

// The desktop's time now, in the time of key events (ms), or 0 when no key event was seen yet.
quint64 DesktopTimeNow();

// From now on `box` takes no key pressed on the desktop before this call (nor its release).
void IgnoreKeysTypedBefore(QWidget* box);

// Tests: the desktop's time now, in place of the estimate; nullptr estimates.
void SetDesktopTimeProbe(std::function<quint64()> probe);

}  // namespace platform
