#pragma once
// Qt's own texts (buttons, dialogs, context menus) in Spanish.
class QCoreApplication;

namespace main_window {

// Installs Qt's Spanish translations on the application; false when none could be loaded.
bool InstallSpanishTranslations(QCoreApplication& app);

}  // namespace main_window
