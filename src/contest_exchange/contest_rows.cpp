/*
 * Reads and writes contest rows in Tabla2 through prepared statements with bound values. Header
 * rows and QSOs share the table and are told apart by Modo, which is empty or Null in a header.
 * Adding a row does not look for repeats, so a caller that wants none has to ask ContestQsoExists
 * first.
 */
#include "contest_exchange/contest_rows.h"

namespace contest_exchange {
namespace {

// The indexes follow the column order of the SELECT in ReadContestQsos; a column put in the middle
// there shifts those after it.
ContestQso readQso(const store::Statement& st) {
  ContestQso q;
  q.id = st.integer(0);
  q.Modo = st.text(1);
  q.Banda = st.text(2);
  q.MyCall = st.text(3);
  q.Estacion = st.text(4);
  q.Fecha = st.text(5);
  q.Hora = st.text(6);
  q.RSE = st.text(7);
  q.RSR = st.text(8);
  q.Frecuencia = st.text(9);
  return q;
}

}  // namespace

// SQL cannot bind a keyword, so the direction is one of two fixed words. arg puts it in all three
// places of %1, so rows with equal times turn round as well.
std::vector<ContestQso> ReadContestQsos(store::Database& db, const QString& contestName, TimeOrder order) {
  const QString dir = order == TimeOrder::Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
  store::Statement st = db.prepare(
      QStringLiteral("SELECT [id], [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], "
                     "[Frecuencia] FROM Tabla2 WHERE [Nombre Log] = ? AND COALESCE([Modo], '') <> '' "
                     "ORDER BY [Fecha] %1, [Hora] %1, [id] %1")
          .arg(dir));
  st.bind(1, contestName);
  std::vector<ContestQso> out;
  while (st.step()) out.push_back(readQso(st));
  return out;
}

// A header row's type wins over that of the QSO rows; with no header type, the first MAX is Null
// and the largest type in the group is taken. A contest with only a header counts 0 and is
// dropped.
std::vector<ContestSummary> ListContestsWithQsos(store::Database& db) {
  // One pass: QSO rows counted, the type taken from the header row when there is one.
  store::Statement st = db.prepare(QStringLiteral(
      "SELECT [Nombre Log], "
      "COALESCE(MAX(CASE WHEN COALESCE([Modo], '') = '' THEN [Nombre_Sat] END), MAX([Nombre_Sat]), ''), "
      "SUM(CASE WHEN COALESCE([Modo], '') <> '' THEN 1 ELSE 0 END) "
      "FROM Tabla2 WHERE COALESCE([Nombre Log], '') <> '' GROUP BY [Nombre Log] ORDER BY [Nombre Log]"));
  std::vector<ContestSummary> out;
  while (st.step()) {
    ContestSummary s{st.text(0), st.text(1), st.integer(2)};
    if (s.qsoCount > 0) out.push_back(s);
  }
  return out;
}

bool ContestQsoExists(store::Database& db, const QString& contestName, const ContestQso& qso) {
  if (qso.Fecha.isEmpty()) return false;
  store::Statement st = db.prepare(QStringLiteral(
      "SELECT 1 FROM Tabla2 WHERE [Nombre Log] = ? AND COALESCE([Modo], '') = ? AND COALESCE([Banda], '') = ? "
      "AND COALESCE([MyCall], '') = ? AND COALESCE([Estacion], '') = ? LIMIT 1"));
  st.bindAll({contestName, qso.Modo, qso.Banda, qso.MyCall, qso.Estacion});
  return st.step();
}

int64_t AddContestQsoRow(store::Database& db, const QString& contestName, const QString& serialType,
                         const ContestQso& qso) {
  store::Statement st = db.prepare(QStringLiteral(
      "INSERT INTO Tabla2 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
      "[Nombre Log], [Frecuencia], [LdA], [Nombre_Sat]) VALUES (?,?,?,?,?,?,?,?,'',?,?,?,?)"));
  // Twelve values for thirteen columns, as Obs is a literal; contestName goes in twice, for Nombre
  // Log and LdA.
  st.bindAll({qso.Modo, qso.Banda, qso.MyCall, qso.Estacion, qso.Fecha, qso.Hora, qso.RSE, qso.RSR, contestName,
              qso.Frecuencia, contestName, serialType});
  st.run();
  return db.lastInsertId();
}

}  // namespace contest_exchange
