#pragma once
// Connects the settings dialog to the main window's state and procedures (the other windows'
// links reach the main window by themselves).
namespace main_window {

void WireMainWindowLinks();
// When the main window goes: the dialog no longer reaches it.
void UnwireMainWindowLinks();

}  // namespace main_window
