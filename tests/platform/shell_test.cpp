#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_env.h"
#include "platform/shell.h"

namespace {

// A page or file that no program can be started for is said, not dropped in silence.
TEST(Shell, WhatCannotBeOpenedIsSaid) {
  testenv::ScriptedDialogs dialogs;
  for (const bool opens : {true, false}) {
    dialogs.messages.clear();
    platform::SetShellRecorder([opens](const platform::ShellCall&) { return opens; });
    EXPECT_EQ(platform::ShellOpen(QStringLiteral("https://example.test/ayuda")), opens);
    if (opens) {
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No se pudo abrir https://example.test/ayuda"));
      EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);
    }
  }
}

// The real opener, with no program on the PATH to open anything.
TEST(Shell, NoOpenerOnThePathIsSaid) {
  testenv::ScriptedDialogs dialogs;
  platform::SetShellRecorder(nullptr);
  QTemporaryDir emptyBin;
  const QByteArray path = qgetenv("PATH");
  const QByteArray browser = qgetenv("BROWSER");
  qputenv("PATH", emptyBin.path().toLocal8Bit());
  qunsetenv("BROWSER");
  qunsetenv("DEFAULT_BROWSER");
  const bool opened = platform::ShellOpen(emptyBin.path() + QStringLiteral("/log.adi"));
  qputenv("PATH", path);
  if (!browser.isEmpty()) qputenv("BROWSER", browser);
  EXPECT_FALSE(opened);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("No se pudo abrir ") + emptyBin.path() + "/log.adi"});
}

}  // namespace
