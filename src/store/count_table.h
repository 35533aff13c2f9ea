#pragma once
// The per-book QSO count table (LogBookQsoCounts) and the triggers on Tabla1 that keep it up to
// date: checked exactly, and rebuilt with a fresh count when another program dropped or changed
// any of them (a table rebuilt the usual way loses its triggers).
#include <QHash>

#include "store/database.h"

namespace store {

// True when the count table and its three triggers exist exactly as the program makes them, so
// its counts follow every write of Tabla1. Reads a few rows of the schema: constant time.
bool QsoCountTableIsRight(Database& db);

// Makes the count table and its triggers afresh and counts the rows again (a savepoint, so it
// also nests in a caller's transaction). Throws DbError.
void RebuildQsoCountTable(Database& db);

// The log books whose kept count differs from their rows, each with its rows less its kept count
// (keyed by QsoCountKey); empty when every count is right. Reads the index entry of every QSO (a
// few hundred milliseconds at a million QSOs): the start-up check runs it only when the file shows
// a write since the program last left it (QsoCountsUnchangedSinceStamp). Throws DbError.
QHash<QString, int64_t> QsoCountDifferences(Database& db);
// True when every log book's kept count equals its rows (QsoCountDifferences is empty).
bool QsoCountsMatchRows(Database& db);

// True when the file was written by nobody since the program last left it with its counts right
// and stamped it: the file's change counter, which every write of any program moves, is the one
// stamped. Constant time. False for a file without the stamp or kept in write-ahead-log mode.
bool QsoCountsUnchangedSinceStamp(Database& db);

// The start-up check knows the counts of this connection right: from here on, as long as no other
// connection writes the file, the counts follow the rows and can be stamped at the close.
void NoteQsoCountsRight(Database& db);

// On closing the connection: stamps the file when its counts are known right and every write since
// was this connection's own. Never throws; a stamp that cannot be made leaves the next start to
// compare the counts with the rows.
void StampQsoCountsAtClose(Database& db);

// A write of this connection failed: when the count table or its triggers are no longer as the
// program makes them (another program dropped or changed them while the program runs), they are
// made again from the rows and true is returned, so the write is tried again. Never throws.
bool RepairCountTableAfterFailedWrite(sqlite3* handle);

}  // namespace store
