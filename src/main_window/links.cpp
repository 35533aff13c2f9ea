/*
 * Fills the hooks through which the settings dialog and the online panels reach the main window,
 * and empties them again when the window goes. The hooks look up the window or its state at the
 * moment they run, so none of them keeps a pointer to it.
 */
#include "main_window/links.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "dialogs/settings_dialog.h"
#include "main_window/config_io.h"
#include "main_window/database_progress.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "online/lookup_result_window.h"
#include "online/links.h"
#include "online/lookups.h"

namespace main_window {

void WireMainWindowLinks() {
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
  online::WireOnlineLinks();
  online::PanelCallbacks().setRemarks = [](const QString& text) { MainForm().Obs->setText(text); };
  online::PanelCallbacks().setGrid = [](const QString& text) { MainForm().Text2->setText(text); };
  online::SetDiagnosticSink([](const QString& text) { MainForm().Text4->setPlainText(text); });
  InstallDatabaseProgress();
}

void UnwireMainWindowLinks() {
  // Assigning a default-made Form2Hooks drops the whole set at once, so a hook added above needs
  // no line of its own here.
  dialogs::Form2Callbacks() = dialogs::Form2Hooks{};
  online::ResetOnline();
  RemoveDatabaseProgress();
}

}  // namespace main_window
