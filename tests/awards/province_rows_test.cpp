// Reading the province QSOs of a log book.
#include <gtest/gtest.h>

#include <algorithm>

#include "awards/awards_fixture.h"
#include "awards/province_rows.h"
#include "store/database.h"

namespace {

using awtest::AwardsFixture;

// Each row stands for a group of equal QSOs, so the number of QSOs is the sum of the counts, not
// the number of rows.
int64_t TotalQsos(const std::vector<awards::ProvinceQsoRow>& rows) {
  int64_t n = 0;
  for (const auto& r : rows) n += r.qsos;
  return n;
}

TEST(ProvinceRows, KeepsQsosWithModeAndProvinceOfTheLogBook) {
  AwardsFixture f;
  f.add("LU1AA", {{"Argento", "Capital"}});
  f.add("LU2AA", {{"Argento", "  Chaco  "}, {"LdA", " 2 "}, {"Nombre_Sat", " AO-7 "}, {"SuGrid", "gf05sk"}});
  f.add("LU3AA", {{"Argento", "   "}});                 // only blanks: no province
  f.add("EA1AA", {{"Argento", QString()}});             // null province
  f.add("LU4AA", {{"Argento", "Salta"}, {"Modo", ""}});  // the header row has no mode
  f.add("LU5AA", {{"Argento", "Salta"}, {"Modo", QString()}});
  f.add("LU6AA", {{"Argento", "Salta"}, {"Nombre Log", "Otro"}});
  const auto rows = awards::LoadProvinceRows(store::Db(), f.logName);
  // Only LU1AA and LU2AA pass; each of the other five breaks one condition: province, mode or log
  // book.
  ASSERT_EQ(rows.size(), 2u);
  // Looked up by its trimmed name, so the test does not depend on the order of the rows.
  const auto chaco = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.province == "Chaco"; });
  ASSERT_NE(chaco, rows.end());
  EXPECT_EQ(chaco->lda, QStringLiteral("2"));
  EXPECT_EQ(chaco->satellite, QStringLiteral("AO-7"));
  EXPECT_EQ(chaco->stationGrid, QStringLiteral("GF05"));  // upper-cased; the grid reads four characters
  EXPECT_EQ(chaco->band, QStringLiteral("40m"));
}

TEST(ProvinceRows, GroupsEqualQsosAndKeepsExactTexts) {
  AwardsFixture f;
  for (int i = 0; i < 40; ++i) f.add("LU1AA", {{"Argento", "Capital"}, {"LdA", "1"}});
  f.add("LU1AA", {{"Argento", "capital"}, {"LdA", "1"}});  // another spelling is another row
  f.add("LU1AA", {{"Argento", "Capital"}, {"LdA", "1"}, {"Banda", "40M"}});
  const auto rows = awards::LoadProvinceRows(store::Db(), f.logName);
  // The 40 + 1 + 1 = 42 QSOs fall into three groups: Capital on 40m, capital on 40m and Capital on
  // 40M. Neither province nor band case is folded here.
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(TotalQsos(rows), 42);
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.province == "capital"; }));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.band == "40M"; }));
}

TEST(ProvinceRows, LogBookNameIsABoundValue) {
  AwardsFixture f;
  // The apostrophe would end a quoted SQL text if the name were pasted into the query. The second
  // QSO, in the default log book, must not be returned.
  const QString name = QStringLiteral("Log de O'Brien, con 3 QSOs");
  f.add("LU1AA", {{"Argento", "Capital"}, {"Nombre Log", name}});
  f.add("LU1AA", {{"Argento", "Chaco"}});
  const auto rows = awards::LoadProvinceRows(store::Db(), name);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].province, QStringLiteral("Capital"));
}

// 32767 is the largest signed 16-bit number, and the total here goes past it.
TEST(ProvinceRows, MoreThan32767Qsos) {
  AwardsFixture f;
  store::Database& db = store::Db();
  // One transaction commits the 40000 inserts together instead of one at a time.
  store::Transaction t(db);
  store::Statement st = db.prepare(QStringLiteral(
      "INSERT INTO Tabla1([Modo],[Banda],[Estacion],[Nombre Log],[Argento],[LdA]) VALUES ('CW','20m','LU1AA',?,?,?)"));
  for (int i = 0; i < 40000; ++i) {
    // Two provinces times three statuses give six groups of 6666 or 6667 QSOs, so it is the sum
    // that passes 32767, not a single group.
    st.bindAll({f.logName, i % 2 ? QStringLiteral("Jujuy") : QStringLiteral("Salta"), QString::number(i % 3)});
    st.run();
    st.reset();
  }
  t.commit();
  const auto rows = awards::LoadProvinceRows(db, f.logName);
  EXPECT_EQ(TotalQsos(rows), 40000);
}

}  // namespace
