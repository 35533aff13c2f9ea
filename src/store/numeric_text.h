#pragma once
// The numeric value of a text, as every reader of frequencies, bands, kHz parts, report and time
// parts and one-number lines takes it.
#include <QString>

namespace store {

// The leading number of the text: blanks (space, tab, CR, LF) are skipped anywhere in it, an
// optional sign, digits and one "." as the decimal point. Reading stops at the first other
// character. 0 when the text has no number. " 7 " -> 7, "40m" -> 40, "1.25m" -> 1.25, "-3" -> -3,
// "1 2" -> 12, "abc" -> 0.
double Val(const QString& text);

}  // namespace store
