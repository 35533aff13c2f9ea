#pragma once
// The result list's view: a tree view of one level whose rows, when a header click only reorders
// them, are not laid out again one by one.
#include <QTreeView>

namespace search_export {

class ResultListView : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;
  void setModel(QAbstractItemModel* model) override;
  void doItemsLayout() override;

 private:
  // Set when the model announced a sort of its rows and the rows laid out are the model's rows
  // (the same number, none pending); cleared by any other change of the rows.
  bool onlyReordered_ = false;
};

}  // namespace search_export
