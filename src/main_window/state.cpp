/*
 * Keeps the window's one shared State in a function-local static, built at first use.
 */
#include "main_window/state.h"

namespace main_window {

namespace {
State& instance() {
  static State s;
  return s;
}
}  // namespace

State& MainState() { return instance(); }

// Assigns into the same object, so references from MainState() stay valid.
void ResetMainState() { instance() = State{}; }

}  // namespace main_window
