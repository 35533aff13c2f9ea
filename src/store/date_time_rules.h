#pragma once
// Validators of the date, time and report texts typed into QSO forms: 1 when the text is invalid,
// 0 when it is valid. No messages, no state.
#include <QString>

namespace store {

// Valid: exactly "hh:mm", two digits, ":" and two digits, hours up to 23, minutes up to 59.
int IsTimeInvalid(const QString& time);

// Valid: exactly "dd/mm/yyyy" in digits, and a real calendar date (day first). Years below 1000
// are refused: the boxes hold the current year, so such a year is a typing slip.
int IsDateInvalid(const QString& date);

// A date box left with no year ("05/03/" or blanks after the first six characters) gets the year
// 2000. A typed year stays as typed, so "0024" or "24" is refused by IsDateInvalid, not guessed.
QString FillMissingYear(const QString& date);

// Accepts every report text; the QSO editor refuses an empty report by itself.
int IsEditReportInvalid(const QString& report);

}  // namespace store
