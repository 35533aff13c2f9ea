#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <iostream>

#include "common/damaged_database.h"
#include "common/enter_sweep.h"
#include "common/file_faults.h"
#include "common/small_disk.h"
#include "platform/form_registry.h"
#include "search_export/backup.h"
#include "search_export/adif_backup_window.h"
#include "search_export/window_fixture.h"
#include "store/schema.h"

using namespace search_export;
using setest::MakeQso;

namespace {

const QDateTime kNow(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

// A device that takes `room` bytes and then refuses to write, like a full disk.
class FullDevice : public QBuffer {
 public:
  explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    if (size() + len > room_) {
      setErrorString("No queda espacio en el dispositivo");
      return -1;
    }
    return QBuffer::writeData(data, len);
  }

 private:
  qint64 room_;
};

class BackupTest : public ::testing::Test, public setest::WindowFixture {
 protected:
  void AddBooks() {
    add({{"Nombre Log", "Log inicial"}});
    add({{"Nombre Log", "Vacío"}});
    add(MakeQso("Q2BBB", "15/03/2024", "21:30:15", {{"LdA", "2"}}));
    add(MakeQso("Q3CCC", "16/03/2024", "10:00", {{"Nombre Log", "Log de O'Neil"}, {"MyCall", ""}}));
    add(MakeQso("Q4DDD", "17/03/2024", "11:00", {{"Nombre Log", "Log de O'Neil"}, {"Modo", ""}}));
  }
  QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

const QByteArray kHeader =
    "<PROGRAMID:17>Rev Ureve Dorudiz\r\n<PROGRAMVERSION:6>2.1.28\r\n<ADIF_VER:4>3.04\r\n"
    "<CREATED_TIMESTAMP:15>20250102 030405\r\n<EOH>\r\n";
const QByteArray kLines =
    "<STATION_CALLSIGN:5>Q1AAA<CALL:5>Q2BBB<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240315"
    "<TIME_ON:4>2130<RST_SENT:2>59<RST_RCVD:2>57<QSL_RCVD:1>Y<LOG_NAME:11>Log inicial<EOR>\r\n"
    "<STATION_CALLSIGN:0><CALL:5>Q3CCC<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240316"
    "<TIME_ON:4>1000<RST_SENT:2>59<RST_RCVD:2>57<LOG_NAME:13>Log de O'Neil<EOR>\r\n"
    "<STATION_CALLSIGN:5>Q1AAA<CALL:5>Q4DDD<MODE:0><BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240317"
    "<TIME_ON:4>1100<RST_SENT:2>59<RST_RCVD:2>57<LOG_NAME:13>Log de O'Neil<EOR>\r\n";

}  // namespace

TEST_F(BackupTest, CountsEveryLogBookInOneQuery) {
  AddBooks();
  const auto books = CountLogBooks(db());
  ASSERT_EQ(books.size(), 3u);
  EXPECT_EQ(books[0].name, QString("Log de O'Neil"));
  EXPECT_EQ(books[0].count, 2);  // the row without an own callsign and the one without a mode
  EXPECT_EQ(books[1].name, QString("Log inicial"));
  EXPECT_EQ(books[1].count, 1);
  EXPECT_EQ(books[2].name, QString::fromUtf8("Vacío"));
  EXPECT_EQ(books[2].count, 0);
}

// Every QSO is written, the one without an own callsign and the one without a mode too (an ADIF
// import or the editor store such QSOs); header rows give no line.
// A log whose columns still compare bytes (the start-up check could not bring it up to date) lists
// its books as the same log brought up to date does: names that differ only in letter case are
// one book, in the order that ignores case.
TEST_F(BackupTest, BooksOfALogWhoseColumnsCompareBytesAreListedAsUpToDate) {
  const char* const names[] = {"Log B", "log a", "LOG A", "Zeta", "alfa", "log b", "Log a", "Ñandú", "_x", "Beta"};
  for (int i = 0; i < 40; ++i)
    add(MakeQso(QStringLiteral("Q%1AA").arg(i), "15/03/2024", "21:30", {{"Nombre Log", names[(i * 7) % 10]}}));
  const auto listed = [&] {
    QStringList out;
    for (const LogBookCount& b : CountLogBooks(db())) out << b.name.toLower() + QStringLiteral(": ") + QString::number(b.count);
    return out;
  };
  const QStringList upToDate = listed();
  ASSERT_EQ(upToDate.size(), 7);
  QStringList cols;
  for (const QString& c : store::Tabla1Columns())
    cols << (c == QLatin1String("id") ? QStringLiteral("[id] INTEGER PRIMARY KEY AUTOINCREMENT")
                                      : QLatin1Char('[') + c + QStringLiteral("] TEXT"));
  db().exec(QStringLiteral("BEGIN; ALTER TABLE Tabla1 RENAME TO Tabla1_nuevo; CREATE TABLE Tabla1 (%1);"
                           "INSERT INTO Tabla1 SELECT * FROM Tabla1_nuevo; DROP TABLE Tabla1_nuevo; COMMIT;")
                .arg(cols.join(QStringLiteral(", "))));
  EXPECT_EQ(listed(), upToDate);
}

TEST_F(BackupTest, WritesEveryQsoOfEveryLogBook) {
  AddBooks();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  std::vector<int64_t> progress;
  const BackupOutcome r = WriteBackup(db(), buffer, "2.1.28", kNow, [&](int64_t n) { progress.push_back(n); });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.written, 3);
  EXPECT_EQ(buffer.data(), kHeader + kLines + "<EOF>\r\n");
  EXPECT_EQ(progress.back(), 3);

  // Inside a transaction of the caller it reads all the same.
  store::Transaction t(db());
  QBuffer again;
  again.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WriteBackup(db(), again, "2.1.28", kNow).ok);
  EXPECT_EQ(again.data(), buffer.data());
}

// Every mix of present, empty and missing (NULL, as old files hold) mode, own callsign and station:
// the count of the book is the number of lines, and a row with any of the three is written.
TEST_F(BackupTest, WhatTheCountCountsIsWhatTheFileHolds) {
  add({{"Nombre Log", "Barrido"}});
  const char* values[] = {"X", "", nullptr};
  QStringList expected;
  int marker = 0;
  for (const char* modo : values)
    for (const char* myCall : values)
      for (const char* station : values) {
        store::Statement st = db().prepare(
            "INSERT INTO Tabla1([Modo],[MyCall],[Estacion],[Obs],[Nombre Log]) VALUES (?,?,?,?,'Barrido')");
        int i = 1;
        for (const char* v : {modo, myCall, station}) {
          if (v) st.bind(i, QString::fromLatin1(v));
          ++i;
        }
        const QString obs = QStringLiteral("fila%1").arg(++marker, 2, 10, QLatin1Char('0'));
        st.bind(4, obs);
        st.run();
        const auto has = [](const char* v) { return v && *v; };
        if (has(modo) || has(myCall) || has(station)) expected << obs;
      }
  const auto books = CountLogBooks(db());
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].count, expected.size());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const BackupOutcome r = WriteBackup(db(), buffer, "2.1.28", kNow);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.written, books[0].count);
  QStringList written;
  for (const QByteArray& line : buffer.data().split('\n')) {
    const int at = line.indexOf("<COMMENT:");
    if (at >= 0) written << QString::fromLatin1(line.mid(line.indexOf('>', at) + 1, 6));
  }
  EXPECT_EQ(written, expected);
}

TEST_F(BackupTest, WriteFailuresAreReportedAndLeaveNoFile) {
  AddBooks();
  FullDevice full(kHeader.size() + 10);
  BackupOutcome r = WriteBackup(db(), full, "2.1.28", kNow);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, QString("No queda espacio en el dispositivo"));

  r = WriteBackupFile(db(), folder.file("no/hay/carpeta.adi"), "2.1.28", kNow);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());

  // A failing read keeps an existing file as it was.
  const QString path = folder.file("viejo.adi");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("viejo");
  }
  db().exec("ALTER TABLE Tabla1 RENAME TO TablaX");
  r = WriteBackupFile(db(), path, "2.1.28", kNow);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(ReadFile(path), QByteArray("viejo"));
  db().exec("ALTER TABLE TablaX RENAME TO Tabla1");
}

// The "QSOs" header orders the books by their count as a number ("9" before "10"), both ways.
TEST_F(BackupTest, TheCountColumnSortsByNumber) {
  Form15& f = platform::SingleForm<Form15>();
  f.Fill({{"A", 9}, {"B", 10}, {"C", 100}, {"D", 2}});
  const auto counts = [&] {
    QStringList out;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) out << f.ListView1->topLevelItem(i)->text(1);
    return out;
  };
  f.ListView1_ColumnClick(2);
  const QStringList first = counts();
  f.ListView1_ColumnClick(2);
  const QStringList second = counts();
  const QStringList up = {"2", "9", "10", "100"}, down = {"100", "10", "9", "2"};
  EXPECT_TRUE((first == up && second == down) || (first == down && second == up))
      << first.join(' ').toStdString() << " / " << second.join(' ').toStdString();
}

TEST_F(BackupTest, WindowListsTheBooksAndWritesTheFile) {
  AddBooks();
  OpenBackupWindow();
  Form15& f = platform::SingleForm<Form15>();
  EXPECT_EQ(f.windowTitle(), QString("Back Up ..."));
  ASSERT_EQ(f.ListView1->topLevelItemCount(), 3);
  EXPECT_EQ(f.ListView1->topLevelItem(0)->text(0), QString("Log de O'Neil"));
  EXPECT_EQ(f.ListView1->topLevelItem(0)->text(1), QString("2"));
  EXPECT_EQ(f.ListView1->headerItem()->text(1), QString("QSOs"));
  EXPECT_EQ(f.Total(), 3);
  EXPECT_TRUE(f.Command1->isEnabled());

  // Cancel: nothing happens.
  f.Command1_Click();
  EXPECT_TRUE(f.Command1->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());

  // A file that cannot be created is reported and the button stays usable.
  dialogs.queueFile(folder.file("no/hay/carpeta.adi"));
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(folder.file("no/hay/carpeta.adi") + "\r\nNo se pudo guardar el archivo: "));
  EXPECT_TRUE(f.Command1->isEnabled());

  // A disk that fills up, through the seam and for real: the earlier backup stays whole.
  const QString old = folder.file("viejo.adi");
  {
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("viejo");
  }
  const auto failedBackup = [&](const char* reason) {
    dialogs.messages.clear();
    dialogs.queueFile(old);
    dialogs.queueMsgAnswer(platform::vbYes);  // overwrite
    f.Command1_Click();
    EXPECT_EQ(dialogs.messages.back().text, old + "\r\nNo se pudo guardar el archivo: " + QString::fromUtf8(reason));
    EXPECT_EQ(ReadFile(old), QByteArray("viejo"));
    EXPECT_TRUE(f.Command1->isEnabled());
  };
  {
    testenv::FailingWrites full(QStringLiteral("viejo.adi"), platform::FileStep::Write, ENOSPC);
    failedBackup("No queda espacio en el disco");
  }
  {
    testenv::FileSizeLimit limit(kHeader.size() + 20);
    failedBackup("El archivo es demasiado grande");
  }

  dialogs.messages.clear();
  const QString path = folder.file("backup.adi");
  dialogs.queueFile(path);
  dialogs.queueMsgAnswer(platform::vbOK);  // the QSO the import would not take back
  dialogs.queueMsgAnswer(platform::vbYes);
  logListVisible = false;
  // The main list is whole under the "Guardado!" question, the window that hid it gone.
  bool listUnderSaved = false;
  dialogs.onMessage = [&](const platform::MsgBoxCall& c) {
    if (c.text.contains("Guardado!")) listUnderSaved = logListVisible;
  };
  f.Command1_Click();
  EXPECT_TRUE(listUnderSaved);
  EXPECT_EQ(ReadFile(path), kHeader + kLines + "<EOF>\r\n");
  // Q4DDD has no mode: it is in the file, and the window says the import would not take it back.
  EXPECT_EQ(dialogs.messageTexts(),
            (QStringList{path + QString::fromUtf8("\r\nSe guardaron 3 QSOs. Este QSO está en el archivo, pero la "
                                                  "importación no lo tomaría:\r\n\r\n   Q4DDD 17/03/2024 11:00: no se "
                                                  "podría importar, falta MODE"),
                         path + "\r\nGuardado!\r\n\r\nDesea verlo?"}));
  ASSERT_EQ(dialogs.shellCalls.size(), 1u);
  EXPECT_FALSE(f.Command1->isEnabled());  // until the next filling
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(logListVisible);
  EXPECT_EQ(f.ProgressBar1->value(), 3);

  OpenBackupWindow();
  EXPECT_TRUE(f.Command1->isEnabled());
}

// Writes the system itself refuses, chosen in the window as a user would: the user is told why,
// the earlier file stays whole, no temporary is left, and nothing says "Guardado!". The database
// itself, chosen by mistake as the target, is never replaced: the log would be lost with it.
TEST_F(BackupTest, RealFailingWritesAreToldAndKeepTheEarlierFile) {
  addAll(1500, [](int i) { return MakeQso(QStringLiteral("LU%1AA").arg(i), "01/02/2024", "10:00"); });
  testenv::SmallDisk disk(64);
  ASSERT_TRUE(QDir(folder.path()).mkdir("carpeta.adi"));
  struct Case {
    const char* name;
    QString path;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"the log database", store::DatabasePath(), "El archivo está en uso"},
      {"a folder of that name", folder.file("carpeta.adi"), "Es una carpeta"},
  };
  if (disk.mounted()) cases.push_back({"a full disk", disk.file("respaldo.adi"), "No queda espacio en el disco"});
  else std::cerr << "No small disk could be mounted here (no right to mount): the full disk is left out.\n";
  OpenBackupWindow();
  Form15& f = platform::SingleForm<Form15>();
  for (const Case& c : cases) {
    const QFileInfo before(c.path);
    if (!before.exists()) {
      QFile old(c.path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly)) << c.name;
      old.write("viejo");
    }
    const QByteArray oldBytes = ReadFile(c.path);
    const QStringList oldEntries = QDir(QFileInfo(c.path).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    dialogs.messages.clear();
    dialogs.queueFile(c.path);
    dialogs.queueMsgAnswer(platform::vbYes);  // overwrite
    f.Command1_Click();
    ASSERT_EQ(dialogs.messages.size(), 2u) << c.name;
    EXPECT_EQ(dialogs.messages[1].text, c.path + "\r\nNo se pudo guardar el archivo: " + QString::fromUtf8(c.reason))
        << c.name;
    EXPECT_EQ(ReadFile(c.path), oldBytes) << c.name;
    EXPECT_EQ(QDir(QFileInfo(c.path).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), oldEntries)
        << c.name;
    EXPECT_TRUE(f.Command1->isEnabled()) << c.name;
    EXPECT_TRUE(f.isVisible()) << c.name;
  }
  // The log is whole and still in use.
  add(MakeQso("LU9ZZ", "01/02/2024", "10:00"));
  store::CloseDb();
  store::Statement st = db().prepare("SELECT COUNT(*) FROM Tabla1");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 1501);
}

// The target turned into a folder while the file is being written: the write fails at the end,
// the folder stays, nothing is left beside it.
TEST_F(BackupTest, ATargetThatBecomesAFolderMidWayIsToldAndLeftAlone) {
  AddBooks();
  const QString path = folder.file("respaldo.adi");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("viejo");
  }
  bool swapped = false;
  const BackupOutcome r = WriteBackupFile(db(), path, "2.1.28", kNow, [&](int64_t) {
    if (swapped) return;
    swapped = QFile::remove(path) && QDir().mkdir(path);
  });
  ASSERT_TRUE(swapped);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, QString("Es una carpeta"));
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"base0.mdb"});
}

// Another program holding the file: while it prepares a change the backup holds what is
// committed; while it writes (the file locked for everyone) the user is asked, and on "Cancelar"
// told, with the earlier backup kept and no "Guardado!".
TEST_F(BackupTest, AnotherProgramHoldingTheFileIsWaitedForOrTold) {
  AddBooks();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(store::DatabasePath()).constData(), &other), SQLITE_OK);
  int asked = 0;
  store::SetBusyQuestion([&](const QString&) {
    ++asked;
    return false;
  });
  OpenBackupWindow();
  Form15& f = platform::SingleForm<Form15>();
  const QString path = folder.file("respaldo.adi");

  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM Tabla1", nullptr, nullptr, nullptr), SQLITE_OK);
  dialogs.queueFile(path);
  f.Command1_Click();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(ReadFile(path), kHeader + kLines + "<EOF>\r\n");
  ASSERT_EQ(dialogs.messages.size(), 2u);  // Q4DDD, which has no mode, named first
  EXPECT_EQ(dialogs.messages[1].text, path + "\r\nGuardado!\r\n\r\nDesea verlo?");

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  OpenBackupWindow();
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM Tabla1", nullptr, nullptr, nullptr), SQLITE_OK);
  dialogs.messages.clear();
  dialogs.queueFile(path);
  dialogs.queueMsgAnswer(platform::vbYes);  // overwrite
  f.Command1_Click();
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  // The log is what could not be read.
  EXPECT_EQ(dialogs.messages[1].text, path + QString::fromUtf8("\r\nNo se guardó el archivo: no se pudo leer el log.\r\n") +
                                          store::BusyText(store::DatabasePath()));
  EXPECT_EQ(ReadFile(path), kHeader + kLines + "<EOF>\r\n");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"base0.mdb", "base0.mdb-journal", "respaldo.adi"}));
  EXPECT_TRUE(f.Command1->isEnabled());

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store::SetBusyQuestion(nullptr);
}

// The warning comes once per opening of the window, however often the desktop passes the keyboard
// around: to the warning and back, to the save dialog and back, to another window and back.
TEST_F(BackupTest, SizeWarningOncePerOpeningAboveTenThousand) {
  const QString warning = QString::fromUtf8(
      "El ADIF tiene mas de 10.000 QSOs!\r\nNo podrá ser importado a Tolvaran Dorudiz, si para\r\nalgún otro "
      "logger. Haga BackUp de la base.");
  QWidget mainWindow;
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
  Form15& f = platform::SingleForm<Form15>();
  // Turns of the event loop in which a warning that came back would have shown.
  const auto settle = [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  };
  addAll(10000, [](int i) { return MakeQso(QStringLiteral("LU%1AA").arg(i), "01/02/2024", "10:00"); });
  OpenBackupWindow();
  settle();
  EXPECT_TRUE(dialogs.messages.empty()) << "10000 QSOs are no more than 10000";
  f.close();

  add(MakeQso("LU1ZZ", "01/02/2024", "10:00", {{"Nombre Log", "Otro"}}));
  for (int opening = 1; opening <= 2; ++opening) {
    dialogs.messages.clear();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    OpenBackupWindow();
    settle();
    ASSERT_EQ(dialogs.messageTexts(), QStringList{warning}) << "opening " << opening;
    EXPECT_EQ(dialogs.messages[0].style, platform::vbExclamation);

    // The save dialog, cancelled, and another window in between: no new warning.
    f.Command1->click();
    settle();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    f.activateWindow();
    settle();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs.size(), size_t(opening));
    EXPECT_TRUE(f.Command1->isEnabled());

    // The close box closes.
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isVisible());
  }
}

// Enter on the focused "Hacer ADIF" makes the backup as a click does; Esc closes the window from
// the button and from the list alike.
TEST_F(BackupTest, EnterOnHacerAdifWritesTheFileAndEscCloses) {
  AddBooks();
  OpenBackupWindow();
  Form15& f = platform::SingleForm<Form15>();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  const QString path = folder.file("enter.adi");
  dialogs.queueFile(path);
  f.Command1->setFocus();
  QTest::keyClick(f.Command1, Qt::Key_Return);
  EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(ReadFile(path), kHeader + kLines + "<EOF>\r\n");

  for (QWidget* from : std::initializer_list<QWidget*>{f.Command1, f.ListView1}) {
    OpenBackupWindow();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible()) << from->objectName().toStdString();
  }

  // Enter presses the button it is on, once, and nothing else.
  OpenBackupWindow();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  const testenv::EnterSweep sweep = testenv::SweepEnterKeys(&f);
  EXPECT_EQ(sweep.pressed, QStringList{QString::fromUtf8("Command1 \"Hacer ADIF\"")});
  EXPECT_TRUE(sweep.notPressed.isEmpty()) << sweep.notPressed.join(", ").toStdString();
}

// A log whose pages are damaged on the disk: the backup says the log could not be read, in
// Spanish and naming the database, not that the file could not be saved; the earlier backup
// stays whole.
TEST_F(BackupTest, ADamagedLogIsToldAsTheLogNotTheFile) {
  addAll(3000, [](int i) {
    return MakeQso(QStringLiteral("LU%1AA").arg(i), "01/02/2024", "10:00", {{"Obs", QString(60, 'x')}});
  });
  OpenBackupWindow();  // counted while the file was whole
  Form15& f = platform::SingleForm<Form15>();
  const QString dbPath = store::DatabasePath();
  store::CloseDb();
  ASSERT_GT(testenv::DamageDatabasePages(dbPath), 10);
  const QString old = folder.file("viejo.adi");
  {
    QFile o(old);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("viejo");
  }
  dialogs.messages.clear();
  dialogs.queueFile(old);
  dialogs.queueMsgAnswer(platform::vbYes);  // overwrite
  f.Command1_Click();
  ASSERT_FALSE(dialogs.messages.empty());
  const QString told = dialogs.messages.back().text;
  EXPECT_TRUE(told.startsWith(old + QString::fromUtf8("\r\nNo se guardó el archivo: no se pudo leer el log.\r\n"))) << told.toStdString();
  EXPECT_TRUE(told.contains(dbPath)) << told.toStdString();
  EXPECT_TRUE(testenv::IsSpanishDbText(told)) << told.toStdString();
  EXPECT_EQ(ReadFile(old), QByteArray("viejo"));
}
