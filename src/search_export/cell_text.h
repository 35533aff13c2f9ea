#pragma once
// Text rules shared by the result list, the search and the ADIF writers: day-first dates,
// hh:mm times and the "leading number" reading of a text.
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace search_export {

// Reads a stored or typed date by the one reading of stored dates (store/stored_date.h): day
// first d/m/yyyy or year first yyyy/m/d, with "/", "-", "." or a blank between the parts.
// nullopt when it is not a calendar date.
std::optional<QDate> ParseDayFirstDate(QStringView text);

// "dd/mm/yyyy" for a date text; a text that is no date is shown as stored, with every "-" and
// every blank turned into "/".
QString FechaCell(const QString& stored);

// "hh:mm" for a stored "h:m" or "h:m:s" (one or two digits each, blanks around it); a text that
// is no time is shown as stored.
QString HoraCell(const QString& stored);

// The number a text starts with, leading blanks skipped; 0 when it starts with none.
long long LeadingNumber(QStringView text);

// Removes blanks (spaces) at both ends.
QString TrimBlanks(const QString& text);
// True when the text holds nothing but blanks (or nothing).
bool IsBlank(QStringView text);

}  // namespace search_export
