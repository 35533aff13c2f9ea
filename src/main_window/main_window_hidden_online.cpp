// The main window's online commands that nothing reaches: Command12 stays hidden and nothing
// switches Timer4 on.
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "online/lookups.h"
#include "online/version_check.h"

namespace main_window {

void Form1::Command12_Click() { online::HamQthLoginTest(); }

void Form1::Timer4_Timer() {
  // Once per switching-on.
  Timer4->stop();
  online::VersionCheck(MainState().ProgramVersion, /*silent=*/true);
}

}  // namespace main_window
