/*
 * Runs the master list update by two routes: through the window's amc_Click, which works on the
 * main state, and through UpdateMasterList, which takes the date of the list in use and returns
 * the outcome. The tests script the download with serve() before either call, then compare what
 * ends up on disk, in the dialogs and in the result or the main state. A list that is not newer,
 * or a download that fails, has to leave master.txt byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>

#include "common/test_env.h"
#include "contest/master_list_fixture.h"
#include "contest/contest_window.h"
#include "contest/master_update.h"
#include "main_window/state.h"
#include "platform/form_registry.h"
#include "platform/text_file.h"
#include "platform/web_browser.h"
#include "store/database.h"

using namespace contest;

namespace {

class MasterUpdateTest : public MasterListFixture {};

QDateTime utc(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); }

TEST_F(MasterUpdateTest, NewerListReplacesMasterAndReloadsTheSuggestions) {
  // The file, the calls in memory and the date are seeded to agree with each other, so every
  // difference checked below comes from the update.
  platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024", "LU1AA"});
  main_window::MainState().MasterCalls = {"LU1AA"};
  main_window::MainState().MasterCallCount = 1;
  main_window::MainState().MasterFileDate = utc(2024, 8, 5);
  // Lines already ended by CR LF must not turn into empty entries.
  serve(QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  Form4& f = ContestWindow();
  f.amc_Click();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_TRUE(urls[0].endsWith("/assets/dorudiz/master.txt"));
  // Here webomc.txt has plain CR LF line ends, unlike the quiet check, whose own writing of that
  // file adds extra CRs.
  EXPECT_EQ(file("webomc.txt"), QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  EXPECT_EQ(file("master.txt"), QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "Su archivo Master check con fecha 05/08/2024 estaba desacualizado!\r\n\r\nen la web tiene fecha: "
            "06/08/2024\r\n\r\nYa está actualizado!");
  // The date line is not a call: three downloaded lines give two entries, the same 2 that the
  // frame title shows.
  EXPECT_EQ(main_window::MainState().MasterCalls, (QStringList{"LU2BB", "LU3CC"}));
  EXPECT_EQ(main_window::MainState().MasterFileDate, utc(2024, 8, 6));
  EXPECT_EQ(f.Frame2->title(), "MasterCheck (2)");
}

TEST_F(MasterUpdateTest, SameDayIsUpToDateAndKeepsTheFile) {
  platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024 10:15", "LU1AA"});
  const QByteArray before = file("master.txt");
  // The 11 characters after "#" hold the day and a blank: midnight of the same day.
  serve(QByteArray("#05/08/2024 18:00\nLU9ZZ\n"));
  // The list in use is dated 10:15 and the download counts as 00:00, which is 615 minutes earlier,
  // so its 18:00 does not make it newer.
  const auto out = UpdateMasterList(utc(2024, 8, 5, 10, 15));
  EXPECT_FALSE(out.replaced);
  EXPECT_EQ(file("master.txt"), before);
  // The list's date is shown with its time.
  EXPECT_EQ(dialogs_.messageTexts().last(), "Su archivo Master check con fecha 05/08/2024 10:15:00 está acualizado!");
  // With nothing replaced, the result carries the date passed in, time included, not the midnight
  // read from the download.
  EXPECT_EQ(out.date, utc(2024, 8, 5, 10, 15));
}

// The list's date line with a time is read whole and the messages show that time.
TEST_F(MasterUpdateTest, MessagesShowTheListsTimeUnlessMidnight) {
  platform::WriteTextLines(folder_.file("master.txt"), {"#04/08/2024 22:07", "LU1AA"});
  main_window::MainState().MasterFileDate = utc(2024, 8, 4, 22, 7);
  serve(QByteArray("#05/08/2024\nLU2BB\n"));
  Form4& f = ContestWindow();
  f.amc_Click();
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "Su archivo Master check con fecha 04/08/2024 22:07:00 estaba desacualizado!\r\n\r\nen la web tiene fecha: "
            "05/08/2024\r\n\r\nYa está actualizado!");
  EXPECT_EQ(main_window::MainState().MasterFileDate, utc(2024, 8, 5));

  // Midnight drops the time, one minute past it brings the time back with seconds, and a null date
  // gives a time with no day.
  struct Case {
    QDateTime date;
    const char* text;
  } cases[] = {{utc(2024, 8, 5), "05/08/2024"},
               {utc(2024, 8, 5, 0, 1), "05/08/2024 00:01:00"},
               {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC), "31/12/2024 23:59:59"},
               {QDateTime(), "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(MasterDateText(c.date), c.text);
}

TEST_F(MasterUpdateTest, NoListAtStartUpTakesAnyDownload) {
  serve(QByteArray("#01/01/2020\nK1AA\n"));
  // A null date means no list in use, so even a list from 2020 counts as newer.
  const auto out = UpdateMasterList(QDateTime());
  EXPECT_TRUE(out.replaced);
  EXPECT_EQ(out.calls, QStringList{"K1AA"});
}

TEST_F(MasterUpdateTest, FailuresSayWhatHappenedAndLeaveTheListAlone) {
  platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024", "LU1AA"});
  const QByteArray before = file("master.txt");
  // nullopt is a download that did not arrive; the HTML page further down arrives but has no date
  // line. Each has its own message, and the file is compared once, after both.
  serve(std::nullopt);
  auto out = UpdateMasterList(utc(2024, 8, 5));
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "No se pudo descargar la lista MasterCheck de la web.\r\n\r\nSu archivo Master check no cambió.");
  serve(QByteArray("<html>no encontrado</html>"));
  out = UpdateMasterList(utc(2024, 8, 5));
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "La lista MasterCheck descargada no tiene fecha.\r\n\r\nSu archivo Master check no cambió.");
  EXPECT_EQ(file("master.txt"), before);
}

}  // namespace
