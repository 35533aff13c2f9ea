#pragma once
// A contest in a fresh database, rows written straight into Tabla2.
#include <QString>
#include <cstdint>

#include "common/test_env.h"
#include "contest_exchange/contest_rows.h"
#include "store/database.h"

namespace cxtest {

inline contest_exchange::ContestQso qso(const QString& mode, const QString& band, const QString& call,
                                        const QString& date, const QString& time, const QString& rse = "001",
                                        const QString& rsr = "001", const QString& myCall = "LU1ABC") {
  contest_exchange::ContestQso q;
  q.Modo = mode;
  q.Banda = band;
  q.Estacion = call;
  q.Fecha = date;
  q.Hora = time;
  q.RSE = rse;
  q.RSR = rsr;
  q.MyCall = myCall;
  return q;
}

// Appends the header row of a contest.
inline void addHeader(const QString& name, const QString& type = "Incremental") {
  store::Statement st =
      store::Db().prepare("INSERT INTO Tabla2 ([Nombre Log], [LdA], [Nombre_Sat]) VALUES (?, ?, ?)");
  st.bindAll({name, name, type});
  st.run();
}

inline int64_t addQso(const QString& name, const contest_exchange::ContestQso& q, const QString& type = "Incremental") {
  return contest_exchange::AddContestQsoRow(store::Db(), name, type, q);
}

inline int64_t countRows(const QString& name) {
  store::Statement st = store::Db().prepare("SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log] = ?");
  st.bind(1, name);
  st.step();
  return st.integer(0);
}

class DbTest : public ::testing::Test {
 protected:
  void TearDown() override { store::CloseDb(); }
  testenv::TempProgramFolder folder;
};

}  // namespace cxtest
