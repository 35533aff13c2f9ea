#pragma once
// The keyer's module-level state: the macros in memory, the editor's closing flag, the sender
// and the keying port. Tests reset it between cases.
#include "keyer/macros.h"

namespace keyer {

class CwSender;
class KeyingPort;

struct State {
  MacroTexts contestMacros{};     // ContestMacros(1..7)
  bool macroEditorClosed = false; // set by the editor's Aceptar and Cancelar
};

State& state();
// The one Morse sender and the one keying port, created on first use.
CwSender& Sender();
KeyingPort& KeyerPort();
// The same, or nullptr when not made yet.
CwSender* SenderIfMade();
KeyingPort* KeyerPortIfMade();
// Stops a send with the key up, closes the keying port and clears the state.
void ResetState();
// The program's end: the Morse key and PTT both dropped and their ports closed.
void ReleaseTransmitters();

}  // namespace keyer
