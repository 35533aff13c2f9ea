#pragma once
// What contest logging reads from and tells the main window.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace contest {

QString MainOwnCall();        // the own callsign the main window shows
QString MainLogName();        // the log book in use
const QStringList& MainMasterCalls();
int MainMasterCallCount();
// The id of the row just stored (the main window's F5 looks it up).
void SetMainLastStoredId(int64_t id);
// Page 1 of the log book in use, when the main window is open.
void ReloadMainList();
// The master list read again after an update.
void SetMainMasterList(const QStringList& calls, const QDate& date);
QDate MainMasterFileDate();

}  // namespace contest
