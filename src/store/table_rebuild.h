#pragma once
// The one-time rebuild of a table of an older file into its current form (SQLite cannot change a
// column's collation in place), carrying across everything another program added to it.
#include <QStringList>
#include <functional>

#include "store/database.h"

namespace store {

// True when every one of the program's text columns of the table compares without regard to
// case, as in a new file.
bool ComparesWithoutCase(Database& db, const QString& table, const QStringList& cols);

// Rebuilds the table with `cols` in their current form: same rows, same ids, same next id; the
// columns, indexes, triggers and unique constraints another program added come along, and the
// file's views keep working. All or nothing (DbError when it fails). False, with nothing done,
// when the table holds what a rebuild cannot carry faithfully (a generated column, a key other
// than id, a foreign key). `done` hears the share of rows copied.
bool RebuildWithoutCase(Database& db, const QString& table, const QStringList& cols,
                        const std::function<void(double)>& done);

}  // namespace store
