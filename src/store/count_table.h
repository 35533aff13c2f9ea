#pragma once
// The per-book QSO count table (LogBookQsoCounts) and the triggers on Tabla1 that keep it up to
// date: checked exactly, and rebuilt with a fresh count when another program dropped or changed
// any of them (a table rebuilt the usual way loses its triggers).
#include "store/database.h"

namespace store {

// True when the count table and its three triggers exist exactly as the program makes them, so
// its counts follow every write of Tabla1. Reads a few rows of the schema: constant time.
bool QsoCountTableIsRight(Database& db);

// Makes the count table and its triggers afresh and counts the rows again (a savepoint, so it
// also nests in a caller's transaction). Throws DbError.
void RebuildQsoCountTable(Database& db);

}  // namespace store
