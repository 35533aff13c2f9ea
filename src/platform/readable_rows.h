#pragma once
// Rows that stay readable when a window's fonts are scaled down: at small sizes the UI font's
// glyphs (digits, capitals, "/") stand taller than the height its metrics report, and a row
// exactly one font-height tall cuts them off.
#include <QSize>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QFont;

namespace platform {

// Height a row needs for its font: the reported line height or the drawn height of typical log
// text plus a pixel, whichever is taller.
int ReadableRowHeight(const QFont& font);

class ReadableRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Gives the view the delegate above (owned by the view).
void KeepRowsReadable(QAbstractItemView* view);

// Makes every one-line text label of the window as tall as ReadableRowHeight, about the same
// middle and with its text centred there: a label scaled down with its window would otherwise cut
// its text at the top and bottom. Labels showing a picture or wrapping their text are left alone.
void KeepLabelsReadable(QWidget* window);

}  // namespace platform
