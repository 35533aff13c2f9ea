#pragma once
// How the search window's list was found, so that it can be found again when another program
// changed the file under it.
#include "search_export/result_model.h"
#include "search_export/result_rows.h"
#include "search_export/search_query.h"

namespace search_export {

struct ResultListing {
  bool opening = true;  // every QSO of the book filter.logName, newest first; else the search `filter`
  SearchFilter filter;
  unsigned green = 0;   // columns drawn in dark green
};

// Fills `model` with the listing's QSOs as the file now holds them: their ids, whose rows are read
// as the list shows them, or, for a search with per-record tests, their rows. The status of a
// search whose date box holds no date leaves the list empty. A failing read throws.
SearchOutcome::Status FillResultList(ResultListModel& model, store::Database& db, const ResultListing& listing,
                                     DateRanks& ranks, ProvinceOf provinceOf);

// The model's reader of rows by id for a listing: only QSOs still in its log book.
RowReader ListingRowReader(const ResultListing& listing);
// The model's header sort for a listing, done by the database.
IdSorter ListingSorter(const ResultListing& listing);

}  // namespace search_export
