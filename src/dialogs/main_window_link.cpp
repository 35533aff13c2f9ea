/*
 * Builds the table of callbacks through which the dialogs reach the main window, and keeps the one
 * instance in use. Each default looks up the main window's state or open form when it is called,
 * so the table can be built before that window exists.
 */
#include "dialogs/main_window_link.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>

#include "dialogs/satellite_list_file.h"
#include "main_window/config_io.h"
#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/state.h"

namespace dialogs {
namespace {

MainWindowLink Defaults() {
  using main_window::MainState;
  MainWindowLink l;
  l.currentLogName = [] { return MainState().CurrentLogName; };
  l.setCurrentLogName = [](const QString& n) { MainState().CurrentLogName = n; };
  // Ids of zero or below count as no stored QSO and become nullopt.
  l.lastStoredId = [] {
    const int64_t id = MainState().LastStoredId;
    return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
  };
  // Rows count from 1, so a stored 0 is reported as 1.
  l.logPageFirstRow = [] { return int(std::max<int64_t>(1, MainState().LogPageFirstRow)); };
  l.loadLogPage = [](int firstRow) {
    if (main_window::OpenMainForm()) main_window::LoadLogPage(MainState().CurrentLogName, firstRow);
  };
  l.clearMainList = [] {
    if (main_window::Form1* f = main_window::OpenMainForm()) {
      f->ListView2->hide();
      f->ListView2->clear();
    }
  };
  l.qsoCountChanged = [](const QString& logName, int64_t delta) { store::ReportQsoCountChange(logName, delta); };
  l.saveConfig = [] {
    if (main_window::OpenMainForm()) main_window::SaveConfig();
  };
  // An empty version in the state falls back to the built-in constant.
  l.programVersion = [] {
    const QString v = MainState().ProgramVersion;
    return v.isEmpty() ? main_window::kProgramVersion : v;
  };
  l.loadSatellites = [] {
    if (main_window::Form1* f = main_window::OpenMainForm()) LoadSatellites(f);
  };
  return l;
}
}  // namespace

MainWindowLink& MainLink() {
  static MainWindowLink link = Defaults();
  return link;
}

// Assigns into the existing object, so references already taken from MainLink() see the defaults
// too.
void ResetMainLink() { MainLink() = Defaults(); }

}  // namespace dialogs
