#pragma once
// Page arithmetic of the main list: 20 QSOs per page, counted from 1.
#include <QString>
#include <cstdint>

namespace main_window {

// Number of pages for n QSOs (0 for an empty log book).
int64_t PageCountFor(int64_t qsoCount);
// First row (counted from 1) of a page.
int64_t FirstRowOfPage(int64_t page);
// First row of the last page; 1 for 20 QSOs or fewer.
int64_t LastPageFirstRow(int64_t qsoCount);

// Enabled state of "Primera", "Anterior", "Siguiente", "Ultima".
struct PageButtons {
  bool first = false, previous = false, next = false, last = false;
  bool operator==(const PageButtons&) const = default;
};
// The rule for page p of c pages; only meaningful when c > 1.
PageButtons PageButtonsFor(int64_t page, int64_t pageCount);

// The character the page box receives for a typed, pasted or dropped one: digits and "?" pass,
// anything else is dropped (a null QChar).
QChar PageBoxChar(QChar c);

// Numeric value of the page box: its leading digits, blanks skipped; 0 when none.
int64_t PageBoxValue(const QString& text);

// Outcome of "Ir" from the page shown: the page to go to (clamped to 1..pageCount),
// the text the page box should show, and whether a reload is needed.
struct GoToPage {
  int64_t page = 0;
  QString boxText;
  bool boxChanged = false;
  bool reload = false;
};
GoToPage GoToPageFor(const QString& boxText, int64_t currentPage, int64_t pageCount);

}  // namespace main_window
