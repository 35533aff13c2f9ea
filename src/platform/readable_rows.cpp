#include "platform/readable_rows.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <algorithm>

namespace platform {

int ReadableRowHeight(const QFont& font) {
  const QFontMetrics m(font);
  return std::max(m.height(), m.tightBoundingRect(QStringLiteral("LU1ABC 14.250 12/12/2026")).height() + 1);
}

QSize ReadableRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  s.setHeight(std::max(s.height(), ReadableRowHeight(option.font)));
  return s;
}

void KeepRowsReadable(QAbstractItemView* view) { view->setItemDelegate(new ReadableRowDelegate(view)); }

}  // namespace platform
