#include "main_window/links.h"

#include "dialogs/form2.h"
#include "main_window/config_io.h"
#include "main_window/form1.h"
#include "main_window/state.h"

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
}

void UnwireMainWindowLinks() { dialogs::Form2Callbacks() = dialogs::Form2Hooks{}; }

}  // namespace main_window
