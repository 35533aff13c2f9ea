#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {
ShellRecorder g_shell;
}

void SetShellRecorder(ShellRecorder r) { g_shell = std::move(r); }

bool ShellOpen(const QString& target) {
  if (g_shell) return g_shell({QString(), {target}});
  QUrl url;
  if (target.contains(QLatin1String("://")))
    url = QUrl(target);
  else
    url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
  return QDesktopServices::openUrl(url);
}

bool StartProcess(const QString& program, const QStringList& args, const QString& workingDir) {
  if (g_shell) return g_shell({program, args});
  return QProcess::startDetached(program, args, workingDir);
}

}  // namespace platform
