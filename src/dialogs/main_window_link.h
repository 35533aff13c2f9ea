#pragma once
// What the dialogs of this folder use of the main window: the log book in use, its page, the
// settings writer and the program version. Each entry can be replaced (tests, or a window that
// wires itself in); the defaults reach the main window's own state.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace dialogs {

struct MainWindowLink {
  std::function<QString()> currentLogName;
  std::function<void(const QString&)> setCurrentLogName;
  // Id of the last QSO a main-log writer stored, if any.
  std::function<std::optional<int64_t>()> lastStoredId;
  // First row of the page the main log list shows.
  std::function<int()> logPageFirstRow;
  // Empties the main log list and loads the page of the log book in use that starts at the row.
  std::function<void(int firstRow)> loadLogPage;
  // Hides and empties the main log list (a deletion from the search window).
  std::function<void()> clearMainList;
  // The log book's QSO count changed by `delta` (QSOs deleted).
  std::function<void(const QString& logName, int64_t delta)> qsoCountChanged;
  std::function<void()> saveConfig;
  // Refills the main window's satellite list and labels from satelites.txt.
  std::function<void()> loadSatellites;
  std::function<QString()> programVersion;
};

// The link in use.
MainWindowLink& MainLink();
// Puts the defaults back (between tests).
void ResetMainLink();

}  // namespace dialogs
