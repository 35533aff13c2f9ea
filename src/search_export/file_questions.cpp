/*
 * Holds the dialogs around saving a file: choosing the target, offering to open the result and
 * telling of a failure. None of them reads or writes the file's contents; they only pass its path
 * along.
 */
#include "search_export/file_questions.h"

#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/shell.h"

namespace search_export {

QString AskAdifTarget() {
  // The name is used as typed: no extension is added.
  const QString path =
      platform::GetSaveFileName(QStringLiteral("Exportar a ADIF ..."), QStringLiteral("ADIF (*.adi)"));
  if (path.isEmpty()) return {};
  // Tests the very path returned below, so the question names the file that would be replaced.
  if (QFileInfo::exists(path)) {
    const int answer = platform::MsgBox(
        QStringLiteral("El archivo \r\n") + path + QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?"),
        platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2);
    // Anything but Yes counts as declining, and No is the preselected button, so a hasty Enter
    // keeps the existing file.
    if (answer != platform::vbYes) return {};
  }
  return path;
}

void OfferToView(const QString& path) {
  const int answer = platform::MsgBox(path + QStringLiteral("\r\nGuardado!\r\n\r\nDesea verlo?"),
                                      platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2);
  // Here too the second button is the default, so the file opens only on a deliberate Yes.
  if (answer == platform::vbYes) platform::ShellOpen(path);
}

void ReportWriteError(const QString& path, const QString& error) {
  platform::MsgBox(path + QStringLiteral("\r\nNo se pudo guardar el archivo: ") + error, platform::vbCritical);
}

void ReportLogReadError(const QString& path, const QString& error) {
  platform::MsgBox(path + QStringLiteral("\r\nNo se guardó el archivo: no se pudo leer el log.\r\n") + error,
                   platform::vbCritical);
}

}  // namespace search_export
