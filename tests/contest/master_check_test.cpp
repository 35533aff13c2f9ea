// The contest window's quiet master list check: nothing starts Timer4, so its handler is called
// directly, with the download and the dialogs scripted.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QTimer>

#include "common/file_faults.h"
#include "common/test_env.h"
#include "contest/master_list_fixture.h"
#include "contest/contest_window.h"
#include "contest/master_check.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/text_file.h"
#include "platform/web_browser.h"
#include "store/database.h"

using namespace contest;

namespace {

const char* const kQuestion = "Su archivo Master check con fecha 05/08/2024 debe actualizarse\r\nLo hace ahora?";

class MasterCheckTest : public MasterListFixture {
 protected:
  void SetUp() override {
    MasterListFixture::SetUp();
    main_window::MainState().MasterFileDate = QDate(2024, 8, 5);
    platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024", "LU1AA"});
  }
  // Starts the timer as nothing in the program does, and lets it tick once.
  void tick(Form4& f) {
    f.Timer4->start();
    f.Timer4_Timer();
    EXPECT_FALSE(f.Timer4->isActive());
  }

};

TEST_F(MasterCheckTest, NothingStartsTheTimer) {
  Form4& f = ContestWindow();
  EXPECT_EQ(f.Timer4->interval(), 5000);
  EXPECT_FALSE(f.Timer4->isActive());
}

TEST_F(MasterCheckTest, FileLineEndsAndDateDifferenceInMinutes) {
  EXPECT_EQ(MasterCheckFileBytes("#06/08/2024\nLU2BB\n"), QByteArray("#06/08/2024\n\rLU2BB\n\r\r\n"));
  EXPECT_EQ(MasterCheckFileBytes("#06/08/2024\r\nLU2BB"), QByteArray("#06/08/2024\r\n\rLU2BB\r\n"));
  EXPECT_EQ(MinutesBetweenListDates(QDate(2024, 8, 5), QDate(2024, 8, 6)), 1440);
  EXPECT_EQ(MinutesBetweenListDates(QDate(2024, 8, 5), QDate(2024, 8, 5)), 0);
  EXPECT_LT(MinutesBetweenListDates(QDate(2024, 8, 5), QDate(2024, 8, 4)), 0);
  // No list in use: counted from the zero date.
  EXPECT_GT(MinutesBetweenListDates(QDate(), QDate(1900, 1, 1)), 0);
}

TEST_F(MasterCheckTest, NewerListAsksAndYesRunsTheUpdate) {
  Form4& f = ContestWindow();
  serve(QByteArray("#06/08/2024\nLU2BB\nLU3CC\n"));
  dialogs_.queueMsgAnswer(platform::vbYes);
  tick(f);
  ASSERT_GE(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[0].text, QString::fromUtf8(kQuestion));
  EXPECT_EQ(dialogs_.messages[0].style, platform::vbYesNo | platform::vbQuestion);
  // The update downloaded the list again and replaced master.txt.
  EXPECT_EQ(urls.size(), 2);
  EXPECT_TRUE(urls[0].endsWith("/assets/dorudiz/master.txt"));
  EXPECT_EQ(file("master.txt"), QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  EXPECT_TRUE(dialogs_.messageTexts().last().endsWith(QString::fromUtf8("Ya está actualizado!")));
  EXPECT_EQ(f.Frame2->title(), "MasterCheck (2)");
}

TEST_F(MasterCheckTest, NoKeepsTheListAndTheCheckWritesItsOwnFile) {
  Form4& f = ContestWindow();
  const QByteArray before = file("master.txt");
  serve(QByteArray("#06/08/2024 10:15\nLU2BB\n"));
  dialogs_.queueMsgAnswer(platform::vbNo);
  tick(f);
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{QString::fromUtf8(kQuestion)});
  EXPECT_EQ(urls.size(), 1);
  EXPECT_EQ(file("master.txt"), before);
  EXPECT_EQ(file("webomc.txt"), QByteArray("#06/08/2024 10:15\n\rLU2BB\n\r\r\n"));
}

TEST_F(MasterCheckTest, SameOrOlderListOrAnyFailureStaysQuiet) {
  Form4& f = ContestWindow();
  struct Case {
    const char* name;
    std::optional<QByteArray> body;
    bool failWrite = false;
  };
  const Case cases[] = {
      {"same day", QByteArray("#05/08/2024\nLU2BB\n")},
      // Only the day fits in the 11 characters after "#": midnight of the same day.
      {"same day, later time", QByteArray("#05/08/2024 18:00\r\nLU2BB\r\n")},
      {"older", QByteArray("#01/01/2024\nLU2BB\n")},
      {"no download", std::nullopt},
      {"no date line", QByteArray("<html>no encontrado</html>")},
      {"webomc.txt cannot be written", QByteArray("#06/08/2024\nLU2BB\n"), true},
  };
  const QByteArray before = file("master.txt");
  for (const Case& c : cases) {
    serve(c.body);
    std::optional<testenv::FailingWrites> failing;
    if (c.failWrite) failing.emplace(QStringLiteral("webomc.txt"), platform::FileStep::Write, ENOSPC);
    tick(f);
    EXPECT_TRUE(dialogs_.messages.empty()) << c.name;
    EXPECT_EQ(file("master.txt"), before) << c.name;
  }
}

}  // namespace
