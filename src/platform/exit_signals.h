#pragma once
// The end of the program on SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (its terminal gone).
#include <functional>

namespace platform {

// From now on these signals are the program's: the handler itself drops DTR and RTS of every open
// serial line for good (DropAllLinesForGood), whatever the program is doing, and writes the
// signal's number into a pipe. A second signal, of any of the three kinds, drops the lines again
// and ends the program at once with 128 + its number (the system then closes the ports). The
// three are also unblocked, should the program have been started with them blocked. Needs
// nothing of the toolkit: the first thing the program does, so that no signal in its start ends
// it by the default action. Calling it again does nothing.
void CatchEndSignals();

// Ends the program through its normal exit on those signals, one taken before this call included:
// the event loop reads the pipe, runs `onSignal` (stop the keying, close the ports) and ends with
// 128 + the signal's number. Every event loop then running ends (a message box or dialog open in
// the start included), and so does every loop started later, the program's own among them: the
// code a box returns into cannot hold the ending. Catches the signals first if CatchEndSignals
// was not called. Needs the application object; call once.
void EndOnSignals(std::function<void()> onSignal);

// The signal that ends the program, 0 while none came. Set by the handler itself, so it holds
// from the moment the signal lands, before the event loop has read the pipe: no box opens after
// it (MsgBox and the other boxes answer as if closed) and long work can stop short.
int EndSignal();

}  // namespace platform
