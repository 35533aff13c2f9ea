#pragma once
// A closed drop-down list changes only by the operator's choice: the list opened and an entry
// picked in it (a click, or Return on the highlighted entry). A list that opens a port or gives the
// band of a QSO must not move under a stray key or under a wheel turned to scroll something else.
//
// On a closed list: a wheel notch does nothing; Up and Down open the list with the entry in use
// highlighted; PageUp, PageDown, Home, End and typed letters choose nothing (an editable list's
// box still takes letters, Home and End as typing). The open list keeps every key of its own.
class QComboBox;
class QWidget;

namespace platform {

void ChooseOnlyInOpenList(QComboBox* list);

// The same, except that plain Up and Down on the closed list move to the entry above or below
// without opening it: for lists changed by keys while typing on (a contest's band and mode), where
// an open list would take the keys typed ahead. Not for a list that opens a port.
void ArrowsStepClosedList(QComboBox* list);

// True when plain Up and Down step `list` while it is closed (ArrowsStepClosedList).
bool ArrowsStepIn(const QComboBox* list);

// Every drop-down list inside `window`; lists made later need another call.
void ChooseOnlyInOpenLists(QWidget* window);

}  // namespace platform
