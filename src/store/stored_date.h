#pragma once
// The one reading of a stored QSO date (`Fecha`), shared by the list order (as SQL), the result
// cells, the search's date range, the ADIF export and the backup, and the duplicate check.
//
// The text, blanks at both ends aside, with "-", "." or a blank in place of any "/", is read when
// it has one of these forms (d: an ASCII digit):
//   day first:  dd/mm/yyyy, d/mm/yyyy, dd/m/yyyy, d/m/yyyy
//   year first: yyyy/mm/dd, yyyy/m/dd, yyyy/mm/d, yyyy/m/d
// Anything else (a two-digit year, words, nothing) is no date.
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace store {

// "yyyymmdd" of the day the text holds; "00000000" for a text of no form above or whose parts make
// no calendar day ("31/02/2024", "15/13/2024": no date, as every reader takes them).
// Exactly what DateKeySql() computes in the database.
QString StoredDateKey(QStringView text);

// The calendar day of a stored date; nullopt when the text has no form above or its parts make
// no real day.
std::optional<QDate> ReadStoredDate(QStringView text);

// The date as a list shows it: "dd/mm/yyyy" when it is a day; otherwise the stored text with "/"
// in place of "-" and blanks, so an unreadable date still shows what was stored.
QString StoredDateCell(const QString& stored);

// The SQL expression of StoredDateKey over a column; the date index is built on exactly this text.
QString StoredDateKeySql(const QString& column);

}  // namespace store
