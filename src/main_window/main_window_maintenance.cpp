// The hidden maintenance buttons of the main window. They stay hidden, so none runs in the
// program as shipped.
#include "main_window/main_window.h"
#include "platform/dialogs.h"
#include "store/database.h"
#include "store/maintenance.h"
#include "store/schema.h"

namespace main_window {

void Form1::Command3_Click() { store::UpgradeSchema(); }

void Form1::Command4_Click() { store::RunRefusedScan(); }

void Form1::Command5_Click() {
  try {
    store::EmptyAllTables();
  } catch (const store::DbError& e) {
    // All or nothing: the tables are as they were.
    platform::MsgBox(QStringLiteral("No se pudieron vaciar las tablas:\r\n") + e.message(), platform::vbCritical);
  }
}

void Form1::Command6_Click() { store::ProbeFirstRows(); }

}  // namespace main_window
