/*
 * Runs the validators for times, dates and edited reports over tables of literal texts; each
 * validator answers 1 for a text it rejects and 0 for one it accepts, so 0 is the good result.
 */
#include <gtest/gtest.h>

#include "store/date_time_rules.h"

using namespace store;

TEST(DateTimeRules, IsTimeInvalid) {
  struct Case { const char* time; int result; };
  const Case cases[] = {
      {"00:00", 0}, {"23:59", 0}, {"09:05", 0}, {"24:00", 1}, {"12:60", 1}, {"9:05", 1},
      {"12:345", 1}, {"12-30", 1}, {"", 1}, {"ab:cd", 1}, {"??:??", 1}, {"1?:05", 1},
      {" 9:05", 1}, {"09: 5", 1}, {"+1:05", 1}, {"12:3a", 1}, {"99:99", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTimeInvalid(QString::fromLatin1(c.time)), c.result) << c.time;
}

TEST(DateTimeRules, IsDateInvalid) {
  struct Case { const char* date; int result; };
  // February follows the Gregorian rule: 2000 divides by 400 and has a day 29, 1900 divides only
  // by 100 and has none. Years run from 1000 to 9999, so 0999 fails although it has four digits.
  const Case cases[] = {
      {"01/01/2024", 0}, {"31/12/2024", 0}, {"29/02/2024", 0}, {"29/02/2000", 0}, {"30/04/2024", 0},
      {"29/02/2023", 1}, {"29/02/1900", 1}, {"31/04/2024", 1}, {"31/06/2024", 1}, {"31/09/2024", 1},
      {"31/11/2024", 1}, {"30/02/2024", 1}, {"00/05/2024", 1}, {"05/00/2024", 1}, {"32/01/2024", 1},
      {"01/13/2024", 1}, {"1/1/2024", 1},   {"01-01-2024", 1}, {"01/01/24", 1},   {"", 1},
      {"01/01/0999", 1}, {"01/01/0000", 1}, {"01/01/1000", 0}, {"31/12/9999", 0}, {"ab/cd/efgh", 1},
      {"01/01/2024 ", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDateInvalid(QString::fromLatin1(c.date)), c.result) << c.date;
}

TEST(DateTimeRules, IsEditReportInvalidAcceptsEverything) {
  for (const char* r : {"", "59", "599", "abc"}) EXPECT_EQ(IsEditReportInvalid(QString::fromLatin1(r)), 0) << r;
}
