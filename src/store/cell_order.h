#pragma once
// How a list orders the cells of a column when its header is clicked: a date by its day, a
// frequency by its number, any other text without regard to letter case.
#include <QString>
#include <QStringView>

namespace store {

enum class CellOrder { Text, Day, Number };

struct SortKey {
  QString text;
  bool hasNumber = false;
  double number = 0;
};
SortKey SortKeyOf(CellOrder order, QStringView cell);
// Negative, zero or positive as `a` sorts before, with or after `b`; cells without a number
// before numbers.
int CompareSortKeys(const SortKey& a, const SortKey& b);

}  // namespace store
