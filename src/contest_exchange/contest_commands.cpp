/*
 * Runs the file commands of the contest window and opens the analysis window. Both exports read
 * the contest's rows in time order, have a builder check the whole log, and go on to a dialog or a
 * file only when the outcome is Ok. The import goes the other way: it plans the whole file first,
 * stores rows only from a plan that is Ok, and then tells of skipped lines and repeated QSOs. The
 * commands catch std::exception themselves and show it in a message box, so their callers see a
 * plain return or a count of 0.
 */
#include "contest_exchange/contest_commands.h"

#include <QDateTime>
#include <algorithm>
#include <QTimeZone>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "contest_exchange/cabrillo_import.h"
#include "contest_exchange/cabrillo_lines.h"
#include "contest_exchange/contest_adif.h"
#include "contest/contest_store.h"
#include "contest_exchange/contest_analysis_window.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "dialogs/settings_dialog.h"
#include "main_window/entry_clock.h"
#include "main_window/state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "platform/form_registry.h"
#include "platform/text_file.h"
#include "search_export/file_questions.h"
#include "store/database.h"

namespace contest_exchange {
namespace {

const QString kInformTitle = QStringLiteral("Tolvaran te informa");
const QString kOtherOwnCall = QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva");

// Built on first use; the setter and utcNow reach the same object through the returned reference.
UtcNowSource& utcNowSource() {
  static UtcNowSource s;
  return s;
}

// A source that was set wins, and the offset setting is then not read. Otherwise the offset is
// taken from local time: with offset -3, 21:00 on the 1st gets +10800 seconds and becomes 00:00 on
// the 2nd. The shifted date and time are then relabelled as UTC, not converted, since a conversion
// would move them a second time.
QDateTime utcNow() {
  if (utcNowSource()) return utcNowSource()();
  const int offset = main_window::UtcOffsetHours(platform::SingleForm<dialogs::Form2>().Text3->text());
  const QDateTime local = platform::NowLocal().addSecs(-3600LL * offset);
  return QDateTime(local.date(), local.time(), Qt::UTC);
}

// The version in the main state wins; the constant stands in while that is empty.
QString programVersion() {
  const QString v = main_window::MainState().ProgramVersion;
  return v.isEmpty() ? main_window::kProgramVersion : v;
}

void reportFailure(const std::exception& e) { platform::MsgBox(platform::ExceptionText(e), platform::vbCritical); }

}  // namespace

// An empty function brings the clock back, since utcNow tests the source before calling it.
void SetUtcNowSource(UtcNowSource source) { utcNowSource() = std::move(source); }

// Ok is the one outcome that leaves the switch. The others show their message and return, so the
// header dialog is not opened for an empty log, one with missing values or one with another own
// callsign.
void ExportCabrillo(const QString& contestName, const QString& ownCall) {
  try {
    const CabrilloLog log =
        BuildCabrilloLog(contest::ContestQsosInTimeOrder(contestName), ownCall);
    switch (log.outcome) {
      case CabrilloLog::Outcome::NoQsos:
        platform::MsgBox(QStringLiteral("No hay ningún QSO para exportar a Cabrillo!"), platform::vbExclamation);
        return;
      case CabrilloLog::Outcome::OtherOwnCall:
        platform::MsgBox(kOtherOwnCall, platform::vbCritical);
        return;
      case CabrilloLog::Outcome::MissingValues:
        platform::MsgBox(MissingValuesMessage(log.faulty), platform::vbCritical);
        return;
      case CabrilloLog::Outcome::Ok:
        break;
    }
    Form9& form = platform::SingleForm<Form9>();
    // The dialog has to get its log before exec, which returns only when it is closed.
    form.prepare(contestName, log.qsoCount, log.lines, ownCall);
    form.exec();
  } catch (const std::exception& e) {
    reportFailure(e);
  }
}

void ExportContestAdif(const QString& contestName, const QString& ownCall) {
  try {
    // Newest first by date and time.
    auto qsos = contest::ContestQsosInTimeOrder(contestName);
    std::reverse(qsos.begin(), qsos.end());
    if (qsos.empty()) {
      platform::MsgBox(QStringLiteral("No hay ningún QSO para exportar a ADIF!"), platform::vbExclamation);
      return;
    }
    // Every row is checked before a file is asked for or touched: no partial file.
    const ContestAdif adif = BuildContestAdif(qsos, contestName, ownCall, programVersion(), utcNow());
    if (adif.outcome == ContestAdif::Outcome::OtherOwnCall) {
      platform::MsgBox(kOtherOwnCall, platform::vbCritical);
      return;
    }
    if (adif.outcome == ContestAdif::Outcome::Unwritable) {
      platform::MsgBox(MissingValuesMessage(adif.unwritable), platform::vbCritical);
      return;
    }
    const QString path = search_export::AskAdifTarget();
    // An empty path means that no target was chosen: the command ends without a message.
    if (path.isEmpty()) return;
    QString error;
    if (!platform::WriteFileAtomically(path, adif.bytes, &error)) {
      search_export::ReportWriteError(path, error);
      return;
    }
    search_export::OfferToView(path);
  } catch (const std::exception& e) {
    reportFailure(e);
  }
}

// Returns the number of QSOs added, and 0 when no file is chosen, the file cannot be read, the
// plan is refused or an exception comes. The contest window reloads its log only for a count above
// 0, so a file whose QSOs are all repeats leaves the list as it is.
int ImportCabrilloFt8(const QString& contestName, const QString& ownCall, const QString& serialType) {
  try {
    const QString path = platform::GetOpenFileName(QStringLiteral("Incluir Cabrillo ..."),
                                                   QStringLiteral("Cabrillo (*.log *.cbr *.txt)"));
    if (path.isEmpty()) return 0;
    // The file is only read: CR, LF and CR LF line ends alike.
    const auto bytes = platform::ReadFileBytes(path);
    if (!bytes) {
      platform::MsgBox(path + QStringLiteral("\r\nNo se pudo leer el archivo!"), platform::vbCritical, kInformTitle);
      return 0;
    }
    // The plan covers the whole text before the first row is stored, so a file refused below adds
    // nothing, not even the lines before the bad one.
    const CabrilloImportPlan plan = PlanCabrilloImport(platform::DecodeUtf8OrCp1252(*bytes), ownCall);
    switch (plan.outcome) {
      case CabrilloImportPlan::Outcome::NoQsoLines:
        platform::MsgBox(QStringLiteral("No se encontaron QSOs en el archivo ") + path +
                             QStringLiteral("\r\npara incluir!"),
                         platform::vbInformation, kInformTitle);
        return 0;
      case CabrilloImportPlan::Outcome::TooFewColumns:
        platform::MsgBox(QStringLiteral("Al archivo ") + path + QStringLiteral("\r\nle faltan demasiadas columnas!\r\n") +
                             CabrilloLineText(plan.badLine, plan.badText),
                         platform::vbCritical, kInformTitle);
        return 0;
      case CabrilloImportPlan::Outcome::OtherOwnCall:
        platform::MsgBox(plan.badOwnCall + QStringLiteral(" no es la SD ") + ownCall, platform::vbInformation,
                         kInformTitle);
        return 0;
      case CabrilloImportPlan::Outcome::Ok:
        break;
    }
    const CabrilloImportResult r = StoreCabrilloImport(contestName, serialType, plan.qsos);
    // Skipped lines do not stop the import; they are reported once the planned QSOs are stored.
    if (!plan.skipped.empty())
      platform::MsgBox(QStringLiteral("En el archivo ") + path + QStringLiteral("\r\n") + SkippedLinesMessage(plan.skipped),
                       platform::vbExclamation, kInformTitle);
    if (r.repeated != 0)
      platform::MsgBox(QStringLiteral("No se agregaron ") + QString::number(r.repeated) +
                           QStringLiteral(" QSOs por estar repetidos en ") + path,
                       platform::vbInformation, kInformTitle);
    return r.added;
  } catch (const std::exception& e) {
    reportFailure(e);
    return 0;
  }
}

void anacal_Click() {
  try {
    Form13& form = platform::SingleForm<Form13>();
    // The list must be filled before its first row is asked for. Form_Activate reports its own
    // errors, so a failure there can leave the list empty and the focus then goes to the options.
    form.Form_Activate();
    // Every opening starts at the first contest, or at the options when there is none.
    if (QTreeWidgetItem* first = form.ListView1->topLevelItem(0)) {
      // ListView1_DblClick works on the current row, so one is made current and not just focused.
      form.ListView1->setCurrentItem(first);
      form.ListView1->setFocus();
    } else {
      form.Option1->setFocus();
    }
    form.exec();
  } catch (const std::exception& e) {
    reportFailure(e);
  }
}

}  // namespace contest_exchange
