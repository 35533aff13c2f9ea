#pragma once
// Module-level state of contest logging.
#include <QString>

namespace contest {

struct ContestState {
  // Set while an opener prepares the contest window or the contest QSO editor; the window's mode
  // list ignores clicks meanwhile.
  bool ContestFormLoading = false;
  // The contest being created by the chooser.
  QString ContestLogName;
  QString ContestSerialMode;
};

ContestState& State();
void ResetContestState();

}  // namespace contest
