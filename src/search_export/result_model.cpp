#include "search_export/result_model.h"

#include <QTimer>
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

namespace {
constexpr size_t kPage = 200;  // rows read at once: a screenful and some more
}

SortedPositions ReversedRuns(const std::vector<int>& runStarts, int count) {
  SortedPositions out;
  out.order.reserve(size_t(count));
  out.runStarts.reserve(runStarts.size());
  for (size_t r = runStarts.size(); r-- > 0;) {
    const int from = runStarts[r], to = r + 1 < runStarts.size() ? runStarts[r + 1] : count;
    out.runStarts.push_back(int(out.order.size()));
    for (int p = from; p < to; ++p) out.order.push_back(p);
  }
  return out;
}

store::SortKey SortKeyOf(int column, QStringView cell) {
  return store::SortKeyOf(column == kColFecha  ? store::CellOrder::Day
                          : column == kColFrec ? store::CellOrder::Number
                                               : store::CellOrder::Text,
                          cell);
}

void ResultListModel::setRows(std::vector<SearchResultRow> rows, unsigned greenColumns) {
  beginResetModel();
  ids_.clear();
  ids_.reserve(rows.size());
  read_.clear();
  read_.reserve(rows.size());
  for (SearchResultRow& r : rows) {
    ids_.push_back(r.id);
    read_.insert_or_assign(r.id, std::move(r));
  }
  all_.clear();
  allValid_ = false;
  reader_ = nullptr;
  sorter_ = nullptr;
  green_ = greenColumns;
  missingSeen_ = false;
  sorted_.reset();
  runStarts_.reset();
  asFound_ = true;
  endResetModel();
}

void ResultListModel::setIds(std::vector<int64_t> ids, RowReader reader, unsigned greenColumns, IdSorter sorter) {
  beginResetModel();
  ids_ = std::move(ids);
  read_.clear();
  all_.clear();
  allValid_ = false;
  reader_ = std::move(reader);
  sorter_ = std::move(sorter);
  green_ = greenColumns;
  missingSeen_ = false;
  sorted_.reset();
  runStarts_.reset();
  asFound_ = true;
  endResetModel();
}

void ResultListModel::watch(const FileStamp& taken, std::function<FileStamp()> stamp, std::function<void()> refill) {
  watch_ = {taken, std::move(stamp), std::move(refill)};
  missingSeen_ = false;
}

bool ResultListModel::fileChanged() const {
  if (!watch_.stamp || !watch_.refill) return false;
  const FileStamp now = watch_.stamp();
  // A QSO gone after a write of this connection (none reported it) counts too; without any
  // write the list is as found, and a row that is not there shows empty.
  return watch_.taken.othersChanged(now) || (missingSeen_ && watch_.taken.anyChange(now));
}

bool ResultListModel::refreshIfChanged() {
  refreshQueued_ = false;
  if (refilling_) return false;
  bool changed = false;
  try {
    changed = fileChanged();
  } catch (const std::exception&) {
    return false;  // a file that cannot be read now: the next read tries again
  }
  if (!changed) return false;
  const auto sorted = sorted_;
  refilling_ = true;
  try {
    watch_.refill();
  } catch (...) {
    refilling_ = false;
    throw;
  }
  refilling_ = false;
  if (sorted) sortByColumn(sorted->first, sorted->second);
  return true;
}

void ResultListModel::readPositions(size_t from, size_t to) const {
  std::vector<int64_t> missing;
  for (size_t i = from; i < to && i < ids_.size(); ++i)
    if (!read_.count(ids_[i])) missing.push_back(ids_[i]);
  if (missing.empty() || !reader_) return;
  // In id order the table is read front to back.
  std::sort(missing.begin(), missing.end());
  std::vector<SearchResultRow> rows = reader_(missing);
  for (SearchResultRow& r : rows) {
    if (r.missing) missingSeen_ = true;
    read_.insert_or_assign(r.id, std::move(r));
  }
  // Noticed while the list draws: it is found again right after, not in the middle of a paint.
  if (!refreshQueued_ && !refilling_) {
    bool changed = false;
    try {
      changed = fileChanged();
    } catch (const std::exception&) {
    }
    if (changed) {
      refreshQueued_ = true;
      auto* self = const_cast<ResultListModel*>(this);
      QTimer::singleShot(0, self, [self] {
        try {
          self->refreshIfChanged();
        } catch (const std::exception&) {
        }
      });
    }
  }
}

const SearchResultRow& ResultListModel::row(int i) const {
  const int64_t id = ids_[size_t(i)];
  auto it = read_.find(id);
  if (it == read_.end()) {
    const size_t page = size_t(i) / kPage * kPage;
    readPositions(page, page + kPage);
    it = read_.find(id);
    // A reader that gave nothing for this id: the row shows empty.
    if (it == read_.end()) it = read_.emplace(id, SearchResultRow::FromCells(id, {})).first;
  }
  return it->second;
}

const std::vector<SearchResultRow>& ResultListModel::rows() {
  refreshIfChanged();
  if (!allValid_) {
    readPositions(0, ids_.size());
    all_.clear();
    all_.reserve(ids_.size());
    for (int i = 0; i < count(); ++i) all_.push_back(row(i));
    allValid_ = true;
  }
  return all_;
}

void ResultListModel::forEachRow(const std::function<bool(const SearchResultRow&)>& take) {
  refreshIfChanged();
  if (allValid_) {
    for (const SearchResultRow& r : all_)
      if (!take(r)) return;
    return;
  }
  constexpr size_t kBlock = 4096;
  std::vector<int64_t> missing;
  std::vector<SearchResultRow> block;
  for (size_t from = 0; from < ids_.size(); from += kBlock) {
    const size_t to = std::min(ids_.size(), from + kBlock);
    missing.clear();
    for (size_t i = from; i < to; ++i)
      if (!read_.count(ids_[i])) missing.push_back(ids_[i]);
    // In id order the table is read front to back; the block comes back in that order and its
    // rows are found by id.
    std::sort(missing.begin(), missing.end());
    block = missing.empty() || !reader_ ? std::vector<SearchResultRow>() : reader_(missing);
    for (size_t i = from; i < to; ++i) {
      const int64_t id = ids_[i];
      if (const auto it = read_.find(id); it != read_.end()) {
        if (!take(it->second)) return;
        continue;
      }
      const auto at = std::lower_bound(block.begin(), block.end(), id,
                                       [](const SearchResultRow& r, int64_t v) { return r.id < v; });
      if (at != block.end() && at->id == id) {
        if (at->missing) missingSeen_ = true;
        if (!take(*at)) return;
      } else if (!take(SearchResultRow::FromCells(id, {}))) {  // a reader that gave nothing: an empty row
        return;
      }
    }
  }
}

int ResultListModel::findId(int64_t id) const {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return int(i);
  return -1;
}

void ResultListModel::replaceRow(int i, const SearchResultRow& r) {
  read_.insert_or_assign(ids_[size_t(i)], r);
  allValid_ = false;
  runStarts_.reset();  // its cell may have changed
  asFound_ = false;
  emit dataChanged(index(i, 0), index(i, kResultColumnCount - 1));
}

void ResultListModel::removeRowAt(int i) {
  beginRemoveRows({}, i, i);
  read_.erase(ids_[size_t(i)]);
  ids_.erase(ids_.begin() + i);
  allValid_ = false;
  runStarts_.reset();
  endRemoveRows();
}

SortedPositions ResultListModel::orderOfHeldRows(int column, Qt::SortOrder order) {
  readPositions(0, ids_.size());
  // Each cell's key made once: the comparisons then only compare characters (as a comparison
  // without letter case does after folding each one) or numbers.
  std::vector<store::SortKey> key(ids_.size());
  for (size_t i = 0; i < key.size(); ++i) key[i] = SortKeyOf(column, row(int(i)).cell(column));
  SortedPositions out;
  out.order.resize(ids_.size());
  for (size_t i = 0; i < out.order.size(); ++i) out.order[i] = int(i);
  std::stable_sort(out.order.begin(), out.order.end(), [&key, order](int a, int b) {
    const int c = store::CompareSortKeys(key[size_t(a)], key[size_t(b)]);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  for (size_t i = 0; i < out.order.size(); ++i)
    if (i == 0 || store::CompareSortKeys(key[size_t(out.order[i - 1])], key[size_t(out.order[i])]) != 0)
      out.runStarts.push_back(int(i));
  return out;
}

void ResultListModel::sortByColumn(int column, Qt::SortOrder order) {
  // A list found again is sorted this way by the refresh itself; a read that fails leaves the
  // order of the last click that worked.
  const auto previous = sorted_;
  sorted_ = std::make_pair(column, order);
  SortedPositions sorted;
  try {
    if (!refilling_ && refreshIfChanged()) return;
    if (previous && previous->first == column && runStarts_) {
      // Ordered by this column already: the other way round its runs turn around; the same way
      // nothing moves.
      if (previous->second == order) return;
      sorted = ReversedRuns(*runStarts_, count());
    } else {
      sorted = sorter_ ? sorter_(column, order, ids_, asFound_) : orderOfHeldRows(column, order);
    }
  } catch (...) {
    sorted_ = previous;
    throw;
  }
  if (sorted.order.size() != ids_.size()) {
    runStarts_.reset();
    return;
  }
  if (sorted.runStarts.empty() && count() > 0) runStarts_.reset();  // not known: the next click sorts
  else runStarts_ = std::move(sorted.runStarts);
  const std::vector<int>& byPosition = sorted.order;
  bool moved = false;
  for (size_t i = 0; i < byPosition.size() && !moved; ++i) moved = byPosition[i] != int(i);
  if (!moved) return;  // a list already in this order: nothing to lay out or draw again
  asFound_ = false;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Positions, not rows, are sorted, so every persistent index (selection, current row) can
  // follow its row: only those few rows' new places are looked for.
  const QModelIndexList before = persistentIndexList();
  std::unordered_map<int, int> newPosition;
  std::vector<bool> held(before.isEmpty() ? 0 : byPosition.size());
  for (const QModelIndex& i : before) {
    newPosition.emplace(i.row(), i.row());
    held[size_t(i.row())] = true;
  }
  if (!newPosition.empty())
    for (size_t i = 0; i < byPosition.size(); ++i)
      if (held[size_t(byPosition[i])]) newPosition[byPosition[i]] = int(i);
  if (sorted.ids.size() == ids_.size()) {
    ids_.swap(sorted.ids);
  } else {
    // The ids are moved into their new places where they are, along the cycles of the order: a
    // second list of them would cost fresh memory.
    std::vector<bool> placed(byPosition.size());
    for (size_t start = 0; start < byPosition.size(); ++start) {
      if (placed[start]) continue;
      const int64_t first = ids_[start];
      size_t at = start;
      while (true) {
        placed[at] = true;
        const size_t from = size_t(byPosition[at]);
        if (from == start) {
          ids_[at] = first;
          break;
        }
        ids_[at] = ids_[from];
        at = from;
      }
    }
  }
  allValid_ = false;
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) after << index(newPosition.at(i.row()), i.column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }
int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kResultColumnCount; }

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  if (role == Qt::DisplayRole) {
    try {
      return row(index.row()).cellText(index.column());
    } catch (const std::exception&) {
      return {};  // a database that cannot be read leaves the cell empty; the next paint tries again
    }
  }
  if (role == Qt::ForegroundRole && (green_ >> index.column() & 1u)) return QBrush(DarkGreen());
  return {};
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return ResultHeaders().value(section);
  return {};
}

}  // namespace search_export
