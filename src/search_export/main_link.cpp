/*
 * Fills the link with lambdas that call the main window, the store and the QSO editor, and keeps
 * one link for the whole program. The lambdas capture nothing and look up the main window at each
 * call, so they see its current state and building the link touches no window.
 */
#include "search_export/main_link.h"

#include <QLabel>
#include <QTreeWidget>

#include "dialogs/qso_editor.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "search_export/result_rows.h"
#include "store/callsign_rules.h"

namespace search_export {
namespace {

MainWindowLink Defaults() {
  MainWindowLink l;
  l.currentLogName = [] { return main_window::MainState().CurrentLogName; };
  l.setLogListVisible = [](bool visible) { main_window::MainForm().ListView2->setVisible(visible); };
  // Showing the list comes last, so a reload also undoes an earlier setLogListVisible(false).
  l.reloadLogList = [] {
    main_window::MainForm().ListView2->clear();
    main_window::LoadLogPage(main_window::MainState().CurrentLogName, 1);
    main_window::MainForm().ListView2->show();
  };
  l.setProgressText = [](const QString& text) {
    QLabel* label = main_window::MainForm().Label9;
    label->setText(text);
    label->setVisible(!text.isEmpty());
    // The work that follows does not yield, so the text is drawn now.
    label->repaint();
  };
  l.provinceOf = [](const QString& call) { return store::GetProvinceFromCall(call); };
  l.openInEditor = [](const SearchResultRow& row) { return dialogs::OpenQsoInEditor(row.id, QStringLiteral("Form6")); };
  l.programVersion = [] {
    const QString v = main_window::MainState().ProgramVersion;
    // An empty version in the state falls back to the built-in constant.
    return v.isEmpty() ? main_window::kProgramVersion : v;
  };
  l.ownerWindow = []() -> QWidget* { return &main_window::MainForm(); };
  return l;
}

}  // namespace

MainWindowLink& MainLink() {
  static MainWindowLink link = Defaults();
  return link;
}

// Assigns into the same object, so references already taken from MainLink stay valid and see the
// defaults.
void ResetMainLink() { MainLink() = Defaults(); }

}  // namespace search_export
