#pragma once
// The save dialog and the questions around an ADIF file, shared by the export and the backup.
#include <QString>

namespace search_export {

// The save dialog, then the overwrite question for an existing file. Empty when the user
// cancelled or declined.
QString AskAdifTarget();

// "Guardado!" and, on Yes, the file opened in the desktop's viewer.
void OfferToView(const QString& path);

// A file that could not be written.
void ReportWriteError(const QString& path, const QString& error);
// A file that was not written because the log could not be read: the log is what is damaged.
void ReportLogReadError(const QString& path, const QString& error);

}  // namespace search_export
