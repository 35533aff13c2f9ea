// List rows keep their text whole when the window's fonts are scaled down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <cstdlib>

#include "main_window/ui_font.h"
#include "platform/readable_rows.h"

namespace {

// Log text at its tallest: accented capitals over descenders.
const QString kSample = QStringLiteral("ÁÉÍÓÚÑÜ Córdoba gjpqy LU1ABC 14.250 12/12/2026");

int RowHeight(const QFont& font, bool readable) {
  QTreeWidget tree;
  tree.setRootIsDecorated(false);
  tree.setUniformRowHeights(true);
  tree.setFont(font);
  if (readable) platform::KeepRowsReadable(&tree);
  tree.setColumnCount(1);
  auto* item = new QTreeWidgetItem(&tree, {kSample});
  tree.resize(700, 200);
  tree.show();
  return tree.visualItemRect(item).height();
}

// Pixels the row's delegate inks for the sample in a row `height` tall, `pad` pixels below the top
// of an image `pad * 2 + height` tall. What the row cuts off is not drawn.
int InkedPixels(const QFont& font, int height, int pad) {
  QStandardItemModel model(1, 1);
  model.setItem(0, 0, new QStandardItem(kSample));
  platform::ReadableRowDelegate delegate;
  QImage image(900, height + 2 * pad, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, pad, image.width(), height);
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    delegate.paint(&p, option, model.index(0, 0));
  }
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != QColor(Qt::white).rgb();
  return inked;
}

// Every size the main and contest windows scale their lists to, in the program's font and in the
// fallback: the row draws all of the sample, accents and descenders included.
TEST(ReadableRows, RowsDrawAccentedCapitalsAndDescendersWhole) {
  for (const QString& family : {main_window::UiFontFamily(), QStringLiteral("DejaVu Sans")}) {
    for (double points = 5.0; points <= 14.0; points += 0.25) {
      QFont font = main_window::UiFont(points);
      font.setFamily(family);
      const int row = RowHeight(font, true);
      // No taller than the glyphs: accented capitals over descenders.
      EXPECT_EQ(row, QFontMetrics(font).tightBoundingRect(kSample).height()) << family.toStdString() << " " << points;
      // The same row with room to spare around it, centred at the same place, inks as much.
      EXPECT_EQ(InkedPixels(font, row, 20), InkedPixels(font, row + 40, 0)) << family.toStdString() << " " << points;
    }
  }
}

// The text keeps the colours of the style's own rows: the item's text colour, and on the selected
// row the highlighted text over the highlight.
TEST(ReadableRows, SelectedRowsDrawTheirTextInTheHighlightColours) {
  QTreeWidget tree;
  tree.setRootIsDecorated(false);
  tree.setFont(main_window::UiFont(8.25));
  platform::KeepRowsReadable(&tree);
  tree.setColumnCount(1);
  auto* plain = new QTreeWidgetItem(&tree, {kSample});
  plain->setForeground(0, QColor(0, 64, 0));
  auto* selected = new QTreeWidgetItem(&tree, {kSample});
  selected->setForeground(0, QColor(0, 64, 0));
  tree.resize(700, 200);
  tree.show();
  tree.setCurrentItem(selected);
  const QImage image = tree.viewport()->grab().toImage();
  const QPalette::ColorGroup group = tree.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  const auto near = [](QRgb a, const QColor& b) {
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 60;
  };
  const struct {
    QTreeWidgetItem* item;
    QColor back, text;
  } cases[] = {
      {plain, tree.palette().color(group, QPalette::Base), QColor(0, 64, 0)},
      {selected, tree.palette().color(group, QPalette::Highlight), tree.palette().color(group, QPalette::HighlightedText)},
  };
  for (const auto& c : cases) {
    const QRect row = tree.visualItemRect(c.item);
    int back = 0, text = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x < row.left() + 300; ++x) {
        back += near(image.pixel(x, y), c.back);
        text += near(image.pixel(x, y), c.text);
      }
    EXPECT_GT(back, 300 * row.height() / 2) << (c.item == selected ? "selected" : "plain");
    EXPECT_GT(text, 100) << (c.item == selected ? "selected" : "plain");
  }
}

}  // namespace
