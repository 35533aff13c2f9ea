#include <gtest/gtest.h>

#include "search_export/log_fixture.h"
#include "search_export/result_rows.h"
#include "search_export/search_query.h"
#include "store/database.h"

using namespace search_export;
using setest::MakeQso;

namespace {

QString FakeProvince(const QString& call) { return call.startsWith(QLatin1String("LU")) ? QStringLiteral("BA") : QString(); }

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ids 1..9 in this order; dates chosen so that text order is not date order.
    log.add({{"Nombre Log", "Log inicial"}});  // the row that makes the log book exist
    ids["LU1AA"] = log.add(MakeQso("LU1AA", "31/12/2024", "23:59:00", {{"Obs", QString::fromUtf8("Feliz año")}, {"LdA", "2"}}));
    ids["LU2BB"] = log.add(MakeQso("LU2BB", "02/01/2025", "00:10", {{"Obs", "50% de copia"}, {"LdA", "1"}, {"SOTA", "LU/BA-001"}, {"MYSOTA", "LU/CB-002"}}));
    ids["L21CC"] = log.add(MakeQso("L21CC", "02/01/2025", "00:05", {{"Obs", "O'Brien [x] #1"}, {"POTA", "AR-0001"}}));
    ids["EA1DD"] = log.add(MakeQso("EA1DD", "15/06/2024", "12:00", {{"Modo", "CW"}, {"Banda", "20m"}, {"Obs", "a_b"}, {"IOTA", "AR-0002"}, {"POTA", "AR-0003"}}));
    ids["EA2EE"] = log.add(MakeQso("EA2EE", "fecha rota", "12:00", {{"Nombre_Sat", "SO-50"}, {"Banda", "2m"}}));
    ids["EA3FF"] = log.add(MakeQso("EA3FF", "01/01/2025", "10:00", {{"Modo", ""}}));     // no mode: never listed
    ids["OTHER"] = log.add(MakeQso("LU9ZZ", "01/01/2025", "10:00", {{"Nombre Log", "Otro log"}}));
    ids["LU5GG"] = log.add(MakeQso("lu5gg", "10/10/2024", "08:00", {{"Obs", "con \\ barra"}}));
  }

  std::vector<QString> Calls(const SearchFilter& f, SearchOutcome::Status expect = SearchOutcome::Ok) {
    SearchFilter g = f;
    if (g.logName.isEmpty()) g.logName = "Log inicial";
    const SearchOutcome out = RunSearch(log.db(), g, &FakeProvince);
    EXPECT_EQ(out.status, expect);
    std::vector<QString> calls;
    for (const auto& r : out.rows) calls.push_back(r.cellText(kColEstacion));
    return calls;
  }

  setest::LogFixture log;
  QMap<QString, int64_t> ids;
};

SearchFilter With(std::function<void(SearchFilter&)> set) {
  SearchFilter f;
  set(f);
  return f;
}

}  // namespace

TEST(SearchQuery, TypedTextOnlyEverReachesTheParameters) {
  SearchFilter f;
  f.logName = "Log de O'Neil";
  f.myCall = "lu1*";
  f.station = "L?1*";
  f.mode = "ss'b";
  f.band = "2_M";
  f.remarks = "50%\\[#";
  f.s2s = f.satellite = true;
  const SqlQuery q = BuildSearchQuery(f);
  EXPECT_FALSE(q.sql.contains(QLatin1String("O'Neil")));
  EXPECT_FALSE(q.sql.contains(QLatin1String("LU1")));
  // The callsign's fixed start also bounds the index range (here "L", no character folds into it).
  EXPECT_EQ(q.params, (QStringList{"Log de O'Neil", "LU1%", "l", "m", "L_1%", "SS'B", "2\\_M", "%50\\%\\\\[#%"}));
  EXPECT_TRUE(q.sql.contains(QLatin1String("[MYSOTA]<>'' AND [SOTA]<>'' AND [Nombre_Sat]<>''")));
  EXPECT_TRUE(q.sql.endsWith(store::TimeKeySql() + QStringLiteral(" ASC, [id] ASC")));
  // A box of blanks takes part with its blanks.
  f = SearchFilter{};
  f.operatorCall = "  ";
  EXPECT_EQ(BuildSearchQuery(f).params.value(1), QString("  "));
  EXPECT_TRUE(BuildOpeningQuery("x").sql.endsWith(store::TimeKeySql() + QStringLiteral(" DESC, [id] DESC")));
}

TEST_F(SearchTest, PatternsReferencesAndOrder) {
  struct Case {
    const char* name;
    SearchFilter filter;
    std::vector<QString> calls;
  };
  const std::vector<Case> cases = {
      // A stored text that is no date sorts as the oldest.
      {"no filter: oldest first by date", {}, {"EA2EE", "EA1DD", "lu5gg", "LU1AA", "L21CC", "LU2BB"}},
      {"prefix", With([](auto& f) { f.station = "LU*"; }), {"lu5gg", "LU1AA", "LU2BB"}},
      {"one character", With([](auto& f) { f.station = "L?1*"; }), {"LU1AA", "L21CC"}},
      {"exact ignores case", With([](auto& f) { f.station = "lu5gg"; }), {"lu5gg"}},
      {"no wildcard is exact", With([](auto& f) { f.station = "LU"; }), {}},
      {"mode", With([](auto& f) { f.mode = "cw"; }), {"EA1DD"}},
      {"band", With([](auto& f) { f.band = "2M"; }), {"EA2EE"}},
      {"accented remark", With([](auto& f) { f.remarks = QString::fromUtf8("AÑO"); }), {"LU1AA"}},
      {"percent literal", With([](auto& f) { f.remarks = "50%"; }), {"LU2BB"}},
      {"percent does not match anything", With([](auto& f) { f.remarks = "5%"; }), {}},
      {"underscore literal", With([](auto& f) { f.remarks = "A_B"; }), {"EA1DD"}},
      {"apostrophe, bracket, hash", With([](auto& f) { f.remarks = "o'brien [x] #"; }), {"L21CC"}},
      {"backslash literal", With([](auto& f) { f.remarks = "\\"; }), {"lu5gg"}},
      {"wildcards in remarks", With([](auto& f) { f.remarks = "FEL*A?O"; }), {"LU1AA"}},
      {"SOTA", With([](auto& f) { f.sota = true; }), {"LU2BB"}},
      {"S2S", With([](auto& f) { f.s2s = true; }), {"LU2BB"}},
      {"POTA", With([](auto& f) { f.pota = true; }), {"EA1DD", "L21CC"}},
      {"P2P", With([](auto& f) { f.p2p = true; }), {"EA1DD"}},
      {"satellite", With([](auto& f) { f.satellite = true; }), {"EA2EE"}},
      {"other log book", With([](auto& f) { f.logName = "Otro log"; }), {"LU9ZZ"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Calls(c.filter), c.calls) << c.name;
}

TEST_F(SearchTest, DateRange) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<QString> calls;
  };
  const Case cases[] = {
      {"02/01/2025", "02/01/2025", {"L21CC", "LU2BB"}},          // one day, both ends inside
      {"31/12/2024", "", {"LU1AA", "L21CC", "LU2BB"}},           // across the year
      {"", "1/1/2025", {"EA1DD", "lu5gg", "LU1AA"}},              // day first, short form
      {"02/01/2025", "31/12/2024", {}},                          // reversed: nothing, no message
  };
  // The QSO stored with "fecha rota" is outside every range and never stops the search.
  for (const auto& c : cases) {
    EXPECT_EQ(Calls(With([&](auto& f) { f.from = c.from; f.to = c.to; })), c.calls) << c.from << " " << c.to;
  }
  EXPECT_TRUE(Calls(With([](auto& f) { f.from = "1?/01/2025"; }), SearchOutcome::BadFrom).empty());
  EXPECT_TRUE(Calls(With([](auto& f) { f.from = "01/01/2025"; f.to = "32/13/2024"; }), SearchOutcome::BadTo).empty());
  // With no QSO reaching the date test the boxes are not looked at.
  EXPECT_TRUE(Calls(With([](auto& f) { f.station = "NADA"; f.from = "x"; })).empty());
}

TEST_F(SearchTest, ArgentineStationsAndUploadState) {
  EXPECT_EQ(Calls(With([](auto& f) { f.onlyArgentine = true; })), (std::vector<QString>{"LU5GG", "LU1AA", "LU2BB"}));
  EXPECT_EQ(Calls(With([](auto& f) { f.onlyArgentine = f.onlyConfirmed = true; })), (std::vector<QString>{"LU1AA"}));
  // Without "Solo Argentinos" the option has no effect.
  EXPECT_EQ(Calls(With([](auto& f) { f.onlyConfirmed = true; })).size(), 6u);
}

TEST_F(SearchTest, RowCellsAndOpening) {
  auto rows = LoadOpeningRows(log.db(), "Log inicial");
  ASSERT_EQ(rows.size(), 6u);
  // Newest first by date, then by time (a stored text that is no date sorts as the oldest).
  EXPECT_EQ(rows.back().cellText(kColEstacion), QString("EA2EE"));
  rows.pop_back();
  std::vector<QString> calls;
  for (const auto& r : rows) calls.push_back(r.cellText(kColEstacion));
  EXPECT_EQ(calls, (std::vector<QString>{"LU2BB", "L21CC", "LU1AA", "lu5gg", "EA1DD"}));
  const auto& r = rows[2];
  EXPECT_EQ(r.cellText(kColIndice), QString("nombre1"));
  EXPECT_EQ(r.cellText(kColId), QString::number(ids["LU1AA"]));
  EXPECT_EQ(r.id, ids["LU1AA"]);
  EXPECT_EQ(r.cellText(kColHora), QString("23:59"));
  EXPECT_EQ(r.cellText(kColFecha), QString("31/12/2024"));
  EXPECT_EQ(r.cellText(kColLdA), QString("2"));
  EXPECT_EQ(rows[0].cellText(kColSota), QString("LU/BA-001"));
  EXPECT_EQ(rows[1].cellText(kColSota), QString(""));  // each row only its own values

  // The search shows the upload state as a number: empty reads 0.
  const auto searched = RunSearch(log.db(), With([](auto& f) { f.logName = "Log inicial"; f.station = "EA1DD"; }), nullptr);
  ASSERT_EQ(searched.rows.size(), 1u);
  EXPECT_EQ(searched.rows[0].cellText(kColLdA), QString("0"));

  EXPECT_TRUE(ReadResultRow(log.db(), "Log inicial", ids["LU1AA"]).has_value());
  EXPECT_FALSE(ReadResultRow(log.db(), "Log inicial", ids["OTHER"]).has_value());
}

// Dates stored without leading zeros sort by their real date in the search and in the opening
// list (and so in what is exported from them); same date and minute: the QSO stored last is newest.
TEST(SearchOrder, ShortDatesAndTies) {
  setest::LogFixture log;
  log.add({{"Nombre Log", "Log inicial"}});
  log.add(MakeQso("JUL05", "5/7/2024", "10:00"));
  log.add(MakeQso("AUG01", "01/08/2024", "10:00"));
  log.add(MakeQso("JUN30", "30/06/2024", "10:00"));
  log.add(MakeQso("TIE1", "02/08/2024", "12:00", {{"Modo", "SSB"}}));
  log.add(MakeQso("TIE2", "2/8/2024", "12:00", {{"Modo", "CW"}}));
  const auto calls = [](const std::vector<SearchResultRow>& rows) {
    std::vector<QString> out;
    for (const auto& r : rows) out.push_back(r.cellText(kColEstacion));
    return out;
  };
  SearchFilter f;
  f.logName = "Log inicial";
  EXPECT_EQ(calls(RunSearch(log.db(), f, nullptr).rows),
            (std::vector<QString>{"JUN30", "JUL05", "AUG01", "TIE1", "TIE2"}));
  EXPECT_EQ(calls(LoadOpeningRows(log.db(), "Log inicial")),
            (std::vector<QString>{"TIE2", "TIE1", "AUG01", "JUL05", "JUN30"}));
}
