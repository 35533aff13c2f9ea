#pragma once
// The day's safety copy of the log database (menu "Base de Datos", Ctrl+D).
#include <QDate>
#include <QString>

namespace store {

// Full path of the copy for a local date: "<program folder>/base0_dd_mm_yy.mdb".
QString DatedCopyPath(const QDate& localDate);

// Copies base0.mdb to the day's file (local date), replacing an earlier copy of the same day
// only once the new one is complete on disk, and tells the user the outcome. Returns true when
// the copy was made. Never throws.
bool MakeDatedDatabaseCopy();

}  // namespace store
