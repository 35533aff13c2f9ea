/*
 * Checks the paging arithmetic of a log list with 20 rows to a page, using plain numbers and no
 * window or database. Pages and rows count from 1, while an empty book has 0 pages.
 */
#include <gtest/gtest.h>

#include "main_window/page_rules.h"

namespace main_window {
namespace {

TEST(PageRules, PageCountAndLastPage) {
  struct Case {
    int64_t n, pages, lastFirstRow;
  };
  // The last page starts at (pages - 1) * 20 + 1: 45 rows need 3 pages, so it starts at row 41.
  // With no rows the result is still 1.
  const Case cases[] = {{0, 0, 1},          {1, 1, 1},          {20, 1, 1},
                        {21, 2, 21},        {40, 2, 21},        {41, 3, 41},
                        {45, 3, 41},        {60, 3, 41},        {32767, 1639, 32761},
                        {40000, 2000, 39981}, {1000000, 50000, 999981}, {1000001, 50001, 1000001}};
  for (const Case& c : cases) {
    EXPECT_EQ(PageCountFor(c.n), c.pages) << c.n;
    EXPECT_EQ(LastPageFirstRow(c.n), c.lastFirstRow) << c.n;
    // An empty book has no page number to convert back.
    if (c.pages > 0) EXPECT_EQ(FirstRowOfPage(c.pages), c.lastFirstRow) << c.n;
  }
}

// Page 1 turns off the first two flags, the final page the last two.
TEST(PageRules, ButtonRule) {
  EXPECT_EQ(PageButtonsFor(1, 3), (PageButtons{false, false, true, true}));
  EXPECT_EQ(PageButtonsFor(2, 3), (PageButtons{true, true, true, true}));
  EXPECT_EQ(PageButtonsFor(3, 3), (PageButtons{true, true, false, false}));
  EXPECT_EQ(PageButtonsFor(49999, 50000), (PageButtons{true, true, true, true}));
}

TEST(PageRules, GoToPage) {
  struct Case {
    const char* box;
    int64_t current, pages;
    int64_t page;
    // Rewritten when the number is out of range ("99" becomes "3"), but "2?" stays as typed.
    const char* shown;
    bool reload;
  };
  const Case cases[] = {
      {"", 2, 3, 1, "1", true},       // empty box: page 1
      {"", 1, 3, 1, "1", false},      // page 1 already shown
      {"99", 1, 3, 3, "3", true},     // clamped to the last page
      {"2?", 1, 3, 2, "2?", true},    // leading digits only
      {"3", 3, 3, 3, "3", false},     // already shown: no reload
      {"0", 2, 3, 1, "1", true},
      {"5", 0, 0, 0, "5", false},     // empty log book: nothing to page
      {"1700", 1, 2000, 1700, "1700", true},
  };
  for (const Case& c : cases) {
    const GoToPage g = GoToPageFor(QString::fromLatin1(c.box), c.current, c.pages);
    EXPECT_EQ(g.page, c.page) << c.box;
    EXPECT_EQ(g.boxText, QString::fromLatin1(c.shown)) << c.box;
    EXPECT_EQ(g.reload, c.reload) << c.box;
  }
}

}  // namespace
}  // namespace main_window
