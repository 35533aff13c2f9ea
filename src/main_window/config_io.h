#pragma once
// Reading and writing config.ini through the settings dialog and the main window.
class QString;

namespace main_window {

// Writes config.ini from the settings dialog and the main window's boxes, and copies the station
// data into the main window. An empty log book in use becomes "Log inicial", which is created.
// False when the file could not be written: the user was told, or, with `why`, the reason is
// left there for the caller to tell.
bool SaveConfig(QString* why = nullptr);
// Fills the dialog's lists and reads config.ini into the dialog and the main window.
void LoadConfig();
// First run: shows the settings dialog modally until it is saved (or the program ends).
void RunFirstRunSettings();
// "Configuración": reads the file again and shows the dialog modally.
void ShowSettingsDialog();

}  // namespace main_window
