#pragma once
// What a failure of the database engine means, in the operator's words: what failed and in which
// file. The engine's own messages are English and never reach a window.
#include <QString>

struct sqlite3;

namespace store {

// The Spanish text for an SQLite result code (`rc`, primary or extended) on the database `file`.
// `detail` is the engine's own message (a missing table or column is named from it),
// `systemError` the system's error number behind a failed open, read or write (0 when none).
QString DbFailureText(int rc, const QString& file, const QString& detail = {}, int systemError = 0);
// The same for the last failure on a connection.
QString DbFailureText(sqlite3* db, int rc);

}  // namespace store
