/*
 * Feeds small lists of contest rows to the analysis and checks its figures per mode group, then
 * the texts made from them for display. Rows go through run(), which adds the multiplier settings
 * and fixed lookup answers, so no country data or database is needed. GroupDisplay then turns one
 * group's figures into strings, where a missing figure becomes an empty text or a unit without its
 * number.
 */
#include <gtest/gtest.h>

#include "contest_exchange/contest_analysis.h"
#include "contest_fixture.h"

using namespace contest_exchange;
using cxtest::qso;

namespace {

// EA and LU callsigns are known and anything else gives an empty country. The own multiplier is
// the same text as the LU country, which is what lets a test see LU stations left out as the own
// one.
MultiplierLookups lookups() {
  MultiplierLookups l;
  l.countryFromCall = [](const QString& call) -> QString {
    if (call.startsWith("EA")) return "España";
    if (call.startsWith("LU")) return "Buenos Aires";
    return {};
  };
  l.ownMultiplier = [](const QString&) { return QString("Buenos Aires"); };
  return l;
}

ContestAnalysis run(const std::vector<contest::ContestRow>& rows, MultiplierKind kind = MultiplierKind::ReceivedSerial,
                    bool ownCounts = false) {
  return AnalyseContest(rows, {kind, ownCounts}, lookups());
}

}  // namespace

TEST(ContestAnalysis, DupesIgnoreBandButNotGroup) {
  // The second CW row repeats the callsign on another band and is the one dupe; the SSB row
  // repeats it in another group and is none.
  const ContestAnalysis a = run({qso("CW", "40m", "EA1AA", "20240101", "1000"),
                                 qso("CW", "80m", "EA1AA", "20240101", "1010"),
                                 qso("SSB", "40m", "EA1AA", "20240101", "1020")});
  EXPECT_EQ(a.groups[kCw].qsos, 2);
  EXPECT_EQ(a.groups[kCw].dupes, 1);
  EXPECT_EQ(a.groups[kPhone].qsos, 1);
  EXPECT_EQ(a.groups[kPhone].dupes, 0);
  EXPECT_EQ(a.ownCall, "LU1ABC");
}

TEST(ContestAnalysis, TimeAndRate) {
  // Minutes run from the first to the last QSO, and the rate is QSOs * 60 / minutes as a whole
  // number: 7 QSOs in 45 minutes are 9.33, so 9. The third case crosses midnight and the year end.
  // With 0 minutes there is nothing to divide by, so no rate is expected.
  struct Case {
    std::vector<std::pair<const char*, const char*>> moments;
    int minutes;
    std::optional<int> rate;
  } cases[] = {
      {{{"20240101", "2000"}, {"20240101", "2003"}, {"20240101", "2006"}, {"20240101", "2010"},
        {"20240101", "2013"}, {"20240101", "2016"}, {"20240101", "2020"}, {"20240101", "2023"},
        {"20240101", "2026"}, {"20240101", "2030"}},
       30, 20},
      {{{"20240101", "1000"}, {"20240101", "1010"}, {"20240101", "1015"}, {"20240101", "1020"},
        {"20240101", "1030"}, {"20240101", "1040"}, {"20240101", "1045"}},
       45, 9},
      {{{"20231231", "2350"}, {"20240101", "0010"}}, 20, 6},
      {{{"20240101", "1000"}, {"20240101", "1000"}}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<contest::ContestRow> rows;
    int n = 0;
    // The callsigns A0, A1 and so on differ, so no row is a dupe of another.
    for (const auto& [d, t] : c.moments) rows.push_back(qso("CW", "40m", QString("A%1").arg(n++), d, t));
    const ContestAnalysis a = run(rows);
    EXPECT_EQ(a.groups[kCw].minutes, c.minutes);
    EXPECT_EQ(a.groups[kCw].rate, c.rate);
  }
}

TEST(ContestAnalysis, MultipliersBySerialAndByCountry) {
  std::vector<contest::ContestRow> rows = {qso("CW", "40m", "EA1AA", "20240101", "1000", "1", "001"),
                                  qso("CW", "40m", "LU2BB", "20240101", "1001", "2", "002"),
                                  qso("CW", "40m", "W1AW", "20240101", "1002", "3", "001"),
                                  qso("CW", "40m", "K1ZZ", "20240101", "1003", "4", "")};
  // Serial 001 comes twice and counts once; the entries keep the order of first appearance.
  ContestAnalysis a = run(rows);
  // The empty serial is listed once and counted.
  EXPECT_EQ(a.groups[kCw].multipliers, QStringList({"001", "002", ""}));
  EXPECT_EQ(GroupDisplay(a.groups[kCw], kCw).mults, "3");

  // By country: the own multiplier is left out; the unknown countries (W1AW, K1ZZ) make one empty entry.
  a = run(rows, MultiplierKind::CountryOfCall);
  EXPECT_EQ(a.groups[kCw].multipliers, QStringList({"España", ""}));
  a = run(rows, MultiplierKind::CountryOfCall, /*ownCounts=*/true);
  EXPECT_EQ(a.groups[kCw].multipliers, QStringList({"España", "Buenos Aires", ""}));
}

TEST(ContestAnalysis, MalformedDateOrTimeIsLeftOutOfTimeOnly) {
  // A2 has a seven-digit date and A3 an impossible time. Both still count for the rate: 4 QSOs *
  // 60 / 30 minutes is 8, where the two timed ones alone would give 4.
  const ContestAnalysis a = run({qso("CW", "40m", "A1", "20240101", "1000"), qso("CW", "40m", "A2", "2024011", "1010"),
                                 qso("CW", "40m", "A3", "20240101", "2460"), qso("CW", "40m", "A4", "20240101", "1030")});
  EXPECT_EQ(a.untimed, 2);
  EXPECT_EQ(a.groups[kCw].qsos, 4);
  EXPECT_EQ(a.groups[kCw].minutes, 30);
  EXPECT_EQ(a.groups[kCw].rate, 8);
}

TEST(ContestAnalysis, DisplayTexts) {
  // FM belongs to no group: CW shows 0, the others nothing.
  const ContestAnalysis fm = run({qso("FM", "2m", "LU2BB", "20240101", "1000")});
  EXPECT_EQ(fm.ownCall, "LU1ABC");
  const GroupTexts cw = GroupDisplay(fm.groups[kCw], kCw);
  EXPECT_EQ(cw.qsos, "0");
  // Joined so that one comparison proves each of the texts empty.
  EXPECT_EQ(cw.time + cw.rate + cw.dupes + cw.mults, "");
  const GroupTexts ph = GroupDisplay(fm.groups[kPhone], kPhone);
  EXPECT_EQ(ph.qsos + ph.time + ph.rate + ph.dupes + ph.mults, "");

  // One QSO: no time or rate.
  const ContestAnalysis one = run({qso("DG", "20m", "EA1AA", "20240101", "1000")});
  const GroupTexts dg = GroupDisplay(one.groups[kDigi], kDigi);
  EXPECT_EQ(dg.qsos, "1");
  EXPECT_EQ(dg.time, "");
  EXPECT_EQ(dg.rate, "");
  EXPECT_EQ(dg.dupes, "0");
  EXPECT_EQ(dg.mults, "1");

  // Same minute: 0 min. and a rate without a number.
  const ContestAnalysis same =
      run({qso("CW", "20m", "EA1AA", "20240101", "1000"), qso("CW", "20m", "EA1AA", "20240101", "1000")});
  const GroupTexts s = GroupDisplay(same.groups[kCw], kCw);
  EXPECT_EQ(s.time, "0 min.");
  EXPECT_EQ(s.rate, " QSOs/h.");
  EXPECT_EQ(s.dupes, "1");

  const ContestAnalysis ok =
      run({qso("SSB", "20m", "EA1AA", "20240101", "1000"), qso("SSB", "20m", "EA2AA", "20240101", "1135")});
  const GroupTexts p = GroupDisplay(ok.groups[kPhone], kPhone);
  // From 1000 to 1135 is 95 minutes, and 2 * 60 / 95 is 1.26, shown as 1.
  EXPECT_EQ(p.time, "95 min.");
  EXPECT_EQ(p.rate, "1 QSOs/h.");
}
