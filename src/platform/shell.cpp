/*
 * Hands targets to the desktop and launches detached programs, unless a recorder is set, which
 * then gets both kinds of call and decides their result.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/dialogs.h"

namespace platform {
namespace {
ShellRecorder g_shell;
}

void SetShellRecorder(ShellRecorder r) { g_shell = std::move(r); }

bool ShellOpen(const QString& target) {
  bool opened;
  if (g_shell) {
    opened = g_shell({QString(), {target}});
  } else {
    QUrl url;
    if (target.contains(QLatin1String("://")))
      url = QUrl(target);
    else
      url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    opened = QDesktopServices::openUrl(url);
  }
  // Without a browser or viewer to start, the user would otherwise see nothing happen.
  if (!opened) MsgBox(QStringLiteral("No se pudo abrir ") + target, vbExclamation);
  return opened;
}

bool StartProcess(const QString& program, const QStringList& args, const QString& workingDir) {
  if (g_shell) return g_shell({program, args});
  return QProcess::startDetached(program, args, workingDir);
}

}  // namespace platform
