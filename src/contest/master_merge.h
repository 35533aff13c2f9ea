#pragma once
// The merge tool's lists: a file of new callsigns joined with the loaded master list.
#include <QString>
#include <QStringList>

namespace contest {

// The order of a sorted list box: alphabetical without regard to case, then by case.
bool MasterMergeLess(const QString& a, const QString& b);
// Puts the entry at its place in a list kept in that order.
void InsertSorted(QStringList& list, const QString& entry);

struct MasterMergeLists {
  QStringList nuevo;   // the new callsigns
  QStringList actual;  // the loaded list
  QStringList agrega;  // new callsigns the loaded list lacks
  QStringList queda;   // the result
};

// One run of the tool over lists that keep what earlier runs put in them: the non-empty lines of
// datos6.txt as read, the whole loaded list up to its first empty entry, the new ones it lacks
// (exact comparison), and the two together.
void MergeMasterLists(MasterMergeLists& lists, const QStringList& newLines, const QStringList& masterCalls);

}  // namespace contest
