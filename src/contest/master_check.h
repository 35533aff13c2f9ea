#pragma once
// The quiet check of the master list's age: downloads the maker's list into webomc.txt and asks
// whether to update when it is newer than the list in use.
#include <QByteArray>
#include <QDateTime>

namespace contest {

// webomc.txt as this check writes it: every line feed followed by a carriage return, then CR LF.
QByteArray MasterCheckFileBytes(const QByteArray& download);

// Minutes from the list in use (invalid: no list, the zero date) to the list on the site, counting
// the minute boundaries crossed: positive when the site's list is newer.
qint64 MinutesBetweenListDates(const QDateTime& loadedDate, const QDateTime& webDate);

// Runs the check; true when the site's list is newer and the operator answered Yes to updating.
// Any failure (download, file, a first line without a date) ends it quietly with false.
bool MasterListUpdateWanted(const QDateTime& loadedDate);

}  // namespace contest
