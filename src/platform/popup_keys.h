#pragma once
// Keys meant for an open drop-down list or menu. A window that watches the keys of all its
// controls sees them too (its filter sits on the list and the menu, its children), but they are
// the list's and the menu's: arrows move the highlight, Return picks, Esc closes, letters jump.
class QObject;
class QWidget;

namespace platform {

// True when a key sent to `receiver` belongs to a popup (an open list or menu, any window other
// than `window`) or to the menu bar while the keyboard walks it.
bool KeyBelongsToPopup(const QObject* receiver, const QWidget* window);

// True when the arrows of `focus` belong to a closed drop-down list (a combo box or the text box of
// an editable one): they open it or move to the next entry.
bool ArrowsBelongToListIn(const QWidget* focus);

}  // namespace platform
