/*
 * Stores contests through the fixture and reads them back with the two queries under test: the
 * QSOs of one contest in time order, and the list of contests with their QSO counts. Header rows
 * share the table with the QSOs, so both queries must tell them apart.
 */
#include <gtest/gtest.h>

#include "contest_exchange/contest_rows.h"
#include "contest_fixture.h"

using namespace contest_exchange;
using cxtest::qso;

class ContestRows : public cxtest::DbTest {};

TEST_F(ContestRows, QsosInTimeOrderWithoutTheHeader) {
  cxtest::addHeader("Patagonia");
  // B and C share a minute, so entry order decides: B before C ascending, and the exact reverse
  // descending.
  cxtest::addQso("Patagonia", qso("CW", "40m", "B", "20240102", "0001"));
  cxtest::addQso("Patagonia", qso("CW", "40m", "A", "20240101", "2359"));
  cxtest::addQso("Patagonia", qso("CW", "40m", "C", "20240102", "0001"));
  cxtest::addQso("Otro", qso("CW", "40m", "Z", "20240101", "0000"));
  QStringList calls;
  for (const auto& q : ReadContestQsos(store::Db(), "Patagonia", TimeOrder::Ascending)) calls << q.Estacion;
  EXPECT_EQ(calls, QStringList({"A", "B", "C"}));
  calls.clear();
  for (const auto& q : ReadContestQsos(store::Db(), "Patagonia", TimeOrder::Descending)) calls << q.Estacion;
  EXPECT_EQ(calls, QStringList({"C", "B", "A"}));
}

TEST_F(ContestRows, ContestListCountsQsosAndSkipsEmptyContests) {
  cxtest::addHeader("Vacío", "Fija");
  // The apostrophe would end an SQL string literal if the name were pasted into a query.
  cxtest::addHeader("It's", "Fija");
  for (int i = 0; i < 3; ++i) cxtest::addQso("It's", qso("CW", "40m", QString("A%1").arg(i), "20240101", "1000"), "Fija");
  cxtest::addHeader("Otro");
  cxtest::addQso("Otro", qso("SSB", "40m", "A", "20240101", "1000"));
  const auto list = ListContestsWithQsos(store::Db());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "It's");
  EXPECT_EQ(list[0].serialType, "Fija");
  EXPECT_EQ(list[0].qsoCount, 3);
  EXPECT_EQ(list[1].name, "Otro");
  EXPECT_EQ(list[1].qsoCount, 1);
}
