#pragma once
// The program's run once its window is up, the same for the program and for tests of its end.

namespace main_window {

// Runs the event loop; then every window goes (newest first) and, last, the transmitters are
// released for good: the Morse key and PTT dropped, their ports closed. Returns the loop's code.
int RunUntilTheEnd();

}  // namespace main_window
