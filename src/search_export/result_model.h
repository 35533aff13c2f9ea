#pragma once
// The result list's rows as a table model: any number of rows, either given in one go or given
// as ids whose rows are read a page at a time as the list shows them.
#include <QAbstractTableModel>
#include <QBrush>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "search_export/result_rows.h"
#include "store/cell_order.h"

namespace search_export {

// Header captions and widths (twips) of the 22 columns.
const QStringList& ResultHeaders();
int ResultColumnWidthTwips(int column);

// What a header click orders a column's cells by: the day for Fecha, the number for Frec (cells
// without one first), otherwise the text without regard to letter case.
store::SortKey SortKeyOf(int column, QStringView cell);

// The new order of a list after a header click: the positions of its rows (as they were before
// the click) in their new order, and where each run of equal cells starts in that order (ascending,
// the first 0; none when not known), and, when the sorter has them at hand, the ids in the new
// order (`ids[i]` is the id at position `order[i]`; else empty).
struct SortedPositions {
  std::vector<int> order;
  std::vector<int> runStarts;
  std::vector<int64_t> ids;
};
// The order of a list of `count` rows ordered the other way by the column it is ordered by now:
// its runs of equal cells from the last to the first, each as it stands (a stable sort keeps the
// order within a run).
SortedPositions ReversedRuns(const std::vector<int>& runStarts, int count);

// Reads the rows of some QSOs, in the order of their ids.
using RowReader = std::function<std::vector<SearchResultRow>(const std::vector<int64_t>&)>;
// Orders a list of ids by one column without reading their rows: the positions in `ids`, in the
// new order, and its runs of equal cells. `asFound`: the ids are still in the order the list was
// found in.
using IdSorter =
    std::function<SortedPositions(int column, Qt::SortOrder order, const std::vector<int64_t>& ids, bool asFound)>;

class ResultListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces every row. `greenColumns` is a bit per column drawn in dark green.
  void setRows(std::vector<SearchResultRow> rows, unsigned greenColumns);
  // Replaces every row by the rows of these ids in this order, read through `reader` when shown;
  // a header click orders them through `sorter`.
  void setIds(std::vector<int64_t> ids, RowReader reader, unsigned greenColumns, IdSorter sorter = nullptr);
  int count() const { return int(ids_.size()); }
  int64_t idAt(int i) const { return ids_[size_t(i)]; }

  // Watches the file the rows came from: `taken` is its stamp from before they were found,
  // `stamp` reads it now, and `refill` finds the list again (calling setIds or setRows, then
  // watch). Rows are read only while the file is as the list found it: when another program
  // wrote to it, or a QSO of the list is gone, the list is found again before rows are read
  // for an export or a sort, and right after a page read that noticed it.
  void watch(const FileStamp& taken, std::function<FileStamp()> stamp, std::function<void()> refill);
  // Finds the list again when the file changed as above; true when it did. The order of the last
  // header click is kept.
  bool refreshIfChanged();

  // Every row in list order; rows not read yet are read now (after a refresh when the file
  // changed).
  const std::vector<SearchResultRow>& rows();
  // The same rows handed over one by one in list order until `take` returns false; rows not read
  // yet are read a block at a time and not kept, so a whole list goes through without being held
  // twice (the export of every row).
  void forEachRow(const std::function<bool(const SearchResultRow&)>& take);
  // One row, read with its page when not read yet.
  const SearchResultRow& row(int i) const;
  // Position of the row whose ID is `id`, or -1.
  int findId(int64_t id) const;
  void replaceRow(int i, const SearchResultRow& r);
  void removeRowAt(int i);
  // Orders the rows by one column (a stable sort): through the sorter when the list has one,
  // without reading its rows; else by the rows held (see SortKeyOf). The same column the other
  // way round only turns the runs of equal cells around, without reading anything. A read that
  // fails throws and leaves the list as it was.
  void sortByColumn(int column, Qt::SortOrder order);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void readPositions(size_t from, size_t to) const;
  SortedPositions orderOfHeldRows(int column, Qt::SortOrder order);
  bool fileChanged() const;

  struct Watch {
    FileStamp taken;
    std::function<FileStamp()> stamp;
    std::function<void()> refill;
  };
  Watch watch_;
  mutable bool missingSeen_ = false;     // a page read did not find a QSO of the list
  mutable bool refreshQueued_ = false;
  bool refilling_ = false;
  std::optional<std::pair<int, Qt::SortOrder>> sorted_;  // the last header click since the list was found
  // Where the runs of equal cells of that click start, while the list is still in its order.
  std::optional<std::vector<int>> runStarts_;
  bool asFound_ = true;  // the rows are in the order they were found in

  std::vector<int64_t> ids_;                                     // list order
  mutable std::unordered_map<int64_t, SearchResultRow> read_;  // rows read so far, by id
  mutable std::vector<SearchResultRow> all_;                   // rows() when allValid_
  mutable bool allValid_ = false;
  RowReader reader_;
  IdSorter sorter_;
  unsigned green_ = 0;
};

// Dark green of the list's cells and the window's boxes.
inline QColor DarkGreen() { return QColor(0, 64, 0); }

}  // namespace search_export
