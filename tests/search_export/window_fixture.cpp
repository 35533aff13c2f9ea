/*
 * Stands in for the main window: callbacks installed in the search's link read and write the
 * fixture's own fields, while the clock stays fixed.
 */
#include "search_export/window_fixture.h"

#include "dialogs/main_window_link.h"
#include "dialogs/qso_editor.h"
#include "platform/clock.h"

namespace setest {

WindowFixture::WindowFixture() {
  auto& link = search_export::MainLink();
  link.currentLogName = [this] { return logName; };
  link.setLogListVisible = [this](bool v) { logListVisible = v; };
  link.reloadLogList = [this] { ++reloads; };
  link.setProgressText = [this](const QString& t) { progress << t; };
  link.ownerWindow = [] { return nullptr; };
  platform::SetClockOverride(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC), -3 * 3600);
}

// The link's lambdas capture this, so they must be dropped before the fixture's fields are gone.
WindowFixture::~WindowFixture() {
  search_export::ResetMainLink();
  dialogs::ResetEditorState();
  dialogs::ResetMainLink();
  platform::SetClockOverride(std::nullopt);
}

}  // namespace setest
