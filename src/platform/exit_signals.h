#pragma once
// The end of the program on SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (its terminal gone).
#include <functional>

namespace platform {

// From now on these signals end the program through its normal exit: the handler only writes the
// signal's number into a pipe; the event loop reads it, runs `onSignal` (drop the transmitters'
// lines, close their ports) and ends with 128 + the signal's number. A second signal of the same
// kind while the first waits ends the program at once (the system then closes the ports).
// Needs the application object; call once.
void EndOnSignals(std::function<void()> onSignal);

}  // namespace platform
