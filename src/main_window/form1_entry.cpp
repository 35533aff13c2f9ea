// Hooks for the QSO entry code: field handlers, keyboard commands, clock and satellite mode.
#include "main_window/form1.h"

namespace main_window {

void Form1::setupEntryHandlers() {}

bool Form1::entryKeyPreview(QObject* /*watched*/, QEvent* /*event*/) { return false; }

}  // namespace main_window
