/*
 * Turns QSO counts and the text of the page box into page numbers, row numbers and button states.
 * The functions keep no state and touch no widget, so the caller applies what they return.
 * GoToPageFor reads the box through PageBoxValue, then clamps the result to the pages there are.
 */
#include "main_window/page_rules.h"

#include "main_window/state.h"

namespace main_window {

int64_t PageCountFor(int64_t qsoCount) {
  if (qsoCount <= 0) return 0;
  // Rounds up: with 20 per page, 40 QSOs give 2 pages and 41 give 3.
  return (qsoCount + kPageSize - 1) / kPageSize;
}

int64_t FirstRowOfPage(int64_t page) { return int64_t(kPageSize) * (page - 1) + 1; }

int64_t LastPageFirstRow(int64_t qsoCount) {
  if (qsoCount <= kPageSize) return 1;
  // Runs from 1 to a full page, never 0: 45 QSOs leave 5, so the page starts at row 41; 40 leave
  // 20, so row 21.
  const int64_t onLast = (qsoCount - 1) % kPageSize + 1;
  return qsoCount - onLast + 1;
}

PageButtons PageButtonsFor(int64_t page, int64_t pageCount) {
  PageButtons b;
  if (page <= 1) {
    b.next = b.last = true;
  } else if (page >= pageCount) {
    b.first = b.previous = true;
  } else {
    b.first = b.previous = b.next = b.last = true;
  }
  return b;
}

QChar PageBoxChar(QChar c) {
  const bool passes = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('?');
  return passes ? c : QChar();
}

int64_t PageBoxValue(const QString& text) {
  int64_t v = 0;
  bool any = false;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
    if (!c.isDigit() || c.unicode() > '9') break;
    any = true;
    // Further digits are ignored once the value is this large, which prevents overflow.
    if (v < (int64_t(1) << 50)) v = v * 10 + (c.unicode() - '0');
  }
  return any ? v : 0;
}

GoToPage GoToPageFor(const QString& boxText, int64_t currentPage, int64_t pageCount) {
  GoToPage g;
  g.boxText = boxText;
  int64_t v = PageBoxValue(boxText);
  if (v == 0) {
    v = 1;
    g.boxText = QStringLiteral("1");
  }
  if (pageCount <= 0) {
    // Nothing to page through: stay where we are.
    g.page = currentPage;
    g.boxChanged = g.boxText != boxText;
    return g;
  }
  if (v > pageCount) {
    v = pageCount;
    g.boxText = QString::number(v);
  }
  g.page = v;
  g.boxChanged = g.boxText != boxText;
  g.reload = v != currentPage;
  return g;
}

}  // namespace main_window
