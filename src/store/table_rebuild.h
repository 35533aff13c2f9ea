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

// Rebuilds the table with `cols` in their current form: same rows, same ids, same next id (the
// highest id ever given when the file keeps it, else the highest there is), same order of columns,
// names as the file spells them, whatever their letter case. Every definition another program added
// comes along word for word from the table's stored statement (columns with their types, defaults,
// checks, collations, keys and generated values; table constraints; constraints it put on the
// program's columns), its indexes and triggers too, and the file's views keep working. All or
// nothing: a DbError, naming the table in Spanish, when it fails. When the table holds a
// definition the rebuild cannot keep (another primary key, a table without row ids), nothing is
// done and the Spanish text naming it is returned; otherwise an empty text. `done` hears the share
// of rows copied.
QString RebuildWithoutCase(Database& db, const QString& table, const QStringList& cols,
                           const std::function<void(double)>& done);

}  // namespace store
