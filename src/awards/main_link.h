#pragma once
// What the provinces window uses of the main window. Each entry can be replaced (tests use
// fakes); the defaults reach the main window's state and controls.
#include <QString>
#include <functional>

class QWidget;

namespace awards {

struct MainWindowLink {
  std::function<QString()> currentLogName;                   // the log book in use
  std::function<void(bool visible)> setLogListVisible;       // the main window's log list
  std::function<void(const QString& text)> setProgressText;  // progress label; empty hides it
  std::function<QWidget*()> ownerWindow;                     // the window the grid stays above
};

MainWindowLink& MainLink();
// Puts the defaults back (between tests).
void ResetMainLink();

}  // namespace awards
