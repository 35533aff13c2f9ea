/*
 * Checks the conversion from local time to UTC: a setting text gives whole hours, and subtracting
 * them from local time gives the texts shown by the clock or stored.
 */
#include "main_window/entry_clock.h"

#include <gtest/gtest.h>

using namespace main_window;

namespace {

TEST(EntryClock, OffsetFromSettingText) {
  // Text after the number is ignored, text without a number gives 0, and halves are not truncated:
  // -3.5 gives -4.
  const std::pair<const char*, int> cases[] = {
      {"-3", -3}, {"2", 2}, {" +5", 5}, {"", 0}, {"abc", 0}, {"-3.5", -4}, {"5.5", 6}, {"-3 h", -3},
  };
  for (const auto& [text, hours] : cases) EXPECT_EQ(UtcOffsetHours(text), hours) << text;
}

TEST(EntryClock, ClockTextsCrossYearEnd) {
  const QDateTime local(QDate(2023, 12, 31), QTime(22, 30, 40));
  // Subtracting -3 adds three hours, so 22:30:40 becomes 01:30 in the next year, seconds dropped.
  const auto utc = ClockTexts(local, -3);
  EXPECT_EQ(utc.date, "01/01/2024");
  EXPECT_EQ(utc.time, "01:30");
  const auto same = ClockTexts(local, 0);
  EXPECT_EQ(same.date, "31/12/2023");
  EXPECT_EQ(same.time, "22:30");
  const auto east = ClockTexts(QDateTime(QDate(2024, 3, 1), QTime(1, 0)), 2);
  EXPECT_EQ(east.date, "29/02/2024");
  EXPECT_EQ(east.time, "23:00");
}

TEST(EntryClock, StoredDateTime) {
  auto r = StoredDateTime("31/12/2023", "22:30", -3);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->date, "01/01/2024");
  EXPECT_EQ(r->time, "01:30:00");
  r = StoredDateTime("31/12/2023", "22:30", 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->date, "31/12/2023");
  EXPECT_EQ(r->time, "22:30:00");
  EXPECT_FALSE(StoredDateTime("31/02/2023", "22:30", 0));
  EXPECT_FALSE(StoredDateTime("31/12/2023", "??:??", 0));
  EXPECT_FALSE(StoredDateTime("", "", 0));
}

}  // namespace
