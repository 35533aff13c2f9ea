#pragma once
// A log file exactly as the previous release's start-up check leaves it: the tables as today, the
// day and callsign indexes on the keys that release had, and its count table and triggers.
#include <QString>

namespace bench {

// Writes that file at `to` from `generated` (a file of GenerateLog, which has today's schema and no
// count table). The SQL below is that release's own, as its start-up check made it.
void MakePreviousReleaseFile(const QString& generated, const QString& to);

// The SQLite work alone of bringing such a file up to date, as bare statements in one transaction
// on SQLite's own page cache:
// the two indexes made again on today's keys, the count table and its triggers made again from the
// rows.
void UpgradePreviousReleaseFileBare(const QString& path);

}  // namespace bench
