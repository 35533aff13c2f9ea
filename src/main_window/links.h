#pragma once
// Connects the other windows' links to the main window's state and procedures.
namespace main_window {

void WireMainWindowLinks();

}  // namespace main_window
