#include "store/maintenance.h"

#include <QStringList>

#include "store/database.h"
#include "store/schema.h"

namespace store {
namespace {

const char* const kTables[] = {"Tabla1", "Tabla2", "Tabla3"};

// Columns from `id` to `Argento` of a table, in ordinal order.
QStringList upToArgento(const QStringList& columns) {
  return columns.mid(0, columns.indexOf(QStringLiteral("Argento")) + 1);
}

// Reads every named column of the table's first row; throws DbError when the table, a column or
// the row is missing.
void readFirstRow(Database& db, const QString& table, const QStringList& columns) {
  Statement st = db.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 1"));
  if (!st.step()) throw DbError(kErrGeneric, QStringLiteral("No hay registro actual."));
  QString scratch;
  for (const QString& c : columns) scratch = st.text(c);
}

}  // namespace

void EmptyAllTables() {
  Database& db = Db();
  Transaction t(db);
  for (const char* name : kTables) db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(name));
  // The counters of the id columns start again at 1.
  if (db.hasTable(QStringLiteral("sqlite_sequence")))
    db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name IN ('Tabla1','Tabla2','Tabla3')"));
  // No log book is left to count.
  if (db.hasTable(QStringLiteral("LogBookQsoCounts"))) db.exec(QStringLiteral("DELETE FROM LogBookQsoCounts"));
  t.commit();
}

bool RunRefusedScan() {
  try {
    // A join without its condition: the database refuses it before reading a row.
    Db().prepare(QStringLiteral("SELECT * FROM Tabla1 INNER JOIN Tabla3 ON"));
    return true;
  } catch (const DbError&) {
    return false;
  }
}

FirstRowProbe ProbeFirstRows() {
  FirstRowProbe probe;
  try {
    Database& db = Db();
    try {
      readFirstRow(db, QStringLiteral("Tabla1"), upToArgento(Tabla1Columns()));
      probe.tabla1 = true;
      readFirstRow(db, QStringLiteral("Tabla2"), upToArgento(Tabla2Columns()));
      probe.tabla2 = true;
    } catch (const DbError&) {
      // On with Tabla3.
    }
    QStringList tabla3 = upToArgento(Tabla3Columns());
    tabla3 << QStringLiteral("Dupe");
    readFirstRow(db, QStringLiteral("Tabla3"), tabla3);
    probe.tabla3 = true;
  } catch (const DbError&) {
  }
  return probe;
}

}  // namespace store
