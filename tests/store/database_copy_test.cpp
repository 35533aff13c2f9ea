#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>

#include "platform/system_error.h"

#include "common/test_env.h"
#include "platform/clock.h"
#include "store/database.h"
#include "store/database_copy.h"
#include "store/schema.h"

using namespace store;

namespace {

class DatabaseCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { setLocalTime(QDate(2025, 3, 7), QTime(10, 0)); }
  void TearDown() override {
    CloseDb();
    platform::SetClockOverride(std::nullopt);
  }
  static void setLocalTime(const QDate& d, const QTime& t) {
    // Local time three hours behind UTC, as in Argentina.
    platform::SetClockOverride(QDateTime(d, t, Qt::UTC).addSecs(3 * 3600), -3 * 3600);
  }
  // Log books stored in a copy, in id order.
  static QStringList booksIn(const QString& path) {
    Database db(path);
    Statement st = db.prepare("SELECT [Nombre Log] FROM Tabla1 ORDER BY id");
    QStringList out;
    while (st.step()) out << st.text(0);
    return out;
  }

  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

TEST_F(DatabaseCopyTest, CopyIsNamedAfterTheLocalDayAndAnnounced) {
  AddLogHeaderRow("A");
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  const QString path = folder_.path() + "/base0_07_03_25.mdb";
  EXPECT_EQ(DatedCopyPath(QDate(2025, 3, 7)), path);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, path + " creada!");
  EXPECT_EQ(dialogs_.messages[0].style, platform::vbInformation);
  EXPECT_EQ(booksIn(path), QStringList{"A"});
  EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

TEST_F(DatabaseCopyTest, SameDayReplacesAndAfterMidnightStartsANewFile) {
  AddLogHeaderRow("A");
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  const QString first = folder_.path() + "/base0_07_03_25.mdb";
  QFile::setPermissions(first, QFileDevice::ReadOwner);  // a read-only earlier copy is replaced too
  AddLogHeaderRow("B");
  setLocalTime(QDate(2025, 3, 7), QTime(23, 59));
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  EXPECT_EQ(booksIn(first), (QStringList{"A", "B"}));

  AddLogHeaderRow("C");
  setLocalTime(QDate(2025, 3, 8), QTime(0, 1));  // 03:01 UTC, just after local midnight
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  EXPECT_EQ(booksIn(first), (QStringList{"A", "B"}));
  EXPECT_EQ(booksIn(folder_.path() + "/base0_08_03_25.mdb"), (QStringList{"A", "B", "C"}));
}

TEST_F(DatabaseCopyTest, CopyHoldsOnlyCommittedRows) {
  AddLogHeaderRow("A");
  Transaction t(Db());
  AddLogHeaderRow("pending");
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  EXPECT_EQ(booksIn(DatedCopyPath(QDate(2025, 3, 7))), QStringList{"A"});
}

TEST_F(DatabaseCopyTest, AFailedCopyKeepsTheDaysEarlierCopy) {
  AddLogHeaderRow("A");
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  CloseDb();
  QFile f(DatabasePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QByteArray(4096, 'x'));
  f.close();
  dialogs_.messages.clear();

  EXPECT_FALSE(MakeDatedDatabaseCopy());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_FALSE(dialogs_.messages[0].text.contains("creada!"));
  EXPECT_FALSE(dialogs_.messages[0].text.isEmpty());
  EXPECT_EQ(booksIn(DatedCopyPath(QDate(2025, 3, 7))), QStringList{"A"});

  QFile::remove(DatabasePath());  // a missing database is not created by the copy
  EXPECT_FALSE(MakeDatedDatabaseCopy());
  EXPECT_FALSE(QFile::exists(DatabasePath()));
}

// A folder that refuses new files (made immutable, as a read-only disk refuses them): the
// message gives the system's real reason, not a missing file.
TEST_F(DatabaseCopyTest, AFolderThatRefusesTheCopyGivesTheRealReason) {
  AddLogHeaderRow("A");
  CloseDb();
  const QByteArray folder = QFile::encodeName(folder_.path());
  if (std::system(("chattr +i '" + folder + "' 2>/dev/null").constData()) != 0)
    GTEST_SKIP() << "chattr is not available here";
  const bool copied = MakeDatedDatabaseCopy();
  std::system(("chattr -i '" + folder + "'").constData());
  EXPECT_FALSE(copied);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            DatedCopyPath(QDate(2025, 3, 7)) + "\r\nNo se pudo crear la copia: " + platform::SystemErrorText(EPERM));
  EXPECT_FALSE(QFile::exists(DatedCopyPath(QDate(2025, 3, 7))));
}

}  // namespace
