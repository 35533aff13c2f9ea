/*
 * Loads three Qt translation catalogues from Qt's own translations folder and installs those it
 * finds.
 */
#include "main_window/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace main_window {

bool InstallSpanishTranslations(QCoreApplication& app) {
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool any = false;
  for (const char* name : {"qtbase", "qtmultimedia", "qtserialport"}) {
    // The application owns a translator that stays installed; one that fails to load or install is
    // deleted at once.
    auto* t = new QTranslator(&app);
    if (t->load(QLocale(QLocale::Spanish), QLatin1String(name), QStringLiteral("_"), dir) &&
        QCoreApplication::installTranslator(t)) {
      any = true;
    } else {
      delete t;
    }
  }
  // One catalogue out of the three is enough for true.
  return any;
}

}  // namespace main_window
