#include "main_window/links.h"

#include "dialogs/form2.h"
#include "dialogs/main_window_link.h"
#include "main_window/config_io.h"
#include "main_window/form1.h"
#include "main_window/log_pages.h"
#include "main_window/startup_lists.h"
#include "main_window/state.h"
#include "search_export/main_link.h"

namespace main_window {

void WireMainWindowLinks() {
  dialogs::MainWindowLink& d = dialogs::MainLink();
  d.currentLogName = [] { return MainState().CurrentLogName; };
  d.setCurrentLogName = [](const QString& name) { MainState().CurrentLogName = name; };
  d.lastStoredId = []() -> std::optional<int64_t> {
    const int64_t id = MainState().LastStoredId;
    return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
  };
  d.logPageFirstRow = [] { return int(std::max<int64_t>(1, MainState().LogPageFirstRow)); };
  d.loadLogPage = [](int firstRow) { LoadLogPage(MainState().CurrentLogName, firstRow); };
  d.clearMainList = [] {
    MainForm().ListView2->clear();
    MainForm().ListView2->hide();
  };
  d.qsoCountChanged = [](const QString& logName, int64_t delta) { ReportQsoCountChange(logName, delta); };
  d.saveConfig = [] { SaveConfig(); };
  d.loadSatellites = [] { LoadSatelliteList(); };
  d.programVersion = [] { return kProgramVersion; };

  dialogs::Form2Hooks& h = dialogs::Form2Callbacks();
  h.firstRunPending = [] { return MainState().FirstRunPending; };
  h.clearFirstRunPending = [] { MainState().FirstRunPending = false; };
  h.startingUp = [] { return MainState().StartingUp; };
  h.saveConfig = [] { return SaveConfig(); };
  h.endProgram = [] { EndProgram(); };
  h.setTimer7 = [](bool on) {
    if (on)
      MainForm().Timer7->start();
    else
      MainForm().Timer7->stop();
  };
  h.mainWindow = []() -> QWidget* { return &MainForm(); };

  search_export::MainWindowLink& s = search_export::MainLink();
  s.currentLogName = [] { return MainState().CurrentLogName; };
  s.setLogListVisible = [](bool visible) { MainForm().ListView2->setVisible(visible); };
  s.reloadLogList = [] { LoadLogPage(MainState().CurrentLogName, 1); };
  s.setProgressText = [](const QString& text) {
    MainForm().Label9->setText(text);
    MainForm().Label9->setVisible(!text.isEmpty());
  };
  s.programVersion = [] { return kProgramVersion; };
}

}  // namespace main_window
