/*
 * Runs tables of stored texts through the cell formatters and the number reader; a failing row
 * prints its input.
 */
#include <gtest/gtest.h>

#include "search_export/cell_text.h"

using namespace search_export;

TEST(CellText, DatesAndTimesAsTheListShowsThem) {
  struct Case { const char* stored; const char* fecha; };
  // No calendar check: 31/02/2024 stays, and even words get the separator, "hoy mismo" becoming
  // "hoy/mismo".
  const Case fechas[] = {{"05/10/2024", "05/10/2024"}, {"5/3/2024", "05/03/2024"}, {"05-10-2024", "05/10/2024"},
                         {"", ""}, {"hoy mismo", "hoy/mismo"}, {"31/02/2024", "31/02/2024"},
                         {" 5/01/2024", "05/01/2024"}, {"5/01/2024 ", "05/01/2024"}};
  for (const auto& c : fechas) EXPECT_EQ(FechaCell(c.stored), QString(c.fecha)) << c.stored;

  struct TCase { const char* stored; const char* hora; };
  // Only a valid time is padded and loses its seconds; "9:05:" with its empty seconds comes back
  // as stored, not as "09:05".
  const TCase horas[] = {{"14:03:27", "14:03"}, {"14:03", "14:03"}, {"9:05", "09:05"}, {"", ""}, {"2130", "2130"},
                         {"25:00", "25:00"},
                         {" 9:05 ", "09:05"}, {"9:5", "09:05"}, {"9:05:7", "09:05"}, {"9:05:", "9:05:"},
                         {"12:60", "12:60"}, {"1 2:00", "1 2:00"}};
  for (const auto& c : horas) EXPECT_EQ(HoraCell(c.stored), QString(c.hora)) << c.stored;
}

TEST(CellText, LeadingNumber) {
  struct Case { const char* text; long long value; };
  // Leading blanks are skipped and reading stops at the first non-digit; no digits there gives 0.
  const Case cases[] = {{"2", 2}, {" 12abc", 12}, {"", 0}, {"?", 0}, {"x1", 0}, {"1234", 1234}};
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(QString(c.text)), c.value) << c.text;
}
