// List rows keep their text whole when the window's fonts are scaled down.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTreeWidget>

#include "main_window/ui_font.h"
#include "platform/readable_rows.h"

namespace {

int RowHeight(double points, bool readable) {
  QTreeWidget tree;
  tree.setRootIsDecorated(false);
  tree.setUniformRowHeights(true);
  tree.setFont(main_window::UiFont(points));
  if (readable) platform::KeepRowsReadable(&tree);
  tree.setColumnCount(1);
  auto* item = new QTreeWidgetItem(&tree, {QStringLiteral("LU1ABC 14.250 12/12/2026")});
  tree.resize(400, 200);
  tree.show();
  return tree.visualItemRect(item).height();
}

TEST(ReadableRows, ScaledDownFontsGetRowsTallEnoughForTheirGlyphs) {
  for (double points : {5.5, 6.2, 7.0, 8.25, 12.0}) {
    const QFontMetrics m(main_window::UiFont(points));
    const int drawn = m.tightBoundingRect(QStringLiteral("LU1ABC 14.250 12/12/2026")).height();
    EXPECT_GT(RowHeight(points, true), drawn) << points;
    EXPECT_GE(RowHeight(points, true), RowHeight(points, false)) << points;
  }
  // The design size keeps the design's rows.
  EXPECT_EQ(RowHeight(8.25, true), RowHeight(8.25, false));
}

}  // namespace
