#include "platform/readable_rows.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace platform {
namespace {
// Log text at its tallest: accented capitals (names, remarks, "Córdoba"), descenders, digits, "/".
const QString kTallestText = QStringLiteral("ÁÉÍÓÚÑÜ LU1ABC gjpqy 14.250 12/12/2026");
}  // namespace

int ReadableRowHeight(const QFont& font) {
  const QFontMetrics m(font);
  const QRect ink = m.tightBoundingRect(kTallestText);
  // The row centres the font's line (ascent over descent); what the glyphs draw beyond it on
  // either side must fit on both sides, since the centring gives each side half the spare room.
  const int overTop = -ink.top() - m.ascent();
  const int overBottom = ink.bottom() + 1 - m.descent();
  const int over = std::max({0, overTop, overBottom});
  const int centred = over > 0 ? m.height() + 2 * over + 2 : m.height();
  return std::max({m.height(), ink.height() + 1, centred});
}

QSize ReadableRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  s.setHeight(std::max(s.height(), ReadableRowHeight(option.font)));
  return s;
}

void KeepRowsReadable(QAbstractItemView* view) { view->setItemDelegate(new ReadableRowDelegate(view)); }

void KeepLabelsReadable(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->wordWrap() || !label->pixmap().isNull()) continue;
    const int need = ReadableRowHeight(label->font());
    if (label->height() >= need) continue;
    const int middle = label->y() + label->height() / 2;
    label->setGeometry(label->x(), std::max(0, middle - need / 2), label->width(), need);
    // The room above and below is only of use to text drawn about the middle.
    if ((label->alignment() & Qt::AlignVertical_Mask) == 0) label->setAlignment(label->alignment() | Qt::AlignVCenter);
  }
}

}  // namespace platform
