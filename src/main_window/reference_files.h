#pragma once
// Start-up trace and the master callsign list.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace main_window {

// debug.txt: rewritten at every start; one line per trace point reached.
class StartupTrace {
 public:
  // Replaces any earlier file.
  void begin();
  void point(int number);

 private:
  QStringList lines_;
};

// master.txt: one callsign per line, trimmed and upper-cased; blank lines are skipped; a line with
// "#" holds the list's date (day first).
struct MasterList {
  QStringList calls;
  QDateTime date;  // with the time the line gives (midnight without one); UTC clock values
};
MasterList ParseMasterList(const QStringList& lines);
// Day-first date of a text such as "14/05/2024" or "14-05-24"; invalid when it is none.
QDate DayFirstDate(const QString& text);
// The same, optionally followed by a time "hh:mm" or "hh:mm:ss" ("14/05/2024 10:15"); midnight
// without one. The clock values as written, kept as UTC.
QDateTime DayFirstDateTime(const QString& text);

}  // namespace main_window
