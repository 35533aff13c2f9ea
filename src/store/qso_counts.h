#pragma once
// What the page reader and the kept QSO counts (both declared in log_pages.h) tell each other.
#include <QHash>
#include <QString>
#include <cstdint>

#include "store/database.h"

namespace store {

// The key of a log book's count: names compare without regard to ASCII letter case, as the
// database does.
QString QsoCountKey(const QString& logName);

// A write of the connection that changed no QSO (the page reader's own notes) keeps the counts.
void KeepQsoCountsOverWrite(sqlite3* handle, int64_t totalChangesBefore);

// Drops what the page reader remembers and keeps prepared for the connection.
void ForgetLogPageReader();

// The kept counts were compared with the rows just now (the start-up check): the books named
// differ by that many QSOs (rows less kept count), every other book's kept count equals its rows.
// Held in memory for the connection, so the counts follow the rows where they cannot be stored.
void NoteQsoCountsCompared(Database& db, const QHash<QString, int64_t>& differences);

// The comparisons of counts that QsoCount handed to a thread of its own (one per book, one at a
// time), for the window's idle turns: takes the answer of one that ended and starts the next in
// its turn; false while any runs or waits. `changed` tells whether the answer taken found a count
// QsoCount gave meanwhile not the book's rows: the page is then read again.
bool QsoCountCheckDone(bool* changed);
// True while a comparison runs on its thread, waits its turn to start (one comparison after the
// other leaves the file free nine tenths of the time), or its end is not yet taken.
bool QsoCountCheckPending();
// How long the last comparison on its thread took (benchmarks).
double LastQsoCountCheckMs();

// The bound of a comparison on the window's thread, in SQLite's steps: past it the comparison goes
// to its own thread (tests and benchmarks set it; 0 gives back the program's own).
void SetQsoCountCompareSteps(int64_t steps);
constexpr int64_t kQsoCountCompareSteps = 150000;

// Stops a comparison under way, so that its read of the file holds no lock; true when one ran.
// It is started again a moment later.
bool StopQsoCountCheck();

}  // namespace store
