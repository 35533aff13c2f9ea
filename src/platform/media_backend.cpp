#include "platform/media_backend.h"

#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace platform {
namespace {
const char kBackendVariable[] = "QT_MEDIA_BACKEND";
}

QString ChosenMediaBackend(const QString& userChoice, const QStringList& installed) {
  if (!userChoice.trimmed().isEmpty()) return userChoice.trimmed();
  if (installed.contains(QStringLiteral("ffmpeg"))) return QStringLiteral("ffmpeg");
  return {};
}

QStringList InstalledMediaBackends() {
  QStringList folders = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  static const QRegularExpression plugin(QStringLiteral("^lib(\\w+)mediaplugin\\.so$"));
  QStringList names;
  for (const QString& folder : folders) {
    for (const QString& file : QDir(folder + QStringLiteral("/multimedia")).entryList(QDir::Files)) {
      const auto m = plugin.match(file);
      if (m.hasMatch() && !names.contains(m.captured(1))) names << m.captured(1);
    }
  }
  return names;
}

QString ChooseMediaBackend() {
  const QString chosen =
      ChosenMediaBackend(QString::fromLocal8Bit(qgetenv(kBackendVariable)), InstalledMediaBackends());
  if (!chosen.isEmpty()) qputenv(kBackendVariable, chosen.toLocal8Bit());
  return chosen;
}

}  // namespace platform
