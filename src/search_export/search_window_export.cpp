// "Exportar ADIF": the result rows, in the order the list shows them, into an ADIF file.
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

#include "online/search_upload.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "platform/shell.h"
#include "search_export/adif_export.h"
#include "search_export/file_questions.h"
#include "search_export/search_window.h"
#include "search_export/main_link.h"

namespace search_export {

void Form6::Command1_Click() {
  const bool useComment =
      platform::MsgBox(QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"), platform::vbQuestion | platform::vbYesNo) ==
      platform::vbYes;
  if (ResultCount() == 0) {
    platform::MsgBox(QStringLiteral("No hay QSOs para exportar!"), platform::vbExclamation);
    return;
  }
  const QString path = AskAdifTarget();
  if (path.isEmpty()) return;

  const MainWindowLink& link = MainLink();
  AdifExport file;
  try {
    // The rows the list has not shown yet are read here, block by block as they are written.
    file = WriteResultsAdifFile([this](const RowVisitor& take) { model_->forEachRow(take); }, path, useComment,
                                link.programVersion(), platform::NowUtc());
  } catch (const std::exception& e) {
    ReportLogReadError(path, platform::ExceptionText(e));
    return;
  }
  if (file.written == 0 && !file.refused.empty()) {
    platform::MsgBox(path + QStringLiteral("\r\nNo se guardó el archivo: ningún QSO se podría importar.\r\n") +
                         RefusedQsosText(file.refused),
                     platform::vbCritical);
    return;
  }
  if (!file.ok) {
    ReportWriteError(path, file.error);
    return;
  }
  if (!file.refused.empty()) {
    const int n = int(file.refused.size());
    platform::MsgBox(path + QStringLiteral("\r\nSe exportaron %1 QSOs. ").arg(file.written) +
                         (n == 1 ? QStringLiteral("Este QSO no se exportó porque no se podría importar:\r\n")
                                 : QStringLiteral("Estos %1 QSOs no se exportaron porque no se podrían importar:\r\n").arg(n)) +
                         RefusedQsosText(file.refused),
                     platform::vbExclamation);
  }
  hide();
  // The main list is whole again before the question comes up over it.
  if (link.setLogListVisible) link.setLogListVisible(true);
  OfferToView(path);
}

// The uploads of the result rows live with the other online services.
void Form6::Command6_Click() { online::UploadSearchToLda(*this); }
void Form6::Command8_Click() { online::UploadSearchToEqsl(*this); }

}  // namespace search_export
