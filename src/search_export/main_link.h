#pragma once
// What the search and backup windows use of the main window, the QSO editor and the shared
// rules. Each entry can be replaced (tests use fakes); the defaults reach the main window's
// state and controls, the store's rules and the QSO editor.
#include <QString>
#include <functional>

class QWidget;

namespace search_export {

struct SearchResultRow;

struct MainWindowLink {
  std::function<QString()> currentLogName;                   // the log book in use
  std::function<void(bool visible)> setLogListVisible;       // the main window's log list
  std::function<void()> reloadLogList;                       // the log list from its first page
  std::function<void(const QString& text)> setProgressText;  // progress label; empty hides it
  std::function<QString(const QString& call)> provinceOf;    // Argentine province of a call
  // Opens the row's QSO in the QSO editor, modal; false when the QSO is no longer stored.
  std::function<bool(const SearchResultRow& row)> openInEditor;
  std::function<QString()> programVersion;
  // The window the search window stays above (none in tests).
  std::function<QWidget*()> ownerWindow;
};

// The link in use.
MainWindowLink& MainLink();
// Puts the defaults back (between tests).
void ResetMainLink();

}  // namespace search_export
