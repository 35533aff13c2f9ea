#pragma once
// A key held down comes again and again while it is held. On X11 each repeat is a release and a
// press at the same server time; Qt marks them as repeats only when it finds the press already
// waiting behind the release, which on a loaded machine it often does not: a held key then looks
// like a key let go and pressed again some 25 times a second. Whatever keys a transmitter or
// queues text acts on a key's first press and its real release only, told here for every window.
#include <functional>

class QKeyEvent;
class QWidget;

namespace platform {

// True for a press that repeats a key held down: marked as a repeat, or at the very time of that
// key's last release (the two halves of one repeat).
bool IsRepeatPress(const QKeyEvent* press);

// True for a release of a key that is still held: marked as a repeat, or the key is still down
// on the X server.
bool IsRepeatRelease(const QKeyEvent* release);

// For a control that acts on its own key press and release (a button held with the space bar):
// repeats of a held key do not reach it, so it sees one press and the real release.
void OnlyFirstPressAndRealRelease(QWidget* control);

// Tests: whether a released key is still down, in place of asking the X server; nullptr asks it.
void SetKeyDownProbe(std::function<bool(const QKeyEvent*)> probe);

}  // namespace platform
