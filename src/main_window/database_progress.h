#pragma once
// The main window's progress line while the start-up check brings a large older database up to
// date: the window is shown at once, with "Actualizando la base de datos…" and the share done.

namespace main_window {

// Also puts the question about a database held by another program over the main window while it
// starts. Installed and removed with the main window's other links.
void InstallDatabaseProgress();
void RemoveDatabaseProgress();

}  // namespace main_window
