#pragma once
// Small database helpers for the import tests.
#include <QStringList>
#include <cstdint>

#include "store/database.h"
#include "store/schema.h"

namespace importtest {

// Appends a QSO of log book `log` to Tabla1 and returns its id.
inline int64_t addQso(const QString& log, const QString& call, const QString& date, const QString& time,
                      const QString& band = "20m", const QString& mode = "CW", const QString& myCall = "LU9ZZ") {
  store::Database& db = store::Db();
  store::Statement st = db.prepare(
      "INSERT INTO Tabla1 ([Nombre Log], [Estacion], [Fecha], [Hora], [Banda], [Modo], [MyCall], [Obs]) "
      "VALUES (?,?,?,?,?,?,?,'stored')");
  st.bindAll({log, call, date, time, band, mode, myCall});
  st.run();
  return db.lastInsertId();
}

// Every column of the rows of a table (id left out), "|" joined, in id order.
inline QStringList rows(const QString& table, const QString& where = "1=1") {
  QStringList out;
  store::Statement st = store::Db().prepare("SELECT * FROM " + table + " WHERE " + where + " ORDER BY id");
  while (st.step()) {
    QStringList cols;
    for (int c = 1; c < st.columnCount(); ++c) cols << st.text(c);
    out << cols.join(u'|');
  }
  return out;
}

inline int64_t count(const QString& table) {
  store::Statement st = store::Db().prepare("SELECT COUNT(*) FROM " + table);
  st.step();
  return st.integer(0);
}

}  // namespace importtest
