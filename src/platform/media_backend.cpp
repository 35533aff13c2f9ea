/*
 * Picks the plugin Qt Multimedia is to load and passes it on through the environment.
 * ChooseMediaBackend lists the installed plugins, drops gstreamer when its elements are not found,
 * weighs the user's wish and keeps the outcome in g_usable for MediaBackendUsable. The variable
 * that held the wish is overwritten with the result, so the choice must come before Qt Multimedia
 * reads it.
 */
#include "platform/media_backend.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace platform {
namespace {
const char kBackendVariable[] = "QT_MEDIA_BACKEND";
// Stays true until ChooseMediaBackend has run.
bool g_usable = true;

QStringList FoldersOf(const char* variable) {
  return QString::fromLocal8Bit(qgetenv(variable)).split(QDir::listSeparator(), Qt::SkipEmptyParts);
}
}  // namespace

QString ChosenMediaBackend(const QString& userChoice, const QStringList& usable) {
  // Trimming and lowering lets " FFmpeg " match the plugin name "ffmpeg".
  const QString wanted = userChoice.trimmed().toLower();
  if (!wanted.isEmpty() && usable.contains(wanted)) return wanted;
  if (usable.contains(QStringLiteral("ffmpeg"))) return QStringLiteral("ffmpeg");
  return usable.isEmpty() ? QString() : usable.first();
}

QStringList InstalledMediaBackends() {
  QStringList folders = FoldersOf("QT_PLUGIN_PATH");
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  // The captured part is the backend's name: libffmpegmediaplugin.so gives "ffmpeg".
  static const QRegularExpression plugin(QStringLiteral("^lib(\\w+)mediaplugin\\.so$"));
  QStringList names;
  for (const QString& folder : folders) {
    for (const QString& file : QDir(folder + QStringLiteral("/multimedia")).entryList(QDir::Files)) {
      const auto m = plugin.match(file);
      // A backend present in several folders is listed once, at its first place.
      if (m.hasMatch() && !names.contains(m.captured(1))) names << m.captured(1);
    }
  }
  return names;
}

QStringList UsableMediaBackends(const QStringList& installed, bool gstreamerCanPlay) {
  QStringList usable;
  for (const QString& name : installed)
    if (name != QLatin1String("gstreamer") || gstreamerCanPlay) usable << name;
  return usable;
}

bool GStreamerCanPlay() {
  // Where GStreamer looks for its plugins: the folders named in its variables, else its own.
  QStringList folders = FoldersOf("GST_PLUGIN_PATH_1_0") + FoldersOf("GST_PLUGIN_PATH");
  QStringList system = FoldersOf("GST_PLUGIN_SYSTEM_PATH_1_0") + FoldersOf("GST_PLUGIN_SYSTEM_PATH");
  // The default folders are used only when neither system variable names one; the extra plugin
  // folders are searched in both cases.
  if (system.isEmpty()) {
    const QString libraries = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    system << libraries + QStringLiteral("/gstreamer-1.0") << QStringLiteral("/usr/lib/gstreamer-1.0")
           << QStringLiteral("/usr/lib64/gstreamer-1.0") << QStringLiteral("/usr/local/lib/gstreamer-1.0");
  }
  folders += system;
  // The player element (base plugins) and the automatic audio output (good plugins).
  for (const char* plugin : {"libgstplayback.so", "libgstautodetect.so"}) {
    // Each file may lie in a different folder, but both must be found.
    bool found = false;
    for (const QString& folder : folders) found = found || QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(plugin));
    if (!found) return false;
  }
  return true;
}

QString ChooseMediaBackend() {
  const QStringList installed = InstalledMediaBackends();
  const QString chosen = ChosenMediaBackend(QString::fromLocal8Bit(qgetenv(kBackendVariable)),
                                            UsableMediaBackends(installed, installed.contains(QStringLiteral("gstreamer")) && GStreamerCanPlay()));
  // With nothing usable the variable is removed below, as a refused name left there would still
  // reach Qt.
  g_usable = !chosen.isEmpty();
  if (g_usable)
    qputenv(kBackendVariable, chosen.toLocal8Bit());
  else
    qunsetenv(kBackendVariable);
  return chosen;
}

bool MediaBackendUsable() { return g_usable; }

}  // namespace platform
