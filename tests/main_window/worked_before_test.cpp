/*
 * Checks the fixed-width text of the worked-before list and the database query that fills it. The
 * text test calls the formatters directly. The query tests insert rows into Tabla1 through `add`
 * and read them back with WorkedBeforeLines, each with its own temporary folder and a database
 * closed at its end.
 */
#include "main_window/worked_before.h"

#include <gtest/gtest.h>

#include "common/test_env.h"
#include "store/database.h"

using namespace main_window;

namespace {

class WorkedBefore : public ::testing::Test {
 protected:
  // gtest runs this before the fixture's members are destroyed, so the database is closed while
  // folder_ still exists.
  void TearDown() override { store::CloseDb(); }
  void add(const QString& log, const QString& call, const QString& date, const QString& time,
           const QString& myCall = "LU9ZZ", const QString& band = "40m", const QString& mode = "SSB") {
    // The bound values follow the column list by position, so a column added to one must be added
    // at the same place in the other.
    store::Db()
        .prepare("INSERT INTO Tabla1([Nombre Log],[Estacion],[Fecha],[Hora],[MyCall],[Banda],[Modo]) "
                 "VALUES(?,?,?,?,?,?,?)")
        .bindAll({log, call, date, time, myCall, band, mode})
        .run();
  }
  testenv::TempProgramFolder folder_;
};

TEST(WorkedBeforeText, PaddingAndLines) {
  EXPECT_EQ(PadRight("MiCall", 15), "MiCall" + QString(10, ' '));
  // The result is one character wider than the number given: width 5 yields 6 blanks, and a text
  // already longer than that comes back uncut.
  EXPECT_EQ(PadRight("", 5), QString(6, ' '));
  EXPECT_EQ(PadRight("ABCDEFGHIJKLMNOPQ", 15), "ABCDEFGHIJKLMNOPQ");
  const QString header = WorkedBeforeHeader();
  const QString line = WorkedBeforeLine("LU9ZZ", "LU1AA", "40m", "SSB", "01-02-2024", "10:00");
  EXPECT_EQ(line, "LU9ZZ           |LU1AA           |40m   |SSB   |01/02/2024|10:00");
  // Columns 1 to 5 start at the same places in the header and the lines.
  for (int pos : {17, 34, 41, 48}) {
    EXPECT_NE(header[pos], QChar(u' '));
    EXPECT_EQ(header[pos - 1], QChar(u' '));
    EXPECT_NE(line[pos], ' ');
    EXPECT_EQ(line[pos - 1], '|');
  }
  // A 16-character own call is followed directly by "|".
  EXPECT_TRUE(WorkedBeforeLine("ABCDEFGHIJKLMNOP", "X", "", "", "", "").startsWith("ABCDEFGHIJKLMNOP|"));
}

TEST_F(WorkedBefore, PrefixInTheLogBookInUseOldestDateFirst) {
  add("Log A", "LU1AA", "02/01/2024", "10:00");
  add("Log A", "LU1AB", "01/02/2023", "09:00", "LU9ZZ", "20m", "CW");
  add("Log A", "EA1XX", "01/01/2024", "09:00");
  add("Log B", "LU1AA", "01/01/2020", "09:00");
  // The lower-case call must still match the prefix "LU", while EA1XX fails on the prefix and the
  // Log B row on the log book.
  add("Log A", "lu1ac", "15/01/2024", "08:00");
  const QStringList lines = WorkedBeforeLines("Log A", "LU");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].contains("LU1AB") && lines[0].contains("01/02/2023"));
  EXPECT_TRUE(lines[1].contains("LU1AA"));
  EXPECT_TRUE(lines[2].contains("lu1ac"));
  EXPECT_TRUE(WorkedBeforeLines("Log A", "XX1").isEmpty());
  EXPECT_EQ(WorkedBeforeLines("Log B", "LU1AA").size(), 1);
}

TEST_F(WorkedBefore, WildcardsAndQuotesAreSafe) {
  add("O'Brien's", "LU1AA", "02/01/2024", "10:00");
  add("O'Brien's", "LU2AA", "02/01/2024", "10:00");
  add("O'Brien's", "L%1AA", "02/01/2024", "10:00");
  // LU1AA and LU2AA match; "L%1AA" does not, as its second character is not "U".
  EXPECT_EQ(WorkedBeforeLines("O'Brien's", "LU?AA").size(), 2);  // "?" is any one character
  EXPECT_EQ(WorkedBeforeLines("O'Brien's", "L%").size(), 1);     // "%" is literal
  EXPECT_EQ(WorkedBeforeLines("O'Brien's", "?").size(), 3);
}

}  // namespace
