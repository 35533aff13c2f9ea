// The result list's view, which skips laying its rows out again after a sort, draws exactly what a
// plain tree view draws, through sorts, refills, removals, edits, scrolling and a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <functional>

#include "search_export/result_model.h"
#include "search_export/result_view.h"

using namespace search_export;

namespace {

std::vector<SearchResultRow> Rows(int count, int seed) {
  std::vector<SearchResultRow> out;
  for (int i = 0; i < count; ++i) {
    std::array<QString, kResultColumnCount> cells;
    cells[kColId] = QString::number(i + 1);
    cells[kColEstacion] = QStringLiteral("LU%1X").arg((i * 7 + seed) % 13);
    cells[kColFecha] = QStringLiteral("%1/01/2024").arg(1 + (i * 5 + seed) % 28, 2, 10, QChar('0'));
    cells[kColObs] = QStringLiteral("fila %1").arg(i);
    out.push_back(SearchResultRow::FromCells(i + 1, cells));
  }
  return out;
}

struct Views {
  Views() {
    for (QTreeView* v : {static_cast<QTreeView*>(&ours), &plain}) {
      v->setModel(&model);
      v->setRootIsDecorated(false);
      v->setUniformRowHeights(true);
      v->setSelectionBehavior(QAbstractItemView::SelectRows);
      v->setFocusPolicy(Qt::NoFocus);  // neither view draws a focus the other lacks
      v->resize(500, 220);
      v->show();
    }
  }
  ResultListModel model;
  ResultListView ours;
  QTreeView plain;
};

QImage Drawn(QTreeView& v) { return v.viewport()->grab().toImage(); }

}  // namespace

TEST(ResultListViewTest, DrawsWhatAPlainTreeViewDrawsThroughEveryChangeOfTheList) {
  Views views;
  ResultListModel& m = views.model;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"filled", [&] { m.setRows(Rows(60, 1), 0); }},
      {"sorted by Estación", [&] { m.sortByColumn(kColEstacion, Qt::AscendingOrder); }},
      {"the other way", [&] { m.sortByColumn(kColEstacion, Qt::DescendingOrder); }},
      {"a row selected", [&] {
         for (QTreeView* v : {static_cast<QTreeView*>(&views.ours), &views.plain})
           v->setCurrentIndex(m.index(3, kColObs));
       }},
      {"sorted by Fecha", [&] { m.sortByColumn(kColFecha, Qt::AscendingOrder); }},
      {"scrolled", [&] {
         for (QTreeView* v : {static_cast<QTreeView*>(&views.ours), &views.plain}) v->verticalScrollBar()->setValue(25);
       }},
      {"sorted by Observaciones", [&] { m.sortByColumn(kColObs, Qt::DescendingOrder); }},
      {"a row removed", [&] { m.removeRowAt(5); }},
      {"sorted after the removal", [&] { m.sortByColumn(kColEstacion, Qt::AscendingOrder); }},
      {"a row changed", [&] { m.replaceRow(0, Rows(1, 9)[0]); }},
      // A new list sorted before the view has laid it out.
      {"filled with more rows and sorted at once", [&] {
         m.setRows(Rows(140, 4), 0);
         m.sortByColumn(kColFecha, Qt::DescendingOrder);
       }},
      {"filled with fewer rows and sorted at once", [&] {
         m.setRows(Rows(9, 2), 0);
         m.sortByColumn(kColEstacion, Qt::AscendingOrder);
       }},
      {"sorted the other way", [&] { m.sortByColumn(kColEstacion, Qt::DescendingOrder); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    // Both views settled: a scroll bar that is no longer needed goes at the next turn.
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    EXPECT_EQ(Drawn(views.ours), Drawn(views.plain)) << what;
    EXPECT_EQ(views.ours.verticalScrollBar()->maximum(), views.plain.verticalScrollBar()->maximum()) << what;
    EXPECT_EQ(views.ours.currentIndex(), views.plain.currentIndex()) << what;
  }
}
