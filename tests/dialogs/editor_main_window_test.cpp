// The editor and the log-book commands together with the real main window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "common/test_env.h"
#include "dialogs/log_book_chooser.h"
#include "dialogs/qso_editor_window.h"
#include "dialogs/main_window_link.h"
#include "dialogs/qso_editor.h"
#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "main_window/state.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/database.h"

using namespace dialogs;

namespace {
// The name has parentheses of its own, like the count the chooser adds: "Field Day (2024) (3
// QSOs)" must still lead back to the whole name.
const QString kBook = QStringLiteral("Field Day (2024)");

class EditorWithMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAllForms();
    store::CloseDb();
    main_window::ResetMainState();
    store::ForgetQsoCounts();
    ResetMainLink();
    ResetEditorState();
    main_window::Form1& f = platform::SingleForm<main_window::Form1>();
    // Keeps its timeout from running in the middle of a test that enters the event loop.
    f.Timer2->stop();
    main_window::MainState().CurrentLogName = kBook;
    // ids follows the order of insertion while the list shows the newest first, so ids[0] is the
    // bottom row, LU1AAA.
    for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC"}) ids.push_back(insert(kBook, call));
    // A row of another book, which must not turn up in the list or the count of kBook.
    insert("Otro", "LU9ZZZ");
    main_window::LoadLogPage(kBook, 1);
  }
  void TearDown() override {
    platform::ResetAllForms();
    main_window::ResetMainState();
    store::ForgetQsoCounts();
    ResetMainLink();
    ResetEditorState();
    store::CloseDb();
  }
  static int64_t insert(const QString& book, const QString& call) {
    auto st = store::Db().prepare(
        "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, [Nombre Log], Frecuencia) "
        "VALUES ('SSB', '40m', 'LU5EEE', ?, '05/07/2024', ?, '59', '59', ?, '7.100')");
    // Shared by all tests of the process, so each row gets a later time than the one before:
    // 12:00:00, 12:01:00 and so on. One run of this file makes 38 calls; past 60 the minutes would
    // no longer be valid.
    static int minute = 0;
    st.bind(1, call).bind(2, QString("12:%1:00").arg(minute++, 2, 10, QChar('0'))).bind(3, book);
    st.run();
    return store::Db().lastInsertId();
  }
  main_window::Form1& mainWindow() { return platform::SingleForm<main_window::Form1>(); }
  QStringList listedCalls() {
    QStringList out;
    QTreeWidget* l = mainWindow().ListView2;
    for (int i = 0; i < l->topLevelItemCount(); ++i) out << l->topLevelItem(i)->text(2);
    return out;
  }
  // The key includes its equals sign, as in "LogenUso=", and the first line that starts with it
  // wins. An unreadable file and an absent key both give "<missing>", which differs from a key
  // with an empty value.
  QString configValue(const QString& key) {
    for (const QString& line : platform::ReadTextLines(platform::ProgramFile("config.ini")).value_or(QStringList()))
      if (line.startsWith(key)) return line.mid(key.size());
    return "<missing>";
  }

  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  std::vector<int64_t> ids;
};
}  // namespace

TEST_F(EditorWithMainWindowTest, LastQsoKeyEditsAndTheMainListShowsTheChange) {
  // The middle row, not the newest, so the test fails if the editor simply opens the latest QSO.
  main_window::MainState().LastStoredId = ids[1];
  // Queued before EditLastQso because the zero timer fires only once an event loop runs, by which
  // time the editor is open and can be filled in and saved.
  QTimer::singleShot(0, [] {
    Form5& f = platform::SingleForm<Form5>();
    EXPECT_EQ(f.Text2->text(), "LU2BBB");
    f.Text2->setText("LU2XYZ");
    f.Command1->click();
  });
  EditLastQso();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(listedCalls(), (QStringList{"LU3CCC", "LU2XYZ", "LU1AAA"}));
  EXPECT_FALSE(mainWindow().ListView2->isHidden());
}

// A QSO saved by the editor with its time untouched keeps the seconds the box does not show; in the
// list it stays among the typed QSOs of its minute, in the order they were stored.
TEST_F(EditorWithMainWindowTest, AnEditedQsoKeepsItsPlaceAmongItsMinute) {
  // Three rows with the same date and time, so only the order of storing separates them. Their
  // date is a day after the fixture's rows, which puts them on top of the list.
  std::vector<int64_t> minute;
  for (const char* call : {"LU4DDD", "LU7GGG", "LU6FFF"}) {
    auto st = store::Db().prepare(
        "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, [Nombre Log], Frecuencia) "
        "VALUES ('SSB', '40m', 'LU5EEE', ?, '06/07/2024', '12:45:00', '59', '59', ?, '7.100')");
    st.bind(1, call).bind(2, kBook).run();
    minute.push_back(store::Db().lastInsertId());
  }
  // The rows went in by direct SQL after SetUp had loaded the page, so remembered counts are
  // dropped before loading again.
  store::ForgetQsoCounts();
  main_window::LoadLogPage(kBook, 1);
  const QStringList before = {"LU6FFF", "LU7GGG", "LU4DDD", "LU3CCC", "LU2BBB", "LU1AAA"};
  ASSERT_EQ(listedCalls(), before);
  // The middle one of the three: a move up or down would both show in the list.
  ASSERT_TRUE(PrepareQsoEditor(minute[1], "Form1", EditorOpener::MainList));
  Form5& editor = platform::SingleForm<Form5>();
  EXPECT_EQ(editor.Text5->text(), "12:45");
  editor.Text6->setText("57");
  editor.Command1->click();
  // Turns an unexpected message into a failure that quotes its text.
  for (const auto& m : dialogs.messages) ADD_FAILURE() << m.text.toStdString();
  auto hora = store::Db().prepare("SELECT Hora, RSE FROM Tabla1 WHERE id=?");
  hora.bind(1, minute[1]);
  ASSERT_TRUE(hora.step());
  EXPECT_EQ(hora.text(0), "12:45:00");
  EXPECT_EQ(listedCalls(), before);
}

TEST_F(EditorWithMainWindowTest, DeleteUpdatesTheCountAndTheList) {
  ASSERT_TRUE(PrepareQsoEditor(ids[0], "Form1", EditorOpener::MainList));
  // The answer must be queued before the click, since the delete handler asks for confirmation
  // while it runs.
  dialogs.queueMsgAnswer(platform::vbYes);
  platform::SingleForm<Form5>().Command2_Click();
  EXPECT_EQ(store::QsoCount(kBook), 2);
  EXPECT_EQ(listedCalls(), (QStringList{"LU3CCC", "LU2BBB"}));
  EXPECT_EQ(mainWindow().Label6->text(), "Log: Field Day (2024), con 2 QSOs");
}

TEST_F(EditorWithMainWindowTest, LogBooksAreCreatedChosenAndDeletedByTheirStoredNames) {
  // The apostrophe is dropped from the stored name, while the comma, spaces and parentheses stay.
  dialogs.queueInput("O'Higgins, Chile (norte)");
  NewLogBook();
  EXPECT_EQ(main_window::MainState().CurrentLogName, "OHiggins, Chile (norte)");
  EXPECT_EQ(configValue("LogenUso="), "OHiggins, Chile (norte)");
  EXPECT_TRUE(listedCalls().isEmpty());

  QTimer::singleShot(0, [] {
    Form3& chooser = platform::SingleForm<Form3>();
    // The entry is found by its text with the count, yet the checks below expect the name alone in
    // the state and in config.ini.
    const auto items = chooser.List1->findItems(kBook + " (3 QSOs)", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    chooser.List1->setCurrentItem(items[0]);
    chooser.List1_DblClick();
  });
  ShowLogBookChooser();
  EXPECT_EQ(main_window::MainState().CurrentLogName, kBook);
  EXPECT_EQ(configValue("LogenUso="), kBook);
  EXPECT_EQ(listedCalls().size(), 3);

  dialogs.queueMsgAnswer(platform::vbYes);
  DeleteLogBookInUse();
  EXPECT_EQ(dialogs.messages.back().text,
            "Esta seguro de borrar Log: Field Day (2024), con 3 QSOs\r\n\r\nlos QSOs no podrán recuperarse!");
  // The book created above takes over although it is empty, and not "Otro", which holds a QSO.
  EXPECT_EQ(main_window::MainState().CurrentLogName, "OHiggins, Chile (norte)");
  EXPECT_EQ(configValue("LogenUso="), "OHiggins, Chile (norte)");
  EXPECT_EQ(store::QsoCount(kBook), 0);
}

namespace {

// Deleting the only QSO of the last page leaves the list on the page before, not on an empty one.
TEST_F(EditorWithMainWindowTest, DeletingTheLastPagesOnlyQsoShowsThePageBefore) {
  // With the 3 rows from SetUp and 20 to a page, page 2 starts at row 21 and holds one QSO.
  for (int i = 0; i < 18; ++i) insert(kBook, QString("LU%1XX").arg(i));  // 21 QSOs: two pages
  store::ForgetQsoCounts();
  main_window::Form1& f = mainWindow();
  main_window::LoadLogPage(kBook, 1);
  f.ultima_Click();
  ASSERT_EQ(main_window::MainState().LogPageFirstRow, 21);
  ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
  // Column 1 holds the row's database id as text; column 2, read by listedCalls, holds the call.
  const int64_t last = f.ListView2->topLevelItem(0)->text(1).toLongLong();
  ASSERT_TRUE(PrepareQsoEditor(last, "Form1", EditorOpener::MainList));
  dialogs.queueMsgAnswer(platform::vbYes);
  platform::SingleForm<Form5>().Command2_Click();
  EXPECT_EQ(store::QsoCount(kBook), 20);
  EXPECT_EQ(f.ListView2->topLevelItemCount(), 20);
  // Page number, first row and the page box must all go back together, or the next page command
  // would start from the wrong place.
  EXPECT_EQ(main_window::MainState().LogPageNumber, 1);
  EXPECT_EQ(main_window::MainState().LogPageFirstRow, 1);
  EXPECT_EQ(f.txt_pagina->text(), "1");
}

}  // namespace
