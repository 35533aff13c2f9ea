#include "platform/readable_rows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace platform {
namespace {
// Log text at its tallest: accented capitals (names, remarks, "Córdoba"), descenders, digits, "/".
const QString kTallestText = QStringLiteral("ÁÉÍÓÚÑÜ LU1ABC gjpqy 14.250 12/12/2026");

QRect TallestInk(const QFontMetrics& m) { return m.tightBoundingRect(kTallestText); }
}  // namespace

int ReadableRowHeight(const QFont& font) {
  const QFontMetrics m(font);
  const QRect ink = TallestInk(m);
  // The row centres the font's line (ascent over descent); what the glyphs draw beyond it on
  // either side must fit on both sides, since the centring gives each side half the spare room.
  const int overTop = -ink.top() - m.ascent();
  const int overBottom = ink.bottom() + 1 - m.descent();
  const int over = std::max({0, overTop, overBottom});
  const int centred = over > 0 ? m.height() + 2 * over + 2 : m.height();
  return std::max({m.height(), ink.height() + 1, centred});
}

int InkRowHeight(const QFont& font) { return TallestInk(QFontMetrics(font)).height(); }

QSize ReadableRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  s.setHeight(InkRowHeight(option.font));
  return s;
}

void ReadableRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The style centres the font's line in the row, which a row only as tall as the ink would cut
  // off at the accents: it draws the cell with its text in no colour, and the text goes where its
  // ink fits.
  const QPalette palette = opt.palette;
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText}) opt.palette.setColor(role, Qt::transparent);
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  opt.palette = palette;
  QString text = opt.text;
  if (text.isEmpty()) return;
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));

  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
  const QFontMetrics m(opt.font);
  const QString shown = m.elidedText(text, opt.textElideMode, textRect.width());
  const QRect ink = TallestInk(m);
  const int baseline = opt.rect.top() - ink.top() + std::max(0, (opt.rect.height() - ink.height()) / 2);
  const QRect placed = QStyle::alignedRect(opt.direction, (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                                           QSize(m.horizontalAdvance(shown), 1), textRect);

  QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
  painter->save();
  painter->setClipRect(opt.rect);
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(QPoint(placed.left(), baseline), shown);
  painter->restore();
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
