#include "search_export/result_model.h"

#include <algorithm>

namespace search_export {

const QStringList& ResultHeaders() {
  static const QStringList h = {
      QStringLiteral("Indice"),    QStringLiteral("ID"),         QStringLiteral("Estación"), QStringLiteral("Banda"),
      QStringLiteral("Frec"),      QStringLiteral("Modo"),       QStringLiteral("RSe"),      QStringLiteral("RSr"),
      QStringLiteral("Fecha"),     QStringLiteral("Hora UTC"),   QStringLiteral("MiCall"),   QStringLiteral("Operador"),
      QStringLiteral("Observaciones"), QStringLiteral("Mi Grilla"), QStringLiteral("Su Grilla"), QStringLiteral("LdA"),
      QStringLiteral("Satélite"),  QStringLiteral("Provincia"),  QStringLiteral("SOTA"),     QStringLiteral("MYPOTA"),
      QStringLiteral("POTA"),      QStringLiteral("MYSOTA")};
  return h;
}

int ResultColumnWidthTwips(int column) {
  static const int w[kResultColumnCount] = {0,    0,    1000, 750,  750,  750,  750,  750,  1300, 1000, 1000,
                                            1000, 3000, 1000, 1000, 1000, 1000, 1000, 1500, 1500, 1500, 1500};
  return column >= 0 && column < kResultColumnCount ? w[column] : 0;
}

void ResultListModel::setRows(std::vector<SearchResultRow> rows, unsigned greenColumns) {
  beginResetModel();
  rows_ = std::move(rows);
  green_ = greenColumns;
  endResetModel();
}

int ResultListModel::findId(int64_t id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return int(i);
  return -1;
}

void ResultListModel::replaceRow(int i, const SearchResultRow& r) {
  rows_[size_t(i)] = r;
  emit dataChanged(index(i, 0), index(i, kResultColumnCount - 1));
}

void ResultListModel::removeRowAt(int i) {
  beginRemoveRows({}, i, i);
  rows_.erase(rows_.begin() + i);
  endRemoveRows();
}

void ResultListModel::sortByColumn(int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Sort positions, not rows, so every persistent index (selection, current row) can follow its row.
  std::vector<int> byPosition(rows_.size());
  for (size_t i = 0; i < byPosition.size(); ++i) byPosition[i] = int(i);
  std::stable_sort(byPosition.begin(), byPosition.end(), [this, column, order](int a, int b) {
    const int c = rows_[size_t(a)].cell(column).compare(rows_[size_t(b)].cell(column), Qt::CaseInsensitive);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  std::vector<int> newPosition(byPosition.size());
  std::vector<SearchResultRow> sorted;
  sorted.reserve(rows_.size());
  for (size_t i = 0; i < byPosition.size(); ++i) {
    newPosition[size_t(byPosition[i])] = int(i);
    sorted.push_back(std::move(rows_[size_t(byPosition[i])]));
  }
  rows_ = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) after << index(newPosition[size_t(i.row())], i.column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kResultColumnCount; }

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  if (role == Qt::DisplayRole) return rows_[size_t(index.row())].cellText(index.column());
  if (role == Qt::ForegroundRole && (green_ >> index.column() & 1u)) return QBrush(DarkGreen());
  return {};
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return ResultHeaders().value(section);
  return {};
}

}  // namespace search_export
