#pragma once
// Keyboard sweep of a window: Enter on each of its buttons presses that button once, tapped or held
// down, and Enter in any of its text boxes presses none. The buttons' own actions are cut off first, so the sweep
// runs nothing but the key path; use it on a window the test throws away afterwards.
#include <QStringList>

class QWidget;

namespace testenv {

struct EnterSweep {
  QStringList pressed;      // buttons that Enter pressed exactly once
  QStringList notPressed;   // buttons that Enter did not press (or pressed more than once, or again while held)
  QStringList pressedFromBoxes;  // "box -> button" for every button that Enter in a text box pressed
};

// `window` must be shown and active. Hidden and disabled buttons are left out.
EnterSweep SweepEnterKeys(QWidget* window);

}  // namespace testenv
