#pragma once
// Shared fixture of the master list tests: a fresh program folder, scripted dialogs and a scripted
// download that records the addresses asked for.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <optional>

#include "common/test_env.h"
#include "main_window/state.h"
#include "platform/form_registry.h"
#include "platform/web_browser.h"
#include "store/database.h"

class MasterListFixture : public ::testing::Test {
 protected:
  void SetUp() override { main_window::ResetMainState(); }
  void TearDown() override {
    platform::SetTransferResponder({});
    platform::ResetAllForms();
    main_window::ResetMainState();
    store::CloseDb();
  }
  void serve(std::optional<QByteArray> body) {
    platform::SetTransferResponder([this, body](const QString& url) {
      urls.append(url);
      return body;
    });
  }
  QByteArray file(const QString& name) {
    QFile f(folder_.file(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
  QStringList urls;
};
