#pragma once
// A note or separator after one value of a file that writes no text between its fields elsewhere
// ("<STATE:2>OK // Oklahoma", "<CALL:5>LU1AA;"): passed over when it cannot be the rest of a value
// whose length fell short.
#include <QtGlobal>

#include "adif_import/adif_scan.h"

namespace adif_import {

// What a value holds, as far as a note after it is told from its rest.
enum class ValueKind : unsigned char { Free, Call, Date, Time, Band, Number, Mode };

// The kind of the field a specifier names (for readers without the reader's name table).
ValueKind KindOfName(const char16_t* d, const scan::Specifier& s);

// Whether the value from `start` to `end` is followed, up to the next marker, by a note: text that
// after a blank or tab opens with neither a letter nor a digit (" // Oklahoma", " (73)"), text of
// separators only starting on the value's line (";", ","), or, after a value that is well formed
// for its kind (a call, a date of 8 digits, a time), text that would leave it ill formed
// ("LU1AA x"). With `ownLines`, also text from the line after a value of one line up to a line end
// or a blank before the next marker ("1AY\nThis is a random comment\n<NAME:...").
bool IsLoneNote(const char16_t* d, qsizetype n, qsizetype start, qsizetype end, ValueKind kind, bool ownLines = false);

}  // namespace adif_import
