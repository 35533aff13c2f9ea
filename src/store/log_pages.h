#pragma once
// Reading the log book page by page: QSO counts kept in memory and the rows of one page.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace store {

// Number of QSOs (rows with a mode) of a log book. Kept in memory per log book; read again only
// when the database changed in a way no writer reported. After another program's write (which may
// pass the count triggers) the book's kept count is compared with its rows: within a bound on the
// calling thread, past it on a thread of its own, the kept count with what it was last found off by
// given meanwhile (see qso_counts.h). Never stores anything: a file that cannot be written holds
// its differences in memory.
int64_t QsoCount(const QString& logName);
// Every writer of Tabla1 calls this right after its write: `delta` QSOs were added to (or, when
// negative, removed from) the log book. 0 reports a write that left the count as it was.
void ReportQsoCountChange(const QString& logName, int64_t delta);
// Makes the database keep each log book's QSO count in a small table of its own, brought up to date
// by triggers on every write of Tabla1, so the count of a large log book is read at once. The table
// and its triggers are made (and the rows counted) when they are missing or not exactly the
// program's, as another program may leave them; otherwise nothing is done. A database that cannot
// be written counts the rows instead. The start-up check (EnsureSchemaUpToDate) does the same.
void EnsureQsoCountTable();
// Drops every kept count (another database file, bulk changes of several log books).
void ForgetQsoCounts();

// QSOs on one page of the main list.
constexpr int kPageSize = 20;

// One row of the main list: the 22 column texts, column 0 "nombre1", column 1 the id.
constexpr int kLogColumns = 22;
using LogPageRow = std::array<QString, kLogColumns>;

// Date and time as the list shows them: "dd/mm/yyyy" and "hh:mm" (seconds dropped).
QString ListDate(const QString& stored);
QString ListTime(const QString& stored);

// Every this many rows from either end the page reader remembers a row, so that any page is
// found from a nearby one.
constexpr int64_t kPageEdgeStep = 1000;

// The QSOs at positions firstRow .. firstRow+19 (counted from 1, newest first by date, then
// time, then id; see DateKeySql and TimeKeySql) of a log book of `qsoCount` QSOs. Pages past the
// middle are read from the oldest end, each from the nearest row remembered by FindLogPageEdges
// (without one, as the plain OFFSET query reads it). Throws store::DbError.
std::vector<LogPageRow> ReadLogPage(const QString& logName, int64_t firstRow, int64_t qsoCount,
                                    int64_t edgeStep = kPageEdgeStep);

// Drops the remembered rows and stops noting each write of Tabla1 until the next page is read: for
// a write of many rows at once (an import), after which the rows are found afresh anyway, so that
// its rows are not noted one by one.
void ForgetLogPageEdges();

// Rows walked per idle turn by the main window, and the most work SQLite may do for one turn (in
// steps of its virtual machine): a few milliseconds at the most, on any file.
constexpr int64_t kIdleEdgeRows = 5000;
constexpr int64_t kIdleTurnSteps = 100000;

// Finds up to `rows` more of the remembered rows from each end of a log book of `qsoCount` QSOs
// toward its middle, so that the first far page ("Ir") needs no long walk. For idle turns; true
// when there is nothing more to do. Does nothing when the database is not open or a write is
// under way, and nothing either on a file without the day index in the program's form (one the
// start-up check could not bring up to date): every row found would cost a sort of the whole
// book, so pages are then read by the plain query.
// SQLite's work stops after `steps` steps (0: no bound); `stepsUsed` gets the steps run. Another
// program's lock is neither waited for nor asked about. Throws store::DbError.
bool FindLogPageEdges(const QString& logName, int64_t qsoCount, int64_t rows, int64_t edgeStep = kPageEdgeStep,
                      int64_t steps = kIdleTurnSteps, int64_t* stepsUsed = nullptr);

}  // namespace store
