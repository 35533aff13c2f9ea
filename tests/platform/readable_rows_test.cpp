// List rows keep their text whole when the window's fonts are scaled down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeWidget>

#include "main_window/ui_font.h"
#include "platform/readable_rows.h"

namespace {

// Log text at its tallest: accented capitals over descenders.
const QString kSample = QStringLiteral("ÁÉÍÓÚÑ Córdoba gjpqy LU1ABC 14.250 12/12/2026");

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
      EXPECT_GE(row, RowHeight(font, false)) << family.toStdString() << " " << points;
      // The same row with room to spare around it, centred at the same place, inks as much.
      EXPECT_EQ(InkedPixels(font, row, 20), InkedPixels(font, row + 40, 0)) << family.toStdString() << " " << points;
    }
  }
}

}  // namespace
