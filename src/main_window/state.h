#pragma once
// Module-level state of the main logging window, shared with the other windows.
// Captions only show these values; readers use the variables.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "store/log_pages.h"

namespace main_window {

inline const QString kProgramVersion = QStringLiteral("2.1.28");
inline const QString kDefaultLogName = QStringLiteral("Log inicial");
using store::kPageSize;

struct State {
  QString ProgramVersion;

  // Log book in use and the page shown.
  QString CurrentLogName;
  int64_t LogPageCount = 0;
  int64_t LogPageNumber = 0;
  int64_t LogPageFirstRow = 0;
  // QSO count of the log book shown, as of the last page load.
  int64_t LogQsoCount = 0;
  // True once a page load has finished (before that the caption shows "Log conn.").
  bool LogLoaded = false;
  // Id of the last QSO stored in Tabla1 (0: none yet).
  int64_t LastStoredId = 0;

  // Start-up flags.
  bool StartingUp = false;
  bool FirstRunPending = false;
  bool MainClockStarted = false;
  // The settings were read from config.ini or written by the settings dialog; until then the
  // dialog holds only its empty design values, which must never be saved over the file.
  bool SettingsLoaded = false;
  // The program has been told to end; handlers that run afterwards do nothing.
  bool Ending = false;

  // Master callsign list (master.txt).
  QStringList MasterCalls;
  int MasterCallCount = 0;
  QDateTime MasterFileDate;

  // Entry field that last received the focus (1 call .. 8 remarks; the contest window uses its own).
  int FocusedEntryField = 0;
  // Closing countdown: its steps so far (never reset) and whether it has finished.
  int CloseStepCount = 0;
  bool ClosingDone = false;

  // The LdA check's pacing timer (Timer10) has ticked since its last request.
  bool UploadTickElapsed = false;

  // Opener of the QSO editor ("Form1" or "Form6") and its filling flag.
  QString EditCallerForm;
  bool EditFormFilling = false;
};

State& MainState();
// Back to the values at program start (tests).
void ResetMainState();

}  // namespace main_window
