#include "contest/master_merge.h"

#include <algorithm>

namespace contest {

bool MasterMergeLess(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

void InsertSorted(QStringList& list, const QString& entry) {
  list.insert(std::upper_bound(list.begin(), list.end(), entry, MasterMergeLess), entry);
}

void MergeMasterLists(MasterMergeLists& lists, const QStringList& newLines, const QStringList& masterCalls) {
  for (const QString& line : newLines)
    if (!line.isEmpty()) InsertSorted(lists.nuevo, line);
  for (qsizetype i = 0; i < masterCalls.size() && i < 2000; ++i) {
    if (masterCalls[i].isEmpty()) break;
    InsertSorted(lists.actual, masterCalls[i]);
  }
  for (const QString& call : std::as_const(lists.nuevo))
    if (!lists.actual.contains(call, Qt::CaseSensitive)) InsertSorted(lists.agrega, call);
  for (const QString& call : std::as_const(lists.actual)) InsertSorted(lists.queda, call);
  for (const QString& call : std::as_const(lists.agrega)) InsertSorted(lists.queda, call);
}

}  // namespace contest
