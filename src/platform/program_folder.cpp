/*
 * Keeps one data folder in g_folder and builds file paths from it; InitProgramFolder must come
 * before the first lookup, which otherwise settles on the current directory.
 */
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {
namespace {
QString g_folder;
}

void SetProgramFolder(const QString& dir) {
  QDir().mkpath(dir);
  // Stored as an absolute path, so a later change of the current directory does not move it.
  g_folder = QDir(dir).absolutePath();
}

void InitProgramFolder(const QString& executableDir) {
  QDir exe(executableDir);
  if (exe.exists(QStringLiteral("base0.mdb"))) {
    SetProgramFolder(exe.absolutePath());
    return;
  }
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  SetProgramFolder(base + QStringLiteral("/tolvaran"));
  for (const char* name : {"dxcc.txt", "master.txt"}) {
    const QString src = exe.filePath(QLatin1String(name));
    const QString dst = ProgramFile(QLatin1String(name));
    // An existing copy is never overwritten, so changes made to it survive the next start.
    if (!QFile::exists(dst) && QFile::exists(src)) QFile::copy(src, dst);
  }
}

QString ProgramFolder() {
  if (g_folder.isEmpty()) SetProgramFolder(QDir::currentPath());
  return g_folder;
}

QString ProgramFile(const QString& name) { return ProgramFolder() + QLatin1Char('/') + name; }

}  // namespace platform
