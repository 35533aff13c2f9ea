#pragma once
// The main window's progress line while the start-up check brings a large older database up to
// date: the window is shown at once, with "Actualizando la base de datos…" and the share done.

namespace main_window {

void InstallDatabaseProgress();

}  // namespace main_window
