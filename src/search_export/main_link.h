#pragma once
// What the search and backup windows use of the main window and the shared rules. The main
// window fills this in when it starts; tests fill it with fakes.
#include <QString>
#include <functional>

namespace search_export {

struct SearchResultRow;

struct MainWindowLink {
  std::function<QString()> currentLogName;               // the log book in use
  std::function<void(bool visible)> setLogListVisible;   // the main window's log list
  std::function<void()> reloadLogList;                   // the log list from its first page
  std::function<void(const QString& text)> setProgressText;  // progress label; empty hides it
  std::function<QString(const QString& call)> provinceOf;    // Argentine province of a call
  std::function<void(const SearchResultRow& row)> openInEditor;  // the QSO editor, modal
  QString programVersion = QStringLiteral("2.1.28");
};

MainWindowLink& MainLink();

}  // namespace search_export
