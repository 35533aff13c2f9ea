#include "store/cell_order.h"

#include <cmath>

#include "store/stored_date.h"

namespace store {

SortKey SortKeyOf(CellOrder order, QStringView cell) {
  SortKey k;
  if (order == CellOrder::Day) {
    // "dd/mm/yyyy" as text would go by the day of the month.
    k.text = StoredDateKey(cell);
    return k;
  }
  if (order == CellOrder::Number) {
    QString t = cell.trimmed().toString();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && std::isfinite(v)) {
      k.hasNumber = true;
      k.number = v;
      return k;
    }
  }
  k.text = cell.toString().toCaseFolded();
  return k;
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
  // Numbers by their value ("7.100" before "14.074").
  if (a.hasNumber != b.hasNumber) return a.hasNumber ? 1 : -1;
  if (a.hasNumber) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  return QStringView(a.text).compare(QStringView(b.text));
}

}  // namespace store
