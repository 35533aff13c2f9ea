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
    main_window::MainState().MasterFileDate = QDateTime(QDate(2024, 8, 5), QTime(0, 0), Qt::UTC);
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
  const auto at = [](int d, int h, int m, int s = 0) { return QDateTime(QDate(2024, 8, d), QTime(h, m, s), Qt::UTC); };
  EXPECT_EQ(MinutesBetweenListDates(at(5, 0, 0), at(6, 0, 0)), 1440);
  EXPECT_EQ(MinutesBetweenListDates(at(5, 0, 0), at(5, 0, 0)), 0);
  EXPECT_LT(MinutesBetweenListDates(at(5, 0, 0), at(4, 0, 0)), 0);
  // A list of 10:15 that day is newer than the site's list of that day (midnight).
  EXPECT_EQ(MinutesBetweenListDates(at(5, 10, 15), at(5, 0, 0)), -615);
  // Minute boundaries crossed, not whole minutes elapsed: a sweep over the seconds.
  for (int s = 0; s < 60; ++s) {
    EXPECT_EQ(MinutesBetweenListDates(at(5, 10, 15, s), at(5, 10, 16, 0)), 1) << s;
    EXPECT_EQ(MinutesBetweenListDates(at(5, 10, 15, s), at(5, 10, 15, 59)), 0) << s;
  }
  // No list in use: counted from the zero date, also to a date before 1970.
  EXPECT_GT(MinutesBetweenListDates(QDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)), 0);
  EXPECT_EQ(MinutesBetweenListDates(QDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 1, 30), Qt::UTC)), 1);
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
