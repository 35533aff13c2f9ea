#pragma once
// The check of a box that was left waits until the focus has settled (putting the focus back
// during the move would be undone by it), but not behind the keys typed on: a key pressed in the
// window after the box was left comes after the check, even when the program was too busy to
// make the check before the key arrived.
#include <functional>

class QWidget;

namespace platform {

// Runs `check` once the focus has settled, or before the next key press in `window` reaches any
// of its controls, whichever is first; checks still waiting run in the order they were asked for.
// `check` returns true when it warned about the box left: the key that found it waiting then goes
// nowhere (it was typed before the warning), and the checks after it are dropped.
void CheckAfterLeaving(QWidget* window, std::function<bool()> check);

}  // namespace platform
