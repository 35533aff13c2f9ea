#include "adif_import/main_link.h"

#include <QApplication>

#include "main_window/form1.h"
#include "main_window/state.h"

namespace adif_import {
namespace {

// The import never creates the main window; it only refreshes the one that is open.
main_window::Form1* openMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<main_window::Form1*>(w)) return f;
  return nullptr;
}

}  // namespace

QString CurrentLogNameForImport() { return main_window::MainState().CurrentLogName; }

void SetLastStoredIdFromImport(int64_t id) {
  main_window::MainState().LastStoredId = id;
  if (main_window::Form1* f = openMainWindow()) f->ShowLastStoredId();
}

void ReloadMainListAfterImport() {
  if (openMainWindow()) main_window::LoadLogPage(main_window::MainState().CurrentLogName, 1);
}

}  // namespace adif_import
