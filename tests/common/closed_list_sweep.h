#pragma once
// Sweep of the closed drop-down lists of a window: every navigation key (with and without Shift
// and Ctrl), every letter and digit, and wheel notches in each direction, each sent to a closed
// list that has the focus. None may change the list's entry; Up and Down must open it, so the
// keyboard still reaches the entries (or, on lists that step, move to the next entry). `probe`
// describes what else must stay as it was (a port, a file); it is read before and after each event.
#include <QStringList>
#include <functional>

class QWidget;

namespace testenv {

struct ClosedListSweep {
  QStringList swept;     // the lists swept (their object names)
  QStringList failures;  // "list: event: what changed"
  int events = 0;
};

// `window` must be shown. Hidden and disabled lists are left out. An editable list's box takes
// letters as typing: letters are not sent to it. On the lists named in `stepping`, plain Up and
// Down must move to the entry above or below without opening the list (the other arrow then
// brings it back), and `probe` must read the same after the way there and back.
ClosedListSweep SweepClosedLists(QWidget* window, const std::function<QString()>& probe = {},
                                 const QStringList& stepping = {});

}  // namespace testenv
