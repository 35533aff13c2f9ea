#include "dialogs/main_window_link.h"

#include <QApplication>
#include <QWidget>

#include "dialogs/satellite_list_file.h"

namespace dialogs {
namespace {
// Until the main window wires itself in, the link keeps its own values.
struct Fallback {
  QString logName;
};
Fallback& fallback() {
  static Fallback f;
  return f;
}

MainWindowLink Defaults() {
  MainWindowLink l;
  l.currentLogName = [] { return fallback().logName; };
  l.setCurrentLogName = [](const QString& n) { fallback().logName = n; };
  l.lastStoredId = [] { return std::optional<int64_t>(); };
  l.logPageFirstRow = [] { return 1; };
  l.loadLogPage = [](int) {};
  l.clearMainList = [] {};
  l.qsoCountChanged = [](const QString&, int64_t) {};
  l.saveConfig = [] {};
  l.loadSatellites = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("Form1")) LoadSatellites(w);
  };
  l.programVersion = [] { return QStringLiteral("2.1.28"); };
  return l;
}
}  // namespace

MainWindowLink& MainLink() {
  static MainWindowLink link = Defaults();
  return link;
}

void ResetMainLink() {
  fallback() = Fallback{};
  MainLink() = Defaults();
}

}  // namespace dialogs
