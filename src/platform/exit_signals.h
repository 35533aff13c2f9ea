#pragma once
// The end of the program on SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (its terminal gone).
#include <functional>

namespace platform {

// From now on these signals end the program through its normal exit. The handler itself drops
// DTR and RTS of every open serial line for good (DropAllLinesForGood), whatever the window thread
// is doing, and writes the signal's number into a pipe; the event loop reads it, runs `onSignal`
// (stop the keying, close the ports) and ends with 128 + the signal's number. A second signal,
// of any of the three kinds, drops the lines again and ends the program at once with 128 + its
// number (the system then closes the ports).
// Needs the application object; call once.
void EndOnSignals(std::function<void()> onSignal);

}  // namespace platform
