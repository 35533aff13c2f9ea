/*
 * Drives the settings from config.ini into the windows and back to disk, with the real main window
 * and settings dialog. Tests write a file, call Timer2_Timer by hand to run the deferred start,
 * and then look at the boxes, MainState and the file. The forms are single shared instances, so a
 * value left in one is seen by whatever runs next until the forms are reset. Dialogs are modal:
 * whatever a test wants done inside one must be queued before the call that opens it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "dialogs/fake_serial_line.h"
#include "dialogs/log_book_chooser.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/ptt_line.h"
#include "main_window/config_io.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "common/file_faults.h"
#include "main_window_fixture.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/serial_line.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/log_pages.h"

namespace main_window {
namespace {

using mwtest::ProgramFileExists;

// Adds the settings dialog and the PTT port to the main window fixture.
class SettingsFlow : public mwtest::MainWindowTest {
 protected:
  void TearDown() override {
    // The deferred start can open the port, and it is not owned by the forms' test code, so it is
    // closed here before the base fixture takes its own things down.
    dialogs::ClosePttPort();
    mwtest::MainWindowTest::TearDown();
  }
  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    // With the timer stopped, the deferred start runs just when a test calls Timer2_Timer.
    // Otherwise it could fire a second time from the event loop of an open dialog.
    f.Timer2->stop();
    return f;
  }
  QString configPath() { return platform::ProgramFile(QStringLiteral("config.ini")); }
  // Runs `action` on the settings dialog once it is open.
  void whenDialogOpens(std::function<void(dialogs::Form2&)> action) {
    // The zero timer waits for an event loop, and the next one to run is the modal dialog's own.
    // The action has to close the dialog, or the call that opened it does not return. That
    // blocking call also keeps the test's locals alive for actions that capture them by reference.
    QTimer::singleShot(0, [action] { action(platform::SingleForm<dialogs::Form2>()); });
  }
};

TEST_F(SettingsFlow, FirstRunSavedCreatesLogInicial) {
  Form1& f = form();
  bool pendingWhileOpen = false;
  whenDialogOpens([&](dialogs::Form2& d) {
    // Copied while the dialog is open, because the flag is already cleared when Timer2_Timer
    // returns.
    pendingWhileOpen = MainState().FirstRunPending;
    EXPECT_FALSE(f.archivo->isEnabled());
    EXPECT_EQ(d.Puerto->count() > 0, true);
    // Typed in lower case on purpose: the file and the label must both show LU1ABC.
    d.Text1->setText(QStringLiteral("lu1abc"));
    d.Command1_Click();
  });
  f.Timer2_Timer();
  EXPECT_TRUE(pendingWhileOpen);
  EXPECT_FALSE(MainState().FirstRunPending);
  EXPECT_TRUE(f.archivo->isEnabled());
  EXPECT_EQ(endCalls, 0);
  ASSERT_TRUE(ProgramFileExists(QStringLiteral("config.ini")));
  const auto s = store::LoadConfigFile(configPath(), store::Settings{});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->estacion, QStringLiteral("LU1ABC"));
  EXPECT_EQ(s->logenUso, QStringLiteral("Log inicial"));
  EXPECT_EQ(MainState().CurrentLogName, QStringLiteral("Log inicial"));
  EXPECT_EQ(f.Frame1->title(), QStringLiteral("Log inicial"));
  EXPECT_EQ(f.Label2->text(), QStringLiteral("LU1ABC"));
  // The new log book is one header row in Tabla1, and that row is not a contact: the count here is
  // 1 while the label says 0 QSOs.
  store::Statement st = store::Db().prepare(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=?"));
  st.bind(1, QStringLiteral("Log inicial"));
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 1);
  // Page 1 of the log book in use is shown.
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log inicial, con 0 QSOs"));

  // A later save adds no second header row.
  ASSERT_TRUE(SaveConfig());
  // The statement has already been stepped, so it is reset before it is bound and run again.
  st.reset();
  st.bind(1, QStringLiteral("Log inicial"));
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 1);
}

// A folder that already holds a database (a log moved from another computer) but no config.ini.
TEST_F(SettingsFlow, FirstRunOnAnExistingDatabaseShowsPageOneOfTheLogInUse) {
  // The contacts go in before the form exists, under the name that a first run gives its log book,
  // so the first page has three rows to show.
  for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC"})
    mwtest::InsertQso({QStringLiteral("Log inicial"), QString::fromLatin1(call), QStringLiteral("01/02/2024"),
                       QStringLiteral("10:00")});
  Form1& f = form();
  whenDialogOpens([](dialogs::Form2& d) {
    d.Text1->setText(QStringLiteral("LU1ABC"));
    d.Command1_Click();
  });
  f.Timer2_Timer();
  EXPECT_EQ(f.Label6->text(), QStringLiteral("Log: Log inicial, con 3 QSOs"));
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 3);
  EXPECT_TRUE(f.archivo->isEnabled());
}

TEST_F(SettingsFlow, FirstRunCancelledEndsWithoutWriting) {
  Form1& f = form();
  whenDialogOpens([](dialogs::Form2& d) { d.Command2_Click(); });
  f.Timer2_Timer();
  // Cancelling the first run asks for the program's end exactly once and leaves archivo disabled,
  // since there are no settings to work with.
  EXPECT_EQ(endCalls, 1);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("config.ini")));
  EXPECT_FALSE(f.archivo->isEnabled());
}

// A close request while the first-run dialog is open must not save the dialog's empty values.
TEST_F(SettingsFlow, CloseDuringFirstRunWritesNoSettings) {
  Form1& f = form();
  whenDialogOpens([&](dialogs::Form2& d) {
    // The answer is queued before close() so that it is ready when the question comes up.
    dialogs.queueMsgAnswer(platform::vbYes);
    f.close();
    // Closing was asked of the main window, so the dialog is ended here to let Timer2_Timer
    // return.
    d.done(0);
  });
  f.Timer2_Timer();
  EXPECT_EQ(endCalls, 1);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("config.ini")));
  // The entry memory is still written on this way out; it is the settings file that is held back.
  EXPECT_TRUE(ProgramFileExists(QStringLiteral("memModo.cfg")));
}

// Every value read at the deferred start is written back unchanged.
TEST_F(SettingsFlow, ConfigRoundTripThroughTheWindows) {
  // The texts all differ from one another, so two fields swapped on the way through the windows
  // would change the file. The log name carries a comma, brackets and an apostrophe to try the
  // reading and quoting of values.
  store::Settings s;
  s.estacion = QStringLiteral("LU1ABC");
  s.operador = QStringLiteral("LW2DEF");
  s.diferUtc = QStringLiteral("-3");
  s.logenUso = QStringLiteral("Field Day (2024), O'Brien");
  s.gridLoca = QStringLiteral("GF05TJ");
  s.userLda = QStringLiteral("usuario");
  s.passLda = QStringLiteral("clave plana");
  s.noBorrar = 1;
  s.pantalla = 0;
  s.mySota = QStringLiteral("LU/CB-001");
  s.myPota = QStringLiteral("AR-0001");
  s.activac = 1;
  s.hamqUser = QStringLiteral("hq");
  s.hamqPass = QStringLiteral("Bk12!xyz");
  s.ldaqWeb = QStringLiteral("https://lda.example");
  s.ldaqUser = QStringLiteral("lda");
  s.ldaqPass = QStringLiteral("BBBBBBBBB");
  s.eqslUser = QStringLiteral("eq");
  s.eqslPass = QStringLiteral("pass");
  s.arcAudio = QStringLiteral("/home/op/cq.wav");
  s.puerto = QStringLiteral("NINGUNO");
  s.pinPtt = 1;
  s.tAntes = QStringLiteral("200");
  s.tDespues = QStringLiteral("300");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  // Raw bytes are kept, not parsed settings, so the order of the lines and the line ends must
  // survive as well.
  const auto before = platform::ReadFileBytes(configPath());
  Form1& f = form();
  f.Timer2_Timer();
  EXPECT_TRUE(f.Check3->isChecked());
  EXPECT_TRUE(f.Check4->isChecked());
  EXPECT_EQ(f.MYSOTA->text(), QStringLiteral("LU/CB-001"));
  EXPECT_EQ(f.Label8->text(), QStringLiteral("GF05TJ"));
  EXPECT_EQ(MainState().CurrentLogName, s.logenUso);
  // The dialog has not been shown in this test, yet its boxes must already hold the file's values
  // after the deferred start.
  EXPECT_EQ(platform::SingleForm<dialogs::Form2>().Text6->text(), QStringLiteral("Bk12!xyz"));
  ASSERT_TRUE(SaveConfig());
  EXPECT_EQ(platform::ReadFileBytes(configPath()), before);
}

// A disk that refuses the settings: the old file stays whole, the user is told which file and why,
// and the save is not taken as done. Once through the seam, once through a real refusal.
TEST_F(SettingsFlow, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  store::Settings s;
  s.estacion = QStringLiteral("LU1ABC");
  s.logenUso = QStringLiteral("Log A");
  s.hamqPass = QStringLiteral("secreta");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  const auto before = platform::ReadFileBytes(configPath());
  Form1& f = form();
  f.Timer2_Timer();
  // The station is changed first; with unchanged values a save that went through would leave the
  // same bytes and the comparison below would prove nothing.
  platform::SingleForm<dialogs::Form2>().Text1->setText(QStringLiteral("LU9ZZZ"));
  f.Label2->setText(QStringLiteral("LU9ZZZ"));
  // Clearing the messages first means the single one found belongs to this save. The message is
  // the path, a line break and then the system's reason in Spanish.
  const auto failedSave = [&](const char* reason) {
    dialogs.messages.clear();
    EXPECT_FALSE(SaveConfig());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8("No se pudo guardar la configuración en ") + configPath() +
                                            QStringLiteral("\r\n") + QString::fromUtf8(reason));
    EXPECT_EQ(platform::ReadFileBytes(configPath()), before);
  };
  {
    // The fault lasts as long as this object, so the block keeps it apart from the next case.
    testenv::FailingWrites full(QStringLiteral("config.ini"), platform::FileStep::Write, ENOSPC);
    failedSave("No queda espacio en el disco");
  }
  {
    // Here the system itself refuses: the settings text is longer than 64 bytes.
    testenv::FileSizeLimit limit(64);
    failedSave("El archivo es demasiado grande");
  }
}

// What a hand-made file does to the main window's own boxes.
TEST_F(SettingsFlow, PartialFilesAndTheMainWindowBoxes) {
  struct Case {
    QStringList lines;
    bool activacionBefore;
    bool activacionAfter;
    bool noBorrarAfter;
    QString grid;
  };
  // A stored 0 does not untick Check4: in the first row the box starts ticked and stays so, while
  // the 1 in the second row ticks it. The grid label always takes the file's value, and becomes
  // empty when the file has no GridLoca line.
  const Case cases[] = {
      {{QStringLiteral("Activac_=0"), QStringLiteral("GridLoca=FF78")}, true, true, false, QStringLiteral("FF78")},
      {{QStringLiteral("Activac_=1"), QStringLiteral("NoBorrar=1")}, false, true, true, QString()},
      {{QStringLiteral("NoBorrar=0")}, false, false, false, QString()},
  };
  for (const Case& c : cases) {
    // The forms are shared, so without both resets a box ticked by one row would still be ticked
    // in the following one.
    platform::ResetAllForms();
    ResetMainState();
    ASSERT_TRUE(platform::WriteTextLines(configPath(), c.lines));
    Form1& f = form();
    // A marker that no row expects, so the check on the label shows that it was really
    // overwritten.
    f.Label8->setText(QStringLiteral("XX00"));
    f.Check4->setChecked(c.activacionBefore);
    f.Timer2_Timer();
    EXPECT_EQ(f.Check4->isChecked(), c.activacionAfter) << c.lines.join(' ').toStdString();
    EXPECT_EQ(f.Check3->isChecked(), c.noBorrarAfter) << c.lines.join(' ').toStdString();
    EXPECT_EQ(f.Label8->text(), c.grid) << c.lines.join(' ').toStdString();
  }
}

TEST_F(SettingsFlow, DeferredStartOpensThePttPort) {
  // In place before the form is built, so that a port opened too early, during loading, would be
  // recorded too.
  testfakes::FakeSerialPorts ports;
  store::Settings s;
  s.estacion = QStringLiteral("LU1ABC");
  s.logenUso = QStringLiteral("Log A");
  s.puerto = QStringLiteral("COM3");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  Form1& f = form();
  EXPECT_TRUE(ports.log.events.isEmpty());  // nothing opens during the load step
  f.Timer2_Timer();
  EXPECT_TRUE(ports.log.events.contains(QStringLiteral("open COM3")));
  ASSERT_NE(dialogs::PttLine(), nullptr);
  EXPECT_TRUE(dialogs::PttLine()->isOpen());
  dialogs::ClosePttPort();  // before the fake's record goes
}

TEST_F(SettingsFlow, SettingsMenuReadsTheFileAgain) {
  store::Settings s;
  s.estacion = QStringLiteral("LU1ABC");
  s.logenUso = QStringLiteral("Log A");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  Form1& f = form();
  f.Timer2_Timer();
  // The file is changed behind the running program. The dialog must show LU9ZZZ, which proves that
  // conf_Click reads the disk and does not reuse the values from the start.
  s.estacion = QStringLiteral("LU9ZZZ");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  whenDialogOpens([](dialogs::Form2& d) {
    EXPECT_EQ(d.Text1->text(), QStringLiteral("LU9ZZZ"));
    d.Command1_Click();
  });
  f.conf_Click();
  EXPECT_EQ(f.Label2->text(), QStringLiteral("LU9ZZZ"));
}

// A config.ini that cannot be written (a folder stands in its place): "Guardar" says so and stays,
// and Esc, the close box and "Cancelar" each leave the dialog.
TEST_F(SettingsFlow, AnUnwritableConfigFileDoesNotTrapTheUserInTheSettings) {
  store::Settings s;
  s.estacion = QStringLiteral("LU1ABC");
  s.logenUso = QStringLiteral("Log A");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  Form1& f = form();
  f.Timer2_Timer();
  // A folder at the file's path makes the write fail while the program folder around it stays
  // usable. The file goes first because mkdir fails on a name already taken.
  const auto block = [&] {
    ASSERT_TRUE(QFile::remove(configPath()));
    ASSERT_TRUE(QDir().mkdir(configPath()));
  };
  struct Case { const char* way; std::function<void(dialogs::Form2&)> leave; };
  const Case cases[] = {
      {"Esc", [](dialogs::Form2& d) { QTest::keyClick(d.Text1, Qt::Key_Escape); }},
      {"close box", [](dialogs::Form2& d) { d.close(); }},
      {"Cancelar", [](dialogs::Form2& d) { d.Command2->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // The previous pass left its folder at this path, and it must go before the settings can be
    // saved there again.
    if (QFileInfo(configPath()).isDir()) ASSERT_TRUE(QDir().rmdir(configPath()));
    ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
    dialogs.messages.clear();
    bool stayed = false;
    whenDialogOpens([&](dialogs::Form2& d) {
      // Blocked from inside the dialog, because conf_Click needs a readable file when it opens.
      block();
      d.Command1->click();
      // Noted before leaving, since a failed "Guardar" that closed the dialog would look the same
      // afterwards.
      stayed = d.isVisible();
      c.leave(d);
      // Still open: a test that fails must not hang in the modal dialog.
      if (d.isVisible()) d.done(0);
    });
    f.conf_Click();
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(platform::SingleForm<dialogs::Form2>().isVisible());
    // At least one, as a way out may add messages of its own; the first is the one from "Guardar".
    ASSERT_GE(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8("No se pudo guardar la configuración en ") +
                                                    configPath()))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(QFileInfo(configPath()).isDir());
  }
  // The last pass leaves its folder standing and no later pass clears it.
  QDir().rmdir(configPath());
}

}  // namespace
}  // namespace main_window

namespace main_window {
namespace {

// Log books named beyond the code page: "Nuevo Log" creates them, config.ini keeps the one in use
// across a restart, and "Abrir Log" opens them again after another was chosen.
TEST_F(SettingsFlow, LogBooksNamedBeyondTheCodePageOpenAgainAfterARestart) {
  // Greek, Polish, Cyrillic and Japanese letters, plus a symbol above U+FFFF that takes two
  // QChars. The last name fits Windows-1252, so the ordinary case is covered as well.
  const QStringList names = {QString::fromUtf8("Log Ω"), QString::fromUtf8("Łódź 2024"), QString::fromUtf8("Журнал"),
                             QString::fromUtf8("日志 \U0001F4E1"), QString::fromUtf8("Ñandú €")};
  store::Settings s;
  s.estacion = QStringLiteral("LU1ABC");
  s.logenUso = QStringLiteral("Base 1");
  ASSERT_TRUE(store::SaveConfigFile(configPath(), s));
  mwtest::InsertQso({QStringLiteral("Base 1"), QStringLiteral("LU2AA"), QStringLiteral("01/02/2024"), QStringLiteral("10:00")});
  // Imitates a restart within one process: forms, main state and remembered QSO counts all go, so
  // what is shown afterwards comes from config.ini and the database. Form1 is built anew, so
  // callers must take the returned pointer and drop the old one.
  auto start = [this] {
    platform::ResetAllForms();
    ResetMainState();
    store::ForgetQsoCounts();
    Form1& f = form();
    f.Timer2_Timer();
    return &f;
  };
  Form1* f = start();
  for (const QString& name : names) {
    // nuevo_Click asks for the name, so the answer has to be waiting.
    dialogs.queueInput(name);
    f->nuevo_Click();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join("|").toStdString();
    EXPECT_EQ(MainState().CurrentLogName, name);
    // Added after the book was made, so the count of 1 below can only be right if it is read again
    // after the restart.
    mwtest::InsertQso({name, QStringLiteral("LU3BB"), QStringLiteral("02/02/2024"), QStringLiteral("11:00")});
    // Restarted: the book in use is the new one, with its QSO.
    f = start();
    EXPECT_EQ(MainState().CurrentLogName, name);
    EXPECT_EQ(f->Label6->text(), QStringLiteral("Log: ") + name + QStringLiteral(", con 1 QSOs"));
    const auto read = store::LoadConfigFile(configPath(), store::Settings{});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->logenUso, name);
  }
  // "Abrir Log": each book, beyond the code page or not, is chosen again and kept across a restart.
  for (const QString& name : QStringList{QStringLiteral("Base 1")} + names) {
    QTimer::singleShot(0, [name] {
      auto& chooser = platform::SingleForm<dialogs::Form3>();
      // List entries go on with " (" after the name. Including it in the search keeps a name from
      // matching a longer one that begins the same way.
      const auto items = chooser.List1->findItems(name + QStringLiteral(" ("), Qt::MatchStartsWith);
      ASSERT_EQ(items.size(), 1);
      chooser.List1->setCurrentItem(items[0]);
      QTest::keyClick(chooser.List1, Qt::Key_Return);
    });
    f->alog_Click();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join("|").toStdString();
    EXPECT_EQ(MainState().CurrentLogName, name);
    f = start();
    EXPECT_EQ(MainState().CurrentLogName, name);
    // Each book holds one contact: "Base 1" got its own before the first start, the others in the
    // loop above.
    EXPECT_EQ(f->Label6->text(), QStringLiteral("Log: ") + name + QStringLiteral(", con 1 QSOs"));
  }
}

}  // namespace
}  // namespace main_window
