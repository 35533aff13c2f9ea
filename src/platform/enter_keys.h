#pragma once
// Enter as every desktop has it: on a focused button it presses the button, and on a list it opens
// the current item as a double-click does. Windows whose Enter means something of its own in their
// text boxes keep that meaning there.
#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QWidget;

namespace platform {

// Enter (Return or the keypad's Enter) on a focused push or tool button inside `window` presses that
// button once, held down too. Buttons created later need another call.
void EnterPressesFocusedButtons(QWidget* window);

// Enter on `view` while it has a current item runs `open` (what the view's double-click does), once
// while it is held down.
void EnterOpensCurrentItem(QAbstractItemView* view, std::function<void()> open);

// True for Return or the keypad's Enter without Ctrl, Alt or Shift.
bool IsEnterAlone(const QKeyEvent* event);

}  // namespace platform
