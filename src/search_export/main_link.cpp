#include "search_export/main_link.h"

#include "dialogs/main_window_link.h"
#include "dialogs/qso_editor.h"
#include "search_export/result_rows.h"
#include "store/callsign_rules.h"

namespace search_export {
namespace {

MainWindowLink Defaults() {
  MainWindowLink l;
  l.currentLogName = [] { return dialogs::MainLink().currentLogName(); };
  l.setLogListVisible = [](bool) {};
  l.reloadLogList = [] { dialogs::MainLink().loadLogPage(1); };
  l.setProgressText = [](const QString&) {};
  l.provinceOf = [](const QString& call) { return store::GetProvinceFromCall(call); };
  l.openInEditor = [](const SearchResultRow& row) { return dialogs::OpenQsoInEditor(row.id, QStringLiteral("Form6")); };
  l.programVersion = [] { return dialogs::MainLink().programVersion(); };
  return l;
}

}  // namespace

MainWindowLink& MainLink() {
  static MainWindowLink link = Defaults();
  return link;
}

void ResetMainLink() { MainLink() = Defaults(); }

}  // namespace search_export
