#pragma once
// Opening pages and files with the desktop's handler, and starting outside programs.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Opens a web address or a local file with the desktop's default handler; when none can be
// started, says "No se pudo abrir" and what.
bool ShellOpen(const QString& target);
// Starts an outside program detached, with an argument list (never a shell string).
bool StartProcess(const QString& program, const QStringList& args, const QString& workingDir = {});

// Test seam: records the calls instead of acting; the recorder's result is returned.
struct ShellCall {
  QString program;  // empty for ShellOpen
  QStringList args; // ShellOpen: the target as the only element
};
using ShellRecorder = std::function<bool(const ShellCall&)>;
void SetShellRecorder(ShellRecorder r);

}  // namespace platform
