#pragma once
// Maintenance operations on base0.mdb behind the main window's hidden buttons.
#include <QString>

namespace store {

// Empties Tabla1, Tabla2 and Tabla3 and restarts their id counters, so the next row of each gets
// id 1; the per-log-book QSO counts follow. All or nothing. Throws DbError.
void EmptyAllTables();

// The old test scan over Tabla1 and Tabla3: its statement is one the database refuses, so it
// reads nothing and changes nothing. Returns false (refused).
bool RunRefusedScan();

// What the probe of the first rows could read: for each table, whether its first row was read
// column by column to the end.
struct FirstRowProbe {
  bool tabla1 = false;
  bool tabla2 = false;
  bool tabla3 = false;
};
// Reads the first row of Tabla1, Tabla2 and Tabla3 column by column by name into scratch values;
// a failure in Tabla1 or Tabla2 goes on with Tabla3. Never throws, never writes.
FirstRowProbe ProbeFirstRows();

}  // namespace store
