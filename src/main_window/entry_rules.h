#pragma once
// Rules of the QSO entry fields that need no window: reports per mode, the entry check, the
// characters each field takes, and the completion of typed dates and times.
#include <QChar>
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
inline const QString kMsgBadGrid = QStringLiteral("Grilla incorrecta!");

// "CW" and "Sat CW" (exact case) take three-character reports (RST), every other mode two (RS).
bool IsRstMode(const QString& mode);
// The report a mode starts with: "599" for the RST modes, "59" otherwise.
QString DefaultReportForMode(const QString& mode);
// 1 when the report does not fit the mode, 0 when it does (the check made on leaving a report).
int IsReportInvalid(const QString& report, const QString& mode);
// The first failing check of an entry, or an empty text: call present, then the received report,
// then the sent one (the first character 1..5 and the last at least 1, in either form).
QString ValidateQsoEntry(const QString& call, const QString& rsr, const QString& rse, const QString& mode);

// What a key typed into a field becomes: the character to insert (upper-cased where the field
// upper-cases) or a null QChar when the field refuses it. Backspace is handled by the editor.
QChar FilterCallChar(QChar c);       // letters A-Z, digits, "/", "?"
QChar FilterDateChar(QChar c);       // digits, "/", "?"
QChar FilterTimeChar(QChar c);       // digits, ":", "?"
QChar FilterKhzChar(QChar c);        // digits, "?"
QChar FilterGridChar(QChar c);       // letters A-Z, digits, "?"
QChar FilterReferenceChar(QChar c);  // everything, upper-cased

// The grid box keeps a locator shape: letters at positions 1, 2, 5, 6 and digits elsewhere.
// Text set by the program is upper-cased first; characters that break the shape are dropped
// from the end, as typing them would have been refused.
QString TrimGridText(const QString& text);

// "Corresponsal" on leaving: the warning for a text without a letter or without a digit, or
// an empty text when it is acceptable (an empty call is acceptable).
QString CallsignWarning(const QString& call);

// The date on leaving: a missing or zero year becomes 2000 ("05/03/" -> "05/03/2000"); every
// "-" becomes "/".
QString CompleteTypedDate(const QString& text);
QString BadDateMessage(const QString& text);
// The time on leaving: "h:m" forms are written as "hh:mm" ("9:5" -> "09:05"), and three or four
// digits as hours and minutes ("930" -> "09:30"). Anything else is left for the check to refuse.
QString CompleteTypedTime(const QString& text);
QString BadTimeMessage(const QString& text);
QString BadReportMessage(const QString& text);

// The kHz box on leaving: fewer than three characters get leading zeros ("" -> "000").
QString PadKhz(const QString& text);

// A grid locator length that can be stored: 0, 4 or 6.
bool IsGridLengthValid(const QString& grid);

}  // namespace main_window
