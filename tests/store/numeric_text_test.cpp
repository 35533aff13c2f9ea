/*
 * Checks that Val reads the number a text starts with and gives 0 where there is none.
 */
#include <gtest/gtest.h>

#include "store/numeric_text.h"

using store::Val;

TEST(NumericText, LeadingNumberWithBlanksSkipped) {
  struct Case { const char* text; double value; };
  // Blanks drop out even between digits ("1 2" is 12), and reading stops at the first character
  // that doesn't fit: "2,5" is 2.
  const Case cases[] = {
      {"7", 7},          {" 7 ", 7},       {"7.100", 7.1},   {"40m", 40},     {"70cm", 70},
      {"1.25m", 1.25},   {"-3", -3},       {" - 3 ", -3},    {"+2", 2},       {"1 2", 12},
      {".5", 0.5},       {"5.", 5},        {"1.2.3", 1.2},   {"12:30", 12},   {"0650", 650},
      {"", 0},           {"abc", 0},       {"m40", 0},       {"-", 0},        {".", 0},
      {"--1", 0},        {"\t3\r\n", 3},   {"1e3", 1},       {"2,5", 2},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
}
