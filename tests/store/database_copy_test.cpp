#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

#include "platform/system_error.h"

#include "common/small_disk.h"
#include "common/test_env.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/clock.h"
#include "store/database.h"
#include "store/database_copy.h"
#include "store/schema.h"

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

// The files of the program folder.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// A disk too full for the day's new copy: the user is told, the earlier copy of the day stays
// whole, and nothing is left beside it.
TEST_F(DatabaseCopyTest, AFullDiskKeepsTheDaysEarlierCopy) {
  testenv::SmallDisk disk(1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  platform::SetProgramFolder(disk.path());
  {
    Transaction t(Db());
    for (int i = 0; i < 1500; ++i)
      Db().exec(QStringLiteral("INSERT INTO Tabla1(Modo,Estacion,Obs,[Nombre Log]) VALUES('CW','LU%1','%2','A')")
                    .arg(i)
                    .arg(QString(100, QLatin1Char('x'))));
    t.commit();
  }
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  const QString copy = DatedCopyPath(QDate(2025, 3, 7));
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray earlier = f.readAll();
  f.close();
  AddLogHeaderRow("B");
  ASSERT_GT(disk.fill("relleno"), 0);
  const QStringList files = FilesIn(disk.path());
  dialogs_.messages.clear();

  EXPECT_FALSE(MakeDatedDatabaseCopy());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, copy + "\r\nNo se pudo crear la copia: No queda espacio en el disco");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), earlier);
  EXPECT_EQ(FilesIn(disk.path()), files);
  CloseDb();
  platform::SetProgramFolder(folder_.path());
}

// Another program holding the database: while it only prepares a change the copy takes what is
// committed; while it writes (the file locked for everyone) the user is asked, and on "Cancelar"
// told, with the earlier copy kept. Once it has let go, the next copy holds its change.
TEST_F(DatabaseCopyTest, AnotherProgramHoldingTheFileIsWaitedForOrTold) {
  AddLogHeaderRow("A");
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  const QString copy = DatedCopyPath(QDate(2025, 3, 7));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(DatabasePath()).constData(), &other), SQLITE_OK);
  int asked = 0;
  SetBusyQuestion([&](const QString&) {
    ++asked;
    return false;
  });

  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO Tabla1([Nombre Log]) VALUES('B')", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_TRUE(MakeDatedDatabaseCopy());
  EXPECT_EQ(booksIn(copy), QStringList{"A"});
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK; BEGIN EXCLUSIVE; INSERT INTO Tabla1([Nombre Log]) VALUES('C')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const QStringList files = FilesIn(folder_.path());
  dialogs_.messages.clear();
  EXPECT_FALSE(MakeDatedDatabaseCopy());
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, copy + "\r\nNo se pudo crear la copia: " + BusyText(DatabasePath()));
  EXPECT_EQ(FilesIn(folder_.path()), files);

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  SetBusyQuestion(nullptr);
  EXPECT_TRUE(MakeDatedDatabaseCopy());
  EXPECT_EQ(booksIn(copy), (QStringList{"A", "C"}));
}

// A folder of the copy's name is left alone, and the user told.
TEST_F(DatabaseCopyTest, AFolderOfTheCopysNameIsLeftAlone) {
  AddLogHeaderRow("A");
  const QString copy = DatedCopyPath(QDate(2025, 3, 7));
  ASSERT_TRUE(QDir().mkdir(copy));
  ASSERT_TRUE(QFile::copy(DatabasePath(), copy + "/dentro.mdb"));
  EXPECT_FALSE(MakeDatedDatabaseCopy());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, copy + "\r\nNo se pudo crear la copia: Es una carpeta");
  EXPECT_EQ(FilesIn(copy), QStringList{"dentro.mdb"});
  EXPECT_EQ(FilesIn(folder_.path()), (QStringList{"base0.mdb", "base0_07_03_25.mdb"}));
}

// The copy is the whole file: what another program added (a column with its values, an index, a
// trigger, a view, a table of its own and its counter, the file's version number) is in it too.
TEST_F(DatabaseCopyTest, TheCopyHoldsWhatAnotherProgramAdded) {
  AddLogHeaderRow("A");
  Db().exec("ALTER TABLE Tabla1 ADD COLUMN [Externo] TEXT;"
            "UPDATE Tabla1 SET [Externo]='suyo';"
            "CREATE INDEX ix_externo ON Tabla1([Externo]);"
            "CREATE TABLE Suya(id INTEGER PRIMARY KEY AUTOINCREMENT, v BLOB);"
            "INSERT INTO Suya(v) VALUES (x'00ff10');"
            "CREATE TRIGGER tr_suyo AFTER INSERT ON Tabla1 BEGIN INSERT INTO Suya(v) VALUES (new.id); END;"
            "CREATE VIEW vista AS SELECT [Externo] FROM Tabla1;"
            "PRAGMA user_version=7;");
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  const auto contents = [](Database& db) {
    QStringList out;
    for (const char* sql : {"SELECT type||' '||name||' '||ifnull(sql,'') FROM sqlite_master ORDER BY name",
                            "SELECT [Externo] FROM Tabla1", "SELECT id||' '||hex(v) FROM Suya",
                            "SELECT name||' '||seq FROM sqlite_sequence ORDER BY name", "PRAGMA user_version"}) {
      Statement st = db.prepare(QString::fromLatin1(sql));
      while (st.step()) out << st.text(0);
    }
    return out;
  };
  Database copy(DatedCopyPath(QDate(2025, 3, 7)));
  EXPECT_EQ(contents(copy), contents(Db()));
}

// Two copies of the same day made at the same time (two windows of the program): each writes its
// own file, so neither replaces the day's copy with the other's unfinished one, and both end well.
TEST_F(DatabaseCopyTest, TwoCopiesAtTheSameTimeKeepToTheirOwnFiles) {
  AddLogHeaderRow("A");
  const QString copy = DatedCopyPath(QDate(2025, 3, 7));
  int nested = 0;
  // The second copy runs while the first is about to put its file in place.
  platform::SetFileFaultForTests([&](platform::FileStep step, const QString& target) {
    if (step == platform::FileStep::Sync && target == copy && nested++ == 0) EXPECT_TRUE(MakeDatedDatabaseCopy());
    return 0;
  });
  const bool first = MakeDatedDatabaseCopy();
  platform::SetFileFaultForTests(nullptr);
  EXPECT_TRUE(first);
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(dialogs_.messageTexts(), (QStringList{copy + " creada!", copy + " creada!"}));
  EXPECT_EQ(booksIn(copy), QStringList{"A"});
  EXPECT_EQ(FilesIn(folder_.path()), (QStringList{"base0.mdb", "base0_07_03_25.mdb"}));
}

}  // namespace

// The day's copy kept elsewhere through links (a link to a folder link, then a relative link that
// climbs out of the folder it really lies in): the links stay links and the file they lead to is
// replaced; a file of the same name where the text of the links would point keeps its bytes. A
// circle of links is refused in Spanish with nothing written.
TEST_F(DatabaseCopyTest, TheCopyReplacesTheFileItsLinksLeadTo) {
  AddLogHeaderRow("A");
  const QString dest = DatedCopyPath(QDate(2025, 3, 7));
  const QString root = folder_.path();
  ASSERT_TRUE(QDir(root).mkpath("copias/dias/hoy"));
  ASSERT_EQ(::symlink("copias/dias/hoy", QFile::encodeName(root + "/enlace").constData()), 0);
  ASSERT_EQ(::symlink("../copia.mdb", QFile::encodeName(root + "/copias/dias/hoy/base.mdb").constData()), 0);
  ASSERT_EQ(::symlink("enlace/base.mdb", QFile::encodeName(dest).constData()), 0);
  {
    QFile decoy(root + "/copia.mdb");  // where "enlace/../copia.mdb" read as text would lead
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("otro archivo");
  }
  ASSERT_TRUE(MakeDatedDatabaseCopy());
  EXPECT_TRUE(QFileInfo(dest).isSymLink());
  EXPECT_TRUE(QFileInfo(root + "/copias/dias/hoy/base.mdb").isSymLink());
  EXPECT_EQ(booksIn(root + "/copias/dias/copia.mdb"), QStringList{"A"});
  QFile decoy(root + "/copia.mdb");
  ASSERT_TRUE(decoy.open(QIODevice::ReadOnly));
  EXPECT_EQ(decoy.readAll(), QByteArray("otro archivo"));

  QFile::remove(dest);
  ASSERT_EQ(::symlink(QFile::encodeName(dest).constData(), QFile::encodeName(dest).constData()), 0);
  dialogs_.messages.clear();
  const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  EXPECT_FALSE(MakeDatedDatabaseCopy());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            dest + "\r\nNo se pudo crear la copia: " + platform::SystemErrorText(ELOOP));
  EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
}

// The day's name leading to the open database by any path is refused as a file in use, in
// Spanish, with the database untouched and still written to; so too while it is not open.
TEST_F(DatabaseCopyTest, TheCopyNeverReplacesTheDatabaseItself) {
  const QString dest = DatedCopyPath(QDate(2025, 3, 7));
  const QString root = folder_.path();
  const QString db = DatabasePath();
  ASSERT_TRUE(QDir(root).mkpath("sub"));
  ASSERT_EQ(::symlink(QFile::encodeName(root).constData(), QFile::encodeName(root + "/carpeta").constData()), 0);
  ASSERT_EQ(::symlink(".", QFile::encodeName(root + "/aqui").constData()), 0);
  struct Way {
    const char* name;
    std::function<int()> make;  // 0 when the name was made
  };
  const auto link = [&](const QString& to) { return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(dest).constData()); };
  const Way ways[] = {
      {"relative link", [&] { return link("base0.mdb"); }},
      {"absolute link", [&] { return link(db); }},
      {"hard link", [&] { return ::link(QFile::encodeName(db).constData(), QFile::encodeName(dest).constData()); }},
      {"link through ..", [&] { return link("sub/../base0.mdb"); }},
      {"link through a linked folder", [&] { return link("carpeta/base0.mdb"); }},
      {"link through a folder linked to itself", [&] { return link("aqui/aqui/base0.mdb"); }},
      {"link to a link", [&] {
         ::symlink("../base0.mdb", QFile::encodeName(root + "/sub/otro").constData());
         return link("sub/otro");
       }},
  };
  AddLogHeaderRow("A");
  for (const Way& w : ways) {
    for (const bool open : {true, false}) {
      SCOPED_TRACE(std::string(w.name) + (open ? " (open)" : " (closed)"));
      QFile::remove(dest);
      QFile::remove(root + "/sub/otro");
      ASSERT_EQ(w.make(), 0);
      if (open) Db(); else CloseDb();
      struct stat before;
      ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &before), 0);
      dialogs_.messages.clear();
      EXPECT_FALSE(MakeDatedDatabaseCopy());
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text, dest + "\r\nNo se pudo crear la copia: " + platform::SystemErrorText(ETXTBSY));
      struct stat after;
      ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      // The log goes on taking QSOs in the same file.
      EXPECT_NO_THROW(AddLogHeaderRow("B"));
      EXPECT_EQ(booksIn(db).first(), "A");
      EXPECT_FALSE(QFileInfo::exists(db + ".tmp"));
    }
  }
  // A temporary left in the folder would show here.
  QStringList left = QDir(root).entryList(QDir::Files | QDir::NoDotAndDotDot);
  EXPECT_EQ(left.filter(".tmp").size(), 0) << left.join(' ').toStdString();
}
