/*
 * Checks the small text files that carry the entry fields from one run to the next, and the
 * parsing of the master list of calls. The writing tests work in a temporary program folder and
 * read the result back; the parsing tests pass lines straight in and touch no disk. Exact text
 * matters throughout, because the readers rely on the spacing and line ends that the writers
 * produce.
 */
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "main_window/reference_files.h"
#include "main_window/state_files.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace main_window {
namespace {

TEST(StateFiles, FrequencyMemoryLines) {
  testenv::TempProgramFolder folder;
  ASSERT_TRUE(WriteFrequencyMemory({QStringLiteral("7"), QStringLiteral("100"), QStringLiteral("40m"), 0}));
  auto bytes = platform::ReadFileBytes(platform::ProgramFile(QStringLiteral("mem.ini")));
  ASSERT_TRUE(bytes);
  // MHz and kHz are joined by a point on the first line, then come the band, the number with a
  // space on both sides, and an empty line. Line ends are CR LF.
  EXPECT_EQ(*bytes, QByteArray("7.100\r\n40m\r\n 0 \r\n\r\n"));
}

TEST(StateFiles, EntryMemoryFiles) {
  testenv::TempProgramFolder folder;
  ASSERT_TRUE(WriteEntryMemory({QStringLiteral("CW"), QStringLiteral("14"), QStringLiteral("025"), 1}));
  EXPECT_EQ(ReadFirstLine(QStringLiteral("memModo.cfg")), QStringLiteral("CW"));
  EXPECT_EQ(ReadFirstLine(QStringLiteral("memMhz.cfg")), QStringLiteral("14"));
  EXPECT_EQ(ReadFirstLine(QStringLiteral("memKhz.cfg")), QStringLiteral("025"));
  EXPECT_EQ(ReadFirstLine(QStringLiteral("memqSat.cfg")), QStringLiteral(" 1 "));
  // An absent file gives no value, which is different from an empty first line. Writing the entry
  // memory does not create memsat.ini.
  EXPECT_FALSE(ReadFirstLine(QStringLiteral("memsat.ini")).has_value());
}

TEST(StateFiles, SplitFrequencyLine) {
  struct Case {
    const char* line;
    std::optional<QString> mhz;
    const char* khz;
  };
  // The kHz part is cut to three characters, not rounded: 144.2005 gives 200. Without a point
  // there is no MHz value and the text itself is cut, so 12345 gives 123.
  const Case cases[] = {{"7.100", QStringLiteral("7"), "100"},
                        {"7.", QStringLiteral("7"), ""},
                        {"144.2005", QStringLiteral("144"), "200"},
                        {"12345", std::nullopt, "123"},
                        {"", std::nullopt, ""}};
  for (const Case& c : cases) {
    const FrequencyLine f = SplitFrequencyLine(QString::fromLatin1(c.line));
    EXPECT_EQ(f.mhz, c.mhz) << c.line;
    EXPECT_EQ(f.khz, QString::fromLatin1(c.khz)) << c.line;
  }
}

TEST(StateFiles, NumberLinesAndValues) {
  // The first place is for the sign, a space unless the number is negative, and a space always
  // follows.
  EXPECT_EQ(NumberLine(0), QStringLiteral(" 0 "));
  EXPECT_EQ(NumberLine(1), QStringLiteral(" 1 "));
  EXPECT_EQ(NumberLine(-1), QStringLiteral("-1 "));
  EXPECT_EQ(LeadingNumber(QStringLiteral(" 1 ")), 1.0);
  // Text that does not start with a number counts as zero, not as an error.
  EXPECT_EQ(LeadingNumber(QStringLiteral("abc")), 0.0);
  EXPECT_EQ(LeadingNumber(QStringLiteral("0.6")), 0.6);
}

TEST(MasterList, CallsDateAndBlankLines) {
  // Calls are trimmed and put in upper case, and blank lines are skipped. A line starting with #
  // is never a call, and one without a date does not wipe out the date already found.
  const MasterList m = ParseMasterList({QStringLiteral("#14/05/2024#"), QStringLiteral("  lu1abc "),
                                        QString(), QStringLiteral("   "), QStringLiteral("LW2DEF"),
                                        QStringLiteral("# no date #")});
  EXPECT_EQ(m.calls, (QStringList{QStringLiteral("LU1ABC"), QStringLiteral("LW2DEF")}));
  EXPECT_EQ(m.date, QDateTime(QDate(2024, 5, 14), QTime(0, 0), Qt::UTC));
  // A date line with a time keeps it.
  EXPECT_EQ(ParseMasterList({QStringLiteral("#05/08/2024 10:15"), QStringLiteral("LU1AA")}).date,
            QDateTime(QDate(2024, 8, 5), QTime(10, 15), Qt::UTC));
}

TEST(MasterList, AnyLength) {
  QStringList lines;
  // All 50000 calls differ, so neither a size limit nor the dropping of repeats could hide in the
  // count.
  for (int i = 0; i < 50000; ++i) lines << QStringLiteral("LU%1AB").arg(i);
  EXPECT_EQ(ParseMasterList(lines).calls.size(), 50000);
}

TEST(MasterList, DayFirstDates) {
  EXPECT_EQ(DayFirstDate(QStringLiteral("01/02/2024")), QDate(2024, 2, 1));
  // A two-digit year 24 means 2024, and dashes work like slashes.
  EXPECT_EQ(DayFirstDate(QStringLiteral("1-2-24")), QDate(2024, 2, 1));
  EXPECT_FALSE(DayFirstDate(QStringLiteral("31/02/2024")).isValid());
  EXPECT_FALSE(DayFirstDate(QStringLiteral("nada")).isValid());
  struct Case {
    const char* text;
    // A bad time spoils the whole value: 24:00, 10:60 or an hour alone gives no date at all, not
    // midnight of that day.
    QDateTime when;  // invalid: no date
  } cases[] = {
      {"14/05/2024", QDateTime(QDate(2024, 5, 14), QTime(0, 0), Qt::UTC)},
      {"14/05/2024 10:15", QDateTime(QDate(2024, 5, 14), QTime(10, 15), Qt::UTC)},
      {" 14-05-24  23:59:58 ", QDateTime(QDate(2024, 5, 14), QTime(23, 59, 58), Qt::UTC)},
      {"14/05/2024 10", QDateTime()},
      {"14/05/2024 24:00", QDateTime()},
      {"14/05/2024 10:60", QDateTime()},
      {"31/02/2024 10:15", QDateTime()},
      {"14/05/2024 10:15:00:00", QDateTime()},
      {"", QDateTime()},
  };
  for (const Case& c : cases) EXPECT_EQ(DayFirstDateTime(QString::fromLatin1(c.text)), c.when) << c.text;
}

}  // namespace
}  // namespace main_window
