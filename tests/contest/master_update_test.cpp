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

TEST_F(MasterUpdateTest, NewerListReplacesMasterAndReloadsTheSuggestions) {
  platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024", "LU1AA"});
  main_window::MainState().MasterCalls = {"LU1AA"};
  main_window::MainState().MasterCallCount = 1;
  main_window::MainState().MasterFileDate = QDate(2024, 8, 5);
  // Lines already ended by CR LF must not turn into empty entries.
  serve(QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  Form4& f = ContestWindow();
  f.amc_Click();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_TRUE(urls[0].endsWith("/assets/dorudiz/master.txt"));
  EXPECT_EQ(file("webomc.txt"), QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  EXPECT_EQ(file("master.txt"), QByteArray("#06/08/2024\r\nLU2BB\r\nLU3CC\r\n"));
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "Su archivo Master check con fecha 05/08/2024 estaba desacualizado!\r\n\r\nen la web tiene fecha: "
            "06/08/2024\r\n\r\nYa está actualizado!");
  EXPECT_EQ(main_window::MainState().MasterCalls, (QStringList{"LU2BB", "LU3CC"}));
  EXPECT_EQ(main_window::MainState().MasterFileDate, QDate(2024, 8, 6));
  EXPECT_EQ(f.Frame2->title(), "MasterCheck (2)");
}

TEST_F(MasterUpdateTest, SameDayIsUpToDateAndKeepsTheFile) {
  platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024 10:15", "LU1AA"});
  const QByteArray before = file("master.txt");
  // The 11 characters after "#" hold the day and a blank: midnight of the same day.
  serve(QByteArray("#05/08/2024 18:00\nLU9ZZ\n"));
  const auto out = UpdateMasterList(QDate(2024, 8, 5));
  EXPECT_FALSE(out.replaced);
  EXPECT_EQ(file("master.txt"), before);
  EXPECT_EQ(dialogs_.messageTexts().last(), "Su archivo Master check con fecha 05/08/2024 está acualizado!");
}

TEST_F(MasterUpdateTest, NoListAtStartUpTakesAnyDownload) {
  serve(QByteArray("#01/01/2020\nK1AA\n"));
  const auto out = UpdateMasterList(QDate());
  EXPECT_TRUE(out.replaced);
  EXPECT_EQ(out.calls, QStringList{"K1AA"});
}

TEST_F(MasterUpdateTest, FailuresSayWhatHappenedAndLeaveTheListAlone) {
  platform::WriteTextLines(folder_.file("master.txt"), {"#05/08/2024", "LU1AA"});
  const QByteArray before = file("master.txt");
  serve(std::nullopt);
  auto out = UpdateMasterList(QDate(2024, 8, 5));
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "No se pudo descargar la lista MasterCheck de la web.\r\n\r\nSu archivo Master check no cambió.");
  serve(QByteArray("<html>no encontrado</html>"));
  out = UpdateMasterList(QDate(2024, 8, 5));
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(dialogs_.messageTexts().last(),
            "La lista MasterCheck descargada no tiene fecha.\r\n\r\nSu archivo Master check no cambió.");
  EXPECT_EQ(file("master.txt"), before);
}

}  // namespace
