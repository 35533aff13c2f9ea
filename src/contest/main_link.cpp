/*
 * Links contest logging to the main window, so that its callers need not handle the form or its
 * state themselves. Lists, names and ids are read and written in MainState() without needing the
 * form. Whatever a form control shows goes through OpenMainForm(), and is skipped or returned
 * empty when that gives null.
 */
#include "contest/main_link.h"

#include <QLabel>

#include "main_window/entry_clock.h"
#include "main_window/main_window.h"
#include "main_window/state.h"

namespace contest {

QString MainOwnCall() {
  main_window::Form1* f = main_window::OpenMainForm();
  return f ? f->Label2->text() : QString();
}

QString MainLogName() { return main_window::MainState().CurrentLogName; }

// A reference into the shared state: SetMainMasterList changes the list behind it.
const QStringList& MainMasterCalls() { return main_window::MainState().MasterCalls; }

int MainMasterCallCount() { return main_window::MainState().MasterCallCount; }

QDateTime MainMasterFileDate() { return main_window::MainState().MasterFileDate; }

void SetMainMasterList(const QStringList& calls, const QDateTime& date) {
  auto& s = main_window::MainState();
  s.MasterCalls = calls;
  // The count is stored apart from the list, so both must change together.
  s.MasterCallCount = int(calls.size());
  s.MasterFileDate = date;
}

void ShowContestRowIdInMain(int64_t id) {
  if (main_window::Form1* f = main_window::OpenMainForm()) f->Label4->setText(QString::number(id));
}

void SetMainLastStoredId(int64_t id) {
  // Stored first, since ShowLastStoredId is not given the id.
  main_window::MainState().LastStoredId = id;
  if (main_window::Form1* f = main_window::OpenMainForm()) f->ShowLastStoredId();
}

ClockTexts MainUtcClockNow() {
  const main_window::DateTimeTexts t = main_window::UtcClockNow();
  return {t.date, t.time};
}

void ReloadMainList() {
  if (main_window::OpenMainForm()) main_window::LoadLogPage(main_window::MainState().CurrentLogName, 1);
}

}  // namespace contest
