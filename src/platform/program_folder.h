#pragma once
// The folder that holds the log database, the settings and the state files.
#include <QString>

namespace platform {

// Chooses the program folder at start: the executable's folder when it holds base0.mdb (portable),
// otherwise $XDG_DATA_HOME/tolvaran (created when missing). Copies the shipped reference files
// (dxcc.txt, master.txt) from the executable's folder when they are missing there.
void InitProgramFolder(const QString& executableDir);
// The folder, without a trailing separator.
QString ProgramFolder();
// A file in the program folder.
QString ProgramFile(const QString& name);
// Test seam: points the program folder elsewhere (created when missing).
void SetProgramFolder(const QString& dir);

}  // namespace platform
