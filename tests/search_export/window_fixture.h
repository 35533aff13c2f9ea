#pragma once
// A log database, scripted dialogs and a fake main window for the window tests.
#include <QStringList>

#include "search_export/log_fixture.h"
#include "search_export/main_link.h"

namespace setest {

class WindowFixture : public LogFixture {
 public:
  WindowFixture();
  ~WindowFixture();

  QString logName = QStringLiteral("Log inicial");
  bool logListVisible = true;
  int reloads = 0;
  QStringList progress;
  testenv::ScriptedDialogs dialogs;
};

}  // namespace setest
