#pragma once
// The three tables of base0.mdb, their columns in ordinal order, and the schema upgrade.
#include <QStringList>

#include "store/database.h"

namespace store {

// Tabla1 (main log) column names, ordinals 0..22.
const QStringList& Tabla1Columns();
// Tabla2 (contest logs) column names, ordinals 0..20.
const QStringList& Tabla2Columns();
// Tabla3 (import staging) column names, ordinals 0..23.
const QStringList& Tabla3Columns();

// Creates the three tables in their current form (and our indexes) in an empty database.
void CreateCurrentSchema(Database& db);
// Creates those of the three tables that the file lacks, in their current form, touching nothing
// else the file holds.
void CreateMissingTables(Database& db);
// Adds the five later columns to each existing table that lacks them; never fails, never
// creates a table, never shows a message.
void UpgradeSchema();
// Start-up check: brings an older file up to date, whether Tabla1 has rows or not; also makes
// sure our indexes exist. Constant time in the number of rows.
void EnsureSchemaUpToDate();
// Appends a LogHeaderRow (only `Nombre Log` set) so an empty log book exists.
int64_t AddLogHeaderRow(const QString& logName);

}  // namespace store
