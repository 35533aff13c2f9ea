#pragma once
// Connects the settings dialog to the main window's state and procedures (the other windows'
// links reach the main window by themselves).
namespace main_window {

void WireMainWindowLinks();

}  // namespace main_window
