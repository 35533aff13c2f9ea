#pragma once
// The result list's rows as a table model: any number of rows, filled in one go.
#include <QAbstractTableModel>
#include <QBrush>
#include <vector>

#include "search_export/result_rows.h"

namespace search_export {

// Header captions and widths (twips) of the 22 columns.
const QStringList& ResultHeaders();
int ResultColumnWidthTwips(int column);

class ResultListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces every row. `greenColumns` is a bit per column drawn in dark green.
  void setRows(std::vector<SearchResultRow> rows, unsigned greenColumns);
  const std::vector<SearchResultRow>& rows() const { return rows_; }
  const SearchResultRow& row(int i) const { return rows_[size_t(i)]; }
  // Position of the row whose ID is `id`, or -1.
  int findId(int64_t id) const;
  void replaceRow(int i, const SearchResultRow& r);
  void removeRowAt(int i);
  // Orders the rows by the text of one column (a stable sort).
  void sortByColumn(int column, Qt::SortOrder order);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<SearchResultRow> rows_;
  unsigned green_ = 0;
};

// Dark green of the list's cells and the window's boxes.
inline QColor DarkGreen() { return QColor(0, 64, 0); }

}  // namespace search_export
