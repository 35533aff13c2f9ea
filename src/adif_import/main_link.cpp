/*
 * Reads the current log name from the main window's state and records the last stored id there,
 * refreshing the window itself only while it is open.
 */
#include "adif_import/main_link.h"

#include "main_window/main_window.h"
#include "main_window/state.h"

namespace adif_import {

QString CurrentLogNameForImport() { return main_window::MainState().CurrentLogName; }

void SetLastStoredIdFromImport(int64_t id) {
  main_window::MainState().LastStoredId = id;
  if (main_window::Form1* f = main_window::OpenMainForm()) f->ShowLastStoredId();
}

void ReloadMainListAfterImport() {
  if (main_window::OpenMainForm()) main_window::LoadLogPage(main_window::MainState().CurrentLogName, 1);
}

}  // namespace adif_import
