// The contest window's menu items reach the exchange commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "contest/contest_window.h"
#include "contest_exchange/contest_commands.h"
#include "contest_fixture.h"
#include "platform/form_registry.h"

using cxtest::qso;

namespace {

class ContestWindowLink : public cxtest::DbTest {
 protected:
  void SetUp() override {
    contest_exchange::SetUtcNowSource([] { return QDateTime(QDate(2024, 3, 16), QTime(9, 5, 7), Qt::UTC); });
    cxtest::addHeader("Aniversario");
    cxtest::addQso("Aniversario", qso("SSB", "40m", "LU2DEF", "20240315", "1405", "001", "017"));
  }
  // The forms go first, while the database is still open; the base teardown closes it and so comes
  // last.
  void TearDown() override {
    platform::ResetAllForms();
    contest_exchange::SetUtcNowSource(nullptr);
    cxtest::DbTest::TearDown();
  }
  testenv::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(ContestWindowLink, MenuItemsRunTheCommandsOnTheOpenContest) {
  contest::Form4& f = contest::ContestWindow();
  f.OpenContest("Aniversario", "Incremental", "", false);
  f.Text2->setText("LU1ABC");

  const QString adif = folder.file("a.adi");
  // Queued before the trigger, since the command needs its file name while trigger() is still
  // running.
  dialogs.queueFile(adif);
  f.ead->trigger();
  EXPECT_TRUE(QFile::exists(adif));

  const QString cbr = folder.file("ft8.log");
  {
    // The end of this block destroys the file object, which flushes and closes it before the
    // import reads the file.
    QFile file(cbr);
    file.open(QIODevice::WriteOnly);
    file.write("QSO: 14074 FT8 2024-03-15 1500 LU1ABC -10 GF05 EA1AA -12 IN52\n");
  }
  dialogs.queueFile(cbr);
  f.IMP_C_FT8->trigger();
  // The stored QSO plus the one from the file, EA1AA at 1500.
  EXPECT_EQ(f.QsoCount, 2);
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 2);

  QString shown;
  // Set up before the trigger, which does not return while the modal dialog is open. The timer
  // fires inside the dialog's event loop, notes the title and hides the dialog, which lets
  // trigger() return.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      shown = w->windowTitle();
      w->hide();
    }
  });
  f.eca->trigger();
  EXPECT_EQ(shown, "Encabezado de Aniversario con 2 QSO(s)");
}
