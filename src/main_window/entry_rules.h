#pragma once
// Rules of the QSO entry fields that need no window: reports per mode, the entry check and the
// completion of typed dates and times.
#include <QString>

namespace main_window {

// Entry fields by the number the Enter key walks them in (0: none has had the focus yet).
enum EntryField : int {
  kNoField = 0, kFieldCall = 1, kFieldDate = 2, kFieldTime = 3, kFieldRse = 4, kFieldRsr = 5,
  kFieldKhz = 6, kFieldGrid = 7, kFieldObs = 8,
};

// Messages of the entry check, shown by the caller.
inline const QString kMsgNoCall = QStringLiteral("Falta el Corresponsal!");
inline const QString kMsgBadRsr = QStringLiteral("Reporte Recibido no válido!");
inline const QString kMsgBadRse = QStringLiteral("Reporte Enviado no válido!");
inline const QString kMsgNoSatellite = QStringLiteral("Elija un satélite!");
inline const QString kMsgOwnStation = QStringLiteral("QSO con la propia estación???");
inline const QString kMsgOperator = QStringLiteral("QSO con el Operador???");

// "CW" and "Sat CW" (exact case) take three-character reports (RST), every other mode two (RS).
bool IsRstMode(const QString& mode);
// The report a mode starts with: "599" for the RST modes, "59" otherwise.
QString DefaultReportForMode(const QString& mode);
// 1 when the report does not fit the mode, 0 when it does (the check made on leaving a report).
int IsReportInvalid(const QString& report, const QString& mode);
// The first failing check of an entry, or an empty text: call present, then the received report,
// then the sent one (the first character 1..5 and the last at least 1, in either form).
QString ValidateQsoEntry(const QString& call, const QString& rsr, const QString& rse, const QString& mode);

// "Corresponsal" on leaving: the warning for a text without a letter or without a digit, or
// an empty text when it is acceptable (an empty call is acceptable).
QString CallsignWarning(const QString& call);

// The date on leaving: a missing year becomes 2000 ("05/03/" -> "05/03/2000"); a typed year is
// kept for the check ("05/03/0024" is refused, not turned into 2000); every "-" becomes "/".
QString CompleteTypedDate(const QString& text);
QString BadDateMessage(const QString& text);
// The time on leaving: "h:m" forms are written as "hh:mm" ("9:5" -> "09:05"), and three or four
// digits as hours and minutes ("930" -> "09:30"). Anything else is left for the check to refuse.
QString CompleteTypedTime(const QString& text);
QString BadTimeMessage(const QString& text);
QString BadReportMessage(const QString& text);

// The kHz box on leaving: fewer than three characters get leading zeros ("" -> "000").
QString PadKhz(const QString& text);

}  // namespace main_window
