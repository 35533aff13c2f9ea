/*
 * Makes contest rows for the tests and stores them. A row from qso() stays in memory until
 * addQso() stamps its own copy with a contest and appends it; addHeader() writes the contest's
 * header row into the same table. Tests that store rows derive from DbTest, which holds a
 * temporary program folder.
 */
#pragma once
// A contest in a fresh database, rows written straight into Tabla2.
#include <QString>
#include <cstdint>

#include "common/test_env.h"
#include <gtest/gtest.h>

#include "contest/contest_store.h"
#include "store/database.h"

namespace cxtest {

inline contest::ContestRow qso(const QString& mode, const QString& band, const QString& call,
                                        const QString& date, const QString& time, const QString& rse = "001",
                                        const QString& rsr = "001", const QString& myCall = "LU1ABC") {
  contest::ContestRow q;
  q.mode = mode;
  q.band = band;
  q.station = call;
  q.date = date;
  q.time = time;
  q.sent = rse;
  q.received = rsr;
  q.myCall = myCall;
  return q;
}

// Appends the header row of a contest.
inline void addHeader(const QString& name, const QString& type = "Incremental") {
  store::Statement st =
      store::Db().prepare("INSERT INTO Tabla2 ([Nombre Log], [LdA], [Nombre_Sat]) VALUES (?, ?, ?)");
  st.bindAll({name, name, type});
  st.run();
}

inline int64_t addQso(const QString& name, contest::ContestRow q, const QString& type = "Incremental") {
  q.contestName = name;
  q.lda = name;
  q.serialType = type;
  return contest::AddContestRow(q);
}

// The header row is counted too: a header and 3 QSOs give 4.
inline int64_t countRows(const QString& name) {
  store::Statement st = store::Db().prepare("SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log] = ?");
  st.bind(1, name);
  st.step();
  return st.integer(0);
}

class DbTest : public ::testing::Test {
 protected:
  // Runs before the folder member is destroyed, so the database is closed first. A derived
  // TearDown has to call this one.
  void TearDown() override { store::CloseDb(); }
  testenv::TempProgramFolder folder;
};

}  // namespace cxtest
