/*
 * Reads, updates and deletes single Tabla1 rows by id, and picks the QSO that a log book offers
 * for editing. Values travel as bound parameters matched by position, so each SQL column list and
 * its array of fields must keep the same order. Database errors are not caught here and reach the
 * caller.
 */
#include "dialogs/qso_row.h"

#include "store/database.h"

namespace dialogs {

std::optional<QsoRow> ReadQsoRow(int64_t id) {
  auto st = store::Db().prepare(QStringLiteral(
      "SELECT id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, [Nombre Log], "
      "Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA "
      "FROM Tabla1 WHERE id = ?"));
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  QsoRow r;
  r.id = st.integer(0);
  // Follows the SELECT list from column 1 on, as column 0 is the id; a column added to one must be
  // added at the same place in the other.
  QString* cols[] = {&r.modo, &r.banda, &r.myCall, &r.estacion, &r.fecha, &r.hora, &r.rse,
                     &r.rsr, &r.obs, &r.operador, &r.nombreLog, &r.frecuencia, &r.miGrid,
                     &r.suGrid, &r.lda, &r.nombreSat, &r.argento, &r.sota, &r.iota, &r.pota,
                     &r.mysota};
  int col = 1;
  for (QString* c : cols) *c = st.text(col++);
  return r;
}

int UpdateQsoRow(int64_t id, const QsoEdit& e) {
  auto& db = store::Db();
  auto st = db.prepare(QStringLiteral(
      "UPDATE Tabla1 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, RSE=?, RSR=?, "
      "Obs=?, Operador=?, MiGrid=?, SuGrid=?, Frecuencia=?, LdA=?, Nombre_Sat=?, Argento=?, "
      "SOTA=?, IOTA=?, POTA=?, MYSOTA=? WHERE id=?"));
  // Twenty values for the first twenty placeholders in SET order; the id then takes number 21.
  const QString* values[] = {&e.modo, &e.banda, &e.myCall, &e.estacion, &e.fecha, &e.hora,
                             &e.rse, &e.rsr, &e.obs, &e.operador, &e.miGrid, &e.suGrid,
                             &e.frecuencia, &e.lda, &e.nombreSat, &e.argento, &e.sota, &e.iota,
                             &e.pota, &e.mysota};
  int i = 1;
  // An empty text is stored as an empty text, not as null.
  for (const QString* v : values) st.bind(i++, v->isNull() ? QStringLiteral("") : *v);
  st.bind(i, id);
  st.run();
  // Read straight after the run, before another statement on this connection can replace the
  // count.
  return db.changes();
}

int DeleteQsoRow(int64_t id) {
  auto& db = store::Db();
  auto st = db.prepare(QStringLiteral("DELETE FROM Tabla1 WHERE id = ?"));
  st.bind(1, id);
  st.run();
  return db.changes();
}

std::optional<int64_t> SelectQsoForLastQsoKey(std::optional<int64_t> lastStoredId, const QString& logName) {
  auto& db = store::Db();
  // The last stored QSO counts only if it lies in this log and has a mode; otherwise the search
  // below decides.
  if (lastStoredId) {
    auto st = db.prepare(QStringLiteral(
        "SELECT id FROM Tabla1 WHERE id = ? AND [Nombre Log] = ? AND Modo <> ''"));
    st.bind(1, *lastStoredId).bind(2, logName);
    if (st.step()) return st.integer(0);
  }
  // With equal date and time the higher id wins.
  auto st = db.prepare(QStringLiteral("SELECT id FROM Tabla1 WHERE [Nombre Log] = ? AND Modo <> '' ORDER BY ") +
                       store::DateKeySql() + QStringLiteral(" DESC, ") + store::TimeKeySql() +
                       QStringLiteral(" DESC, id DESC LIMIT 1"));
  st.bind(1, logName);
  if (st.step()) return st.integer(0);
  return std::nullopt;
}

}  // namespace dialogs
