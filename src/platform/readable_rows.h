#pragma once
// Rows and captions that keep their text whole: accented capitals and, at small sizes, digits and
// "/" stand taller than the line the font's metrics report, and a row exactly one line tall cuts
// them off. A list's rows are only as tall as that ink, so a page of the log fits its list.
#include <QSize>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QFont;

namespace platform {

// Height a caption needs for its font when its text is centred on the font's line: the reported
// line height or the drawn height of typical log text plus a pixel, whichever is taller.
int ReadableRowHeight(const QFont& font);

// Height of a list row: the drawn height of log text at its tallest (accented capitals over
// descenders), which ReadableRowDelegate draws inside the row.
int InkRowHeight(const QFont& font);

class ReadableRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Gives the view the delegate above (owned by the view).
void KeepRowsReadable(QAbstractItemView* view);

// Makes every one-line text label of the window as tall as ReadableRowHeight, about the same
// middle and with its text centred there: a label scaled down with its window would otherwise cut
// its text at the top and bottom. Labels showing a picture or wrapping their text are left alone.
void KeepLabelsReadable(QWidget* window);

}  // namespace platform
