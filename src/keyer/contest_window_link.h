#pragma once
// Puts the keyer into the contest window: its keys, the "Macros CW" panel and the voice CQ.

namespace keyer {

// Sets the keyer's hooks of the contest window (keys, set-up, leaving, mode change), keeping
// the hooks that other parts have set. Called once at start.
void InstallContestKeyer();

}  // namespace keyer
