// The contest window's operations: deleting the contest, the transfer into the log book, the
// MasterCheck update and the openers of the contest QSO editor.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_window.h"
#include "contest/contest_qso_editor.h"
#include "contest/main_link.h"
#include "contest/master_update.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "store/database.h"

namespace contest {

void Form4::Command3_Click() {
  // Nobody answers the station while deciding whether the log goes: the keying stops first.
  if (ContestHooks().stopTransmitting) ContestHooks().stopTransmitting(*this);
  const int r = platform::MsgBox(QStringLiteral("Elimina log ") + ContestName + QStringLiteral("?"),
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (r != platform::vbYes) return;
  try {
    DeleteContest(ContestName);
  } catch (const store::DbError& e) {
    platform::MsgBox(QStringLiteral("No se pudo eliminar el log ") + ContestName + QStringLiteral(":\r\n") + e.message(),
                     platform::vbCritical);
    return;
  }
  // The window goes with its contest, so nothing of it shows at the next opening. It leaves as
  // through its close box: the keying port is closed and the port, line and colours are saved.
  if (ContestHooks().closing) ContestHooks().closing(*this);
  SaveDarkBackground(Check7->isChecked());
  leaving_ = true;
  close();
}

void Form4::Command4_Click() {
  const QString logName = MainLogName();
  if (QsoCount == 0) {
    platform::MsgBox(QStringLiteral("el log de concurso ") + ContestName + QStringLiteral(" no tiene QSOs para pasar al log Base ") + logName,
                     platform::vbInformation);
    return;
  }
  const int r = platform::MsgBox(QStringLiteral("Pasa el log de concurso ") + ContestName + QStringLiteral(" con ") + Label9->text() +
                                     QStringLiteral("\r\nal log base ") + logName + QStringLiteral("?"),
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (r != platform::vbYes) return;
  TransferResult res;
  try {
    res = TransferContestToLogBook(ContestName, logName);
  } catch (const std::exception& e) {
    const QString why = platform::ExceptionText(e);
    platform::MsgBox(QStringLiteral("No se pudo transferir el log de concurso ") + ContestName + QStringLiteral(":\r\n") + why +
                         QStringLiteral("\r\n\r\nNo se copió ningún QSO."),
                     platform::vbCritical);
    return;
  }
  if (res.lastCopiedId > 0) SetMainLastStoredId(res.lastCopiedId);
  ReloadMainList();
  platform::MsgBox(TransferSummary(res), platform::vbInformation);
}

void Form4::amc_Click() {
  const MasterUpdateOutcome out = UpdateMasterList(MainMasterFileDate());
  if (out.reloaded) {
    // The suggestions follow the list now on disk.
    SetMainMasterList(out.calls, out.date);
    ShowMasterCount(int(out.calls.size()));
  }
}

void Form4::ListView2_DblClick() {
  QTreeWidgetItem* item = ListView2->currentItem();
  if (!item) return;
  const int position = ListView2->indexOfTopLevelItem(item) + 1;
  OpenContestQsoEditor(item->text(1).toLongLong(), position, /*fromList=*/true);
}

void Form4::EditLastContestQso() {
  if (ContestName.isEmpty()) return;
  std::optional<ContestRow> row;
  try {
    row = NewestContestQso(ContestName);
  } catch (const store::DbError& e) {
    platform::MsgBox(e.message(), platform::vbCritical);
    return;
  }
  // A contest without QSOs has nothing to edit; its header row is never opened.
  if (!row) return;
  OpenContestQsoEditor(row->id, 0, /*fromList=*/false);
}

}  // namespace contest
