#include "keyer/state.h"

#include <memory>

#include "dialogs/ptt_line.h"
#include "keyer/cw_sender.h"
#include "keyer/keying_port.h"

namespace keyer {
namespace {
State g_state;
std::unique_ptr<CwSender> g_sender;
std::unique_ptr<KeyingPort> g_port;
}  // namespace

State& state() { return g_state; }

CwSender& Sender() {
  if (!g_sender) {
    // The port is made first: the keying thread must never be the one to create it.
    KeyingPort* port = &KeyerPort();
    g_sender = std::make_unique<CwSender>([port](bool down) {
      if (down)
        port->keyDown();
      else
        port->keyUp();
    });
  }
  return *g_sender;
}

KeyingPort& KeyerPort() {
  if (!g_port) g_port = std::make_unique<KeyingPort>();
  return *g_port;
}

CwSender* SenderIfMade() { return g_sender.get(); }
KeyingPort* KeyerPortIfMade() { return g_port.get(); }

void ResetState() {
  if (g_sender) g_sender->stopNow();
  g_sender.reset();
  g_port.reset();
  g_state = State{};
}

}  // namespace keyer

namespace keyer {

void ReleaseTransmitters() {
  ResetState();
  dialogs::ClosePttPort();
}

}  // namespace keyer
