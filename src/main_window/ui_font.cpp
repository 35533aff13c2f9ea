/*
 * Chooses the window font family once and builds fonts of a given size and weight from it. The
 * files in the Wine folders come first, then an installed Tahoma, then DejaVu Sans. The font
 * database needs the GUI application object, so the first call must come after that is created.
 */
#include "main_window/ui_font.h"

#include <QFile>
#include <QFontDatabase>
#include <cmath>

namespace main_window {

QString UiFontFamily() {
  static const QString family = [] {
    for (const char* dir : {"/usr/share/wine/fonts/", "/usr/share/fonts/truetype/wine/"}) {
      const QString regular = QLatin1String(dir) + QStringLiteral("tahoma.ttf");
      if (!QFile::exists(regular)) continue;
      const int id = QFontDatabase::addApplicationFont(regular);
      // Registers the bold face as well; the family name comes from the regular file alone, so a
      // missing bold file does not change the choice.
      QFontDatabase::addApplicationFont(QLatin1String(dir) + QStringLiteral("tahomabd.ttf"));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      // A file that could not be loaded yields no families, and the next folder is tried.
      if (!families.isEmpty()) return families.first();
    }
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) return QStringLiteral("Tahoma");
    return QStringLiteral("DejaVu Sans");
  }();
  return family;
}

QFont UiFont(double points, bool bold) {
  QFont f(UiFontFamily());
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

}  // namespace main_window
