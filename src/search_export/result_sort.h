#pragma once
// A header click on the result list, ordered by the database: the list's QSOs by one column,
// without reading their rows.
#include <cstdint>
#include <vector>

#include "search_export/result_model.h"
#include "search_export/search_query.h"

namespace store {
class Database;
}

namespace search_export {

// Where a list's QSOs come from: the opening (every QSO of the book) or a search without
// per-record tests.
struct SortScope {
  SearchFilter filter;
  bool opening = true;
};

// A column is ordered as its cells read: the day for Fecha (by the shared date key, a date that
// cannot exist being no date), the number for Frec (cells without one first, then by their text),
// otherwise the cell's text without regard to letter case.
// The positions of `ids` (the list in its order now) ordered by `column`; equal cells keep their
// order (a stable sort). A QSO of the list that the file no longer holds as one of the scope's
// book, whose row shows empty, goes where an empty cell goes: first ascending, last descending,
// in a run of its own. The runs of equal cells come with the order. `asFound`: the ids are in the
// order the list was found in (day, time and id), which a click on Fecha can use.
// Throws DbError when the file cannot be read.
SortedPositions SortPositionsByColumn(store::Database& db, const SortScope& scope, const std::vector<int64_t>& ids,
                                      int column, bool descending, bool asFound);

}  // namespace search_export
