/*
 * Refills the result list either with ids, whose rows and header sort are fetched later through
 * closures, or with finished rows when the filter needs per-record tests. The closures outlive the
 * call that makes them, so they hold copies of the listing's settings.
 */
#include "search_export/result_listing.h"

#include "search_export/result_sort.h"
#include "store/database.h"

namespace search_export {

RowReader ListingRowReader(const ResultListing& listing) {
  // The form of the LdA cell is fixed with the reader, as the opening list and a search differ in
  // it.
  const LdaCell lda = listing.opening ? LdaCell::Trimmed : LdaCell::Number;
  return [lda, book = listing.filter.logName](const std::vector<int64_t>& ids) {
    return ReadRowsByIds(store::Db(), ids, lda, book);
  };
}

IdSorter ListingSorter(const ResultListing& listing) {
  return [scope = SortScope{listing.filter, listing.opening}](int column, Qt::SortOrder order,
                                                              const std::vector<int64_t>& ids, bool asFound) {
    return SortPositionsByColumn(store::Db(), scope, ids, column, order == Qt::DescendingOrder, asFound);
  };
}

SearchOutcome::Status FillResultList(ResultListModel& model, store::Database& db, const ResultListing& listing,
                                     DateRanks& ranks, ProvinceOf provinceOf) {
  if (listing.opening) {
    // The ids come from db, but the reader and sorter ask store::Db() later, so both must mean the
    // same database.
    model.setIds(LoadOpeningIds(db, listing.filter.logName, &ranks), ListingRowReader(listing), listing.green,
                 ListingSorter(listing));
    return SearchOutcome::Ok;
  }
  // Without per-record tests only the ids are found; the list reads each row as it shows it.
  if (!HasRecordTests(listing.filter)) {
    model.setIds(SearchIds(db, listing.filter, &ranks), ListingRowReader(listing), listing.green,
                 ListingSorter(listing));
    return SearchOutcome::Ok;
  }
  SearchOutcome outcome = RunSearch(db, listing.filter, provinceOf);
  // setRows drops the earlier reader and sorter, so header clicks now sort the held rows in
  // memory.
  model.setRows(std::move(outcome.rows), outcome.status == SearchOutcome::Ok ? listing.green : 0);
  return outcome.status;
}

}  // namespace search_export
