#include "contest/master_merge.h"

#include <algorithm>

namespace contest {
namespace {

// Adds entries to a list kept in order, as inserting them one by one would: an entry goes after
// those equal to it already there and after equal ones added before it. One sort and one merge,
// so a list of 85,000 calls takes no longer than reading it.
void addSorted(QStringList& list, QStringList entries) {
  if (entries.isEmpty()) return;
  std::stable_sort(entries.begin(), entries.end(), MasterMergeLess);
  const qsizetype before = list.size();
  list.append(std::move(entries));
  std::inplace_merge(list.begin(), list.begin() + before, list.end(), MasterMergeLess);
}

}  // namespace

bool MasterMergeLess(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

void InsertSorted(QStringList& list, const QString& entry) {
  list.insert(std::upper_bound(list.begin(), list.end(), entry, MasterMergeLess), entry);
}

void MergeMasterLists(MasterMergeLists& lists, const QStringList& newLines, const QStringList& masterCalls) {
  QStringList fresh;
  for (const QString& line : newLines)
    if (!line.isEmpty()) fresh << line;
  addSorted(lists.nuevo, fresh);

  QStringList loaded;
  for (const QString& call : masterCalls) {
    if (call.isEmpty()) break;
    loaded << call;
  }
  addSorted(lists.actual, loaded);

  // The order breaks ties by exact comparison, so a binary search finds exactly equal entries.
  QStringList missing;
  for (const QString& call : std::as_const(lists.nuevo))
    if (!std::binary_search(lists.actual.cbegin(), lists.actual.cend(), call, MasterMergeLess)) missing << call;

  addSorted(lists.agrega, std::move(missing));
  // Every entry of the current list, then every one to add (also those of earlier runs).
  QStringList result = lists.actual;
  result.append(lists.agrega);
  addSorted(lists.queda, std::move(result));
}

}  // namespace contest
