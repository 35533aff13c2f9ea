/*
 * Checks the rules that complete, accept or refuse typed QSO fields, without opening a window.
 * Reports go through two separate checks, one on leaving the box and one on the whole entry, and
 * the table holds an expected result for each. Dates are completed first and judged afterwards, so
 * completion alone does not mean that a date is valid.
 */
#include "main_window/entry_rules.h"
#include "store/date_time_rules.h"

#include <gtest/gtest.h>

using namespace main_window;

namespace {

struct ReportCase {
  const char* mode;
  const char* report;
  int invalidOnLeaving;     // IsReportInvalid
  bool failsEntryCheck;     // ValidateQsoEntry with the report in RSR
};

TEST(ReportRules, PerModeTable) {
  // The two checks can disagree: CW 509 is refused on leaving but passes the entry check, while
  // 999 and 099 do the opposite. Mode names are case-sensitive, so "cw" follows the two-digit rule
  // and takes 59, not 599.
  const ReportCase cases[] = {
      {"SSB", "59", 0, false}, {"SSB", "11", 0, false}, {"SSB", "69", 1, true},  {"SSB", "50", 1, true},
      {"SSB", "5", 1, true},   {"SSB", "599", 1, true}, {"SSB", "5a", 1, true},  {"FM", "", 1, true},
      {"CW", "599", 0, false}, {"CW", "509", 1, false}, {"CW", "999", 0, true},  {"CW", "099", 0, true},
      {"CW", "590", 1, true},  {"CW", "59", 1, true},   {"Sat CW", "599", 0, false}, {"Sat CW", "59", 1, true},
      {"cw", "599", 1, true},  {"cw", "59", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.report);
    EXPECT_EQ(IsReportInvalid(c.report, c.mode), c.invalidOnLeaving);
    // The other report is the mode's default, which passes, so a message can come only from the
    // report under test, tried in both positions.
    const QString good = DefaultReportForMode(c.mode);
    EXPECT_EQ(ValidateQsoEntry("LU1AA", c.report, good, c.mode), c.failsEntryCheck ? kMsgBadRsr : QString());
    EXPECT_EQ(ValidateQsoEntry("LU1AA", good, c.report, c.mode), c.failsEntryCheck ? kMsgBadRse : QString());
  }
}

TEST(ReportRules, DefaultsAndCheckOrder) {
  EXPECT_EQ(DefaultReportForMode("CW"), "599");
  EXPECT_EQ(DefaultReportForMode("Sat CW"), "599");
  EXPECT_EQ(DefaultReportForMode("SSB"), "59");
  // The received report is named first; an empty call wins over both.
  EXPECT_EQ(ValidateQsoEntry("LU1AA", "x", "y", "SSB"), kMsgBadRsr);
  EXPECT_EQ(ValidateQsoEntry("", "x", "y", "SSB"), kMsgNoCall);
}

TEST(CallsignWarning, NeedsLetterAndDigit) {
  EXPECT_EQ(CallsignWarning("1234"), "1234 NO Parece ser una Señal distintiva Válida!");
  EXPECT_EQ(CallsignWarning("ABCD"), "ABCD NO Parece ser una Señal distintiva Válida!");
  EXPECT_EQ(CallsignWarning("?/1"), "?/1 NO Parece ser una Señal distintiva Válida!");
  EXPECT_EQ(CallsignWarning("XY1/P"), "");
  // An empty call gives no warning here; ValidateQsoEntry reports it with kMsgNoCall.
  EXPECT_EQ(CallsignWarning(""), "");
}

TEST(TypedDateAndTime, CompletionAndMessages) {
  // Only a missing year is filled in; a typed year is kept and must be four digits from 1000 on.
  const struct {
    const char* typed;
    const char* completed;
    bool valid;
  } dates[] = {
      {"05/03/", "05/03/2000", true},       {"05/03/  ", "05/03/2000", true},
      {"05/03/0024", "05/03/0024", false},  {"05/03/0000", "05/03/0000", false},
      {"05/03/00", "05/03/00", false},      {"05/03/24", "05/03/24", false},
      {"05/03/999", "05/03/999", false},    {"05/03/0999", "05/03/0999", false},
      {"05/03/1000", "05/03/1000", true},   {"05-03-2024", "05/03/2024", true},
      {"05-03-", "05/03/2000", true},       {"", "", false},
  };
  for (const auto& d : dates) {
    EXPECT_EQ(CompleteTypedDate(d.typed), d.completed) << d.typed;
    // The completed text is judged, not the typed one: "05/03/" passes as 05/03/2000.
    // IsDateInvalid returns 0 for a valid date.
    EXPECT_EQ(store::IsDateInvalid(CompleteTypedDate(d.typed)), d.valid ? 0 : 1) << d.typed;
  }
  EXPECT_EQ(BadDateMessage(""), "la Fecha  no es válida!\r\n\r\nFormato: dd/mm/aaaa");

  // Completion pads each part and splits digits without a colon, so 930 becomes 09:30.
  // Out-of-range or unreadable times come back unchanged, not corrected.
  const std::pair<const char*, const char*> times[] = {
      {"9:5", "09:05"}, {"22:30", "22:30"}, {"930", "09:30"}, {"2230", "22:30"},
      {"24:00", "24:00"}, {"??:??", "??:??"}, {"1?:05", "1?:05"}, {"", ""}, {"12:60", "12:60"},
  };
  for (const auto& [in, out] : times) EXPECT_EQ(CompleteTypedTime(in), out) << in;
  EXPECT_EQ(BadTimeMessage("24:00"), "la Hora 24:00 no es válida!\r\n\r\nFormato: hh:mm");
  EXPECT_EQ(BadReportMessage("5"), "el Reporte 5 no es válido!");
  // Zeros go on the left up to three digits, so 5 means 005 kHz, not 500.
  EXPECT_EQ(PadKhz(""), "000");
  EXPECT_EQ(PadKhz("5"), "005");
  EXPECT_EQ(PadKhz("50"), "050");
  EXPECT_EQ(PadKhz("050"), "050");
}

}  // namespace
