#include "search_export/result_view.h"

namespace search_export {

void ResultListView::setModel(QAbstractItemModel* model) {
  if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
  QTreeView::setModel(model);
  onlyReordered_ = false;
  if (!model) return;
  connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
          [this](const QList<QPersistentModelIndex>& parents, QAbstractItemModel::LayoutChangeHint hint) {
            if (hint != QAbstractItemModel::VerticalSortHint || !parents.isEmpty()) {
              onlyReordered_ = false;
              return;
            }
            // A layout still owed to an earlier change is done first: the rows laid out must be
            // the rows the sort reorders.
            executeDelayedItemsLayout();
            onlyReordered_ = true;
          });
  const auto anyOtherChange = [this] { onlyReordered_ = false; };
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, anyOtherChange);
  connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, anyOtherChange);
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, anyOtherChange);
  connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, anyOtherChange);
  connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, anyOtherChange);
  connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, anyOtherChange);
  connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, anyOtherChange);
}

void ResultListView::doItemsLayout() {
  if (!onlyReordered_) {
    QTreeView::doItemsLayout();
    return;
  }
  // Each row of one level is its model's row number: after a sort the rows laid out are still
  // right, only what they show changed.
  onlyReordered_ = false;
  QAbstractItemView::doItemsLayout();
}

}  // namespace search_export
