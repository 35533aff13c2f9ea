#pragma once
// Reading and writing config.ini through the settings dialog and the main window.
namespace main_window {

// Writes config.ini from the settings in force and copies the station data into the main window.
// An empty log book in use becomes "Log inicial", which is created.
void SaveConfig();
// Reads config.ini into the settings and the main window.
void LoadConfig();
// First run: shows the settings dialog modally until it is saved (or the program ends).
void RunFirstRunSettings();

}  // namespace main_window
