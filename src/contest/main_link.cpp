#include "contest/main_link.h"

#include <QApplication>

#include "main_window/form1.h"
#include "main_window/state.h"

namespace contest {
namespace {

// Contest logging never creates the main window; it only reads or refreshes the one that is open.
main_window::Form1* openMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<main_window::Form1*>(w)) return f;
  return nullptr;
}

}  // namespace

QString MainOwnCall() {
  main_window::Form1* f = openMainWindow();
  return f ? f->Label2->text() : QString();
}

QString MainLogName() { return main_window::MainState().CurrentLogName; }

const QStringList& MainMasterCalls() { return main_window::MainState().MasterCalls; }

int MainMasterCallCount() { return main_window::MainState().MasterCallCount; }

QDate MainMasterFileDate() { return main_window::MainState().MasterFileDate; }

void SetMainMasterList(const QStringList& calls, const QDate& date) {
  auto& s = main_window::MainState();
  s.MasterCalls = calls;
  s.MasterCallCount = int(calls.size());
  s.MasterFileDate = date;
}

void SetMainLastStoredId(int64_t id) {
  main_window::MainState().LastStoredId = id;
  if (main_window::Form1* f = openMainWindow()) f->ShowLastStoredId();
}

void ReloadMainList() {
  if (openMainWindow()) main_window::LoadLogPage(main_window::MainState().CurrentLogName, 1);
}

}  // namespace contest
