/*
 * Holds one ContestState for the whole program; resetting it keeps references valid.
 */
#include "contest/contest_state.h"

namespace contest {

ContestState& State() {
  static ContestState s;
  return s;
}

void ResetContestState() { State() = ContestState(); }

}  // namespace contest
