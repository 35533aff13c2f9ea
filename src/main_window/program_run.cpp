#include "main_window/program_run.h"

#include <QApplication>

#include "keyer/state.h"
#include "platform/form_registry.h"

namespace main_window {

int RunUntilTheEnd() {
  // However the loop ends, no transmitter stays keyed; a crash is covered by the ports themselves,
  // which drop their lines when the system closes them.
  struct TransmittersOff {
    ~TransmittersOff() { keyer::ReleaseTransmitters(); }
  } transmittersOff;
  const int rc = QApplication::exec();
  // The windows go while the ports are still open: whatever they hold drops on its way out.
  platform::ResetAllForms();
  return rc;
}

}  // namespace main_window
