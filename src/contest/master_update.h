#pragma once
// The MasterCheck list update: downloads the maker's master list, keeps the download in
// webomc.txt and replaces master.txt when the download is newer.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace contest {

// Address of the maker's master list.
QString MasterListUrl();

struct MasterUpdateOutcome {
  bool replaced = false;
  bool failed = false;
  // The list now in master.txt (read again after the update; empty when there is no file).
  QStringList calls;
  QDateTime date;
  bool reloaded = false;
};

// A list's date as the messages write it: "dd/mm/yyyy", followed by " hh:mm:ss" when the time is
// not midnight; "00:00:00" for no list.
QString MasterDateText(const QDateTime& date);

// Runs the update with its messages. `loadedDate` is the date of the list in use (invalid: none).
MasterUpdateOutcome UpdateMasterList(const QDateTime& loadedDate);

}  // namespace contest
