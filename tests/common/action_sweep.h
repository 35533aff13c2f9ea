#pragma once
// Every action a window offers, found from its own widgets, so a button or menu command added
// later is swept without anyone listing it: each menu command (QAction), each button (hidden
// ones too: their handlers are reachable from code), each header section, a double click on the
// first row of each list, F1 to F12, and the timeout of each timer.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace testenv {

struct WindowAction {
  QString name;  // "kind path", the same for the same action of another instance of the window
  std::function<void(QWidget* window)> run;  // runs it on that instance (nothing when it is not there)
};

// The actions of `window`, in a fixed order.
std::vector<WindowAction> WindowActions(QWidget* window);

// Runs an action as the event loop would, then lets the posted work run. Any window made modal
// meanwhile (an exec()) is closed as soon as it shows. An exception that escapes is caught and
// its text returned ("" when none escaped): in the program it would end the process.
QString RunActionCatching(const WindowAction& action, QWidget* window);

// While alive, std::terminate prints `Current()` before aborting, so an exception escaping where
// nothing can catch it (a noexcept frame) names the action that let it out.
class TerminateNamesAction {
 public:
  TerminateNamesAction();
  ~TerminateNamesAction();
  static QString& Current();
};

}  // namespace testenv
