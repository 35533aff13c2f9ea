#pragma once
// The main window with its database in a fresh program folder, and scripted browsers and dialogs,
// for the online commands that live on the main window.
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/state.h"
#include "online/fakes.h"
#include "online/links.h"
#include "online/service_urls.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "store/database.h"

namespace onlinetest {

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAllForms();
    store::CloseDb();
    main_window::ResetMainState();
    store::ForgetQsoCounts();
    main_window::SetEndProgramHook([] {});
    online::Services().lda = QStringLiteral("https://lda.test");
    online::Services().maker = QStringLiteral("https://maker.test");
    // A settings file, so the deferred start loads it instead of opening the first-run dialog.
    store::Settings settings;
    settings.logenUso = QStringLiteral("Mi log");
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), settings));
  }
  void TearDown() override {
    online::ResetOnline();
    platform::ResetAllForms();
    main_window::SetEndProgramHook(nullptr);
    main_window::ResetMainState();
    store::ForgetQsoCounts();
    store::CloseDb();
  }
  // The window after its load step; the deferred start (Timer2_Timer) is left to each test.
  main_window::Form1& form() {
    main_window::Form1& f = platform::SingleForm<main_window::Form1>();
    f.Timer2->stop();
    return f;
  }
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  ScriptedBrowsers browsers;
};

}  // namespace onlinetest
