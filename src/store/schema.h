#pragma once
// The three tables of base0.mdb, their columns in ordinal order, and the schema upgrade.
#include <QStringList>
#include <functional>

#include "store/database.h"

namespace store {

// Tabla1 (main log) column names, ordinals 0..22.
const QStringList& Tabla1Columns();
// Tabla2 (contest logs) column names, ordinals 0..20.
const QStringList& Tabla2Columns();
// Tabla3 (import staging) column names, ordinals 0..23.
const QStringList& Tabla3Columns();

// The program's definition of one of its columns ("[Modo] TEXT COLLATE NOCASE").
QString OwnColumnSql(const QString& column);
// The same without the name ("TEXT COLLATE NOCASE").
QString OwnColumnTypeSql(const QString& column);
// True for the name of one of the program's own indexes (today's or a former one).
bool IsOwnIndexName(const QString& name);
// True when the file holds the index of each log book's QSOs in list order (by day, time and id)
// exactly as the program makes it: a file the start-up check could not bring up to date (read-only,
// or held by another program) may lack it. Reads one row of the schema.
bool HasDayIndex(Database& db);
// The statement creating a table with the program's columns in their current form, then `more`
// (further column definitions and constraints).
QString CreateTableSql(const QString& name, const QStringList& cols, const QStringList& more = {});
// Creates the three tables in their current form (and our indexes) in an empty database.
void CreateCurrentSchema(Database& db);
// Creates those of the three tables that the file lacks, in their current form, touching nothing
// else the file holds.
void CreateMissingTables(Database& db);
// Adds the five later columns to each existing table that lacks them; never fails, never
// creates a table, never shows a message.
void UpgradeSchema();
// Start-up check: brings an older file up to date, whether Tabla1 has rows or not; also makes
// sure every object the program relies on is there exactly as it makes it (its indexes, the count
// table and its triggers), making again whatever another program dropped or changed (and counting
// again). Another program's lock is asked about once; given up, it is told once. Constant time in the number of rows for a file already up to date;
// the one-time work on an older large file is shown through the start-up progress below, and
// the space it leaves free is given back when it made the file more than twice as large.
void EnsureSchemaUpToDate();

// What the window shows while the start-up check works on a large log: `begin` once, `step`
// with the share done (0 to 100) now and then, also from inside a long statement (it must then
// only repaint, never touch the database or run the event loop's timers), `end` once.
struct StartupProgress {
  std::function<void()> begin;
  std::function<void(int percent)> step;
  std::function<void()> end;
};
void SetStartupProgress(StartupProgress progress);
// Appends a LogHeaderRow (only `Nombre Log` set) so an empty log book exists.
int64_t AddLogHeaderRow(const QString& logName);

}  // namespace store
