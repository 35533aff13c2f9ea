#pragma once
// What contest logging reads from and tells the main window.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace contest {

QString MainOwnCall();        // the own callsign the main window shows
QString MainLogName();        // the log book in use
const QStringList& MainMasterCalls();
int MainMasterCallCount();
// The id of the contest row just stored, shown by the main window's last-id caption. The main
// window's F5 does not use it: it opens the last QSO stored in the log book.
void ShowContestRowIdInMain(int64_t id);
// The QSO just added to the log book by this program: the main window shows its id, and F5 opens it.
void SetMainLastStoredId(int64_t id);
// The UTC date ("dd/mm/yyyy") and time ("hh:mm") of the main window's clock.
struct ClockTexts {
  QString date, time;
};
ClockTexts MainUtcClockNow();
// Page 1 of the log book in use, when the main window is open.
void ReloadMainList();
// The master list read again after an update.
void SetMainMasterList(const QStringList& calls, const QDateTime& date);
QDateTime MainMasterFileDate();

}  // namespace contest
