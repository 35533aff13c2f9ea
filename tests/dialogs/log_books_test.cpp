/*
 * Checks how log books are listed, chosen, created and deleted, against rows stored in Tabla1 and
 * dialogs that are recorded instead of shown. A test stores QSOs under book names, calls the
 * dialog code, then compares the table with what main recorded: the book in use, the pages loaded
 * and the configuration saves. Answers to message boxes and input boxes are queued before the call
 * that asks for them. The book in use is main.logName, so a test that depends on the starting book
 * sets it first.
 */
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "dialogs/log_book_chooser.h"
#include "dialogs/log_books.h"
#include "editor_fixture.h"
#include "store/config_file.h"
#include "store/schema.h"

using namespace dialogs;
using editortest::EditorTest;

namespace {
class LogBooksTest : public EditorTest {
 protected:
  // Adds n QSOs to a log book.
  void AddQsos(const QString& book, int n) {
    // The rows differ in nothing but their id, so a test can tell books apart by name and count
    // alone.
    for (int i = 0; i < n; ++i) {
      QsoRow r = Sample();
      r.nombreLog = book;
      Insert(r);
    }
  }
  Form3& Chooser() { return platform::SingleForm<Form3>(); }
};

const QString kFieldDay = QStringLiteral("Field Day (2024)");
const QString kOHiggins = QStringLiteral("O'Higgins, Chile");
}  // namespace

TEST_F(LogBooksTest, ListsEveryBookWithItsQsoCountHeaderRowsExcluded) {
  AddQsos("Base 1", 3);
  AddQsos(kFieldDay, 2);
  AddQsos(kOHiggins, 1);
  store::AddLogHeaderRow(kFieldDay);
  store::AddLogHeaderRow("Vacio");
  // This row has a mode but no book, so it must be counted under an empty name, giving the line "
  // (1 QSOs)" that sorts first.
  store::Db().exec("INSERT INTO Tabla1 (Modo) VALUES ('SSB')");  // a QSO without a log-book name
  const auto books = ListLogBooks();
  QStringList lines, names;
  for (const auto& b : books) {
    lines << LogBookPickerLine(b);
    names << b.name;
  }
  EXPECT_EQ(lines, (QStringList{" (1 QSOs)", "Base 1 (3 QSOs)", "Field Day (2024) (2 QSOs)",
                                "O'Higgins, Chile (1 QSOs)", "Vacio (0 QSOs)"}));
  EXPECT_EQ(LogBookNames(), names);
  // The comparison ignores case but takes the whole name: "Field Day" is a prefix of a stored book
  // and still free.
  EXPECT_TRUE(LogBookNameTaken("field day (2024)"));
  EXPECT_FALSE(LogBookNameTaken("Field Day"));
  EXPECT_EQ(LogBookCaption("Base 1", 3), "Log: Base 1, con 3 QSOs");
}

// "Field Day" and "Field Day (2024)" are both stored, so cutting the line at its first " (" would
// turn the second into the first. Starting from "Field Day" makes such a mix-up show as an
// unchanged name.
TEST_F(LogBooksTest, ChoosingTakesTheStoredNameNotTheLineText) {
  AddQsos("Field Day", 1);
  AddQsos(kFieldDay, 2);
  AddQsos(kOHiggins, 1);
  AddQsos(QString::fromUtf8("Log Ω"), 1);  // beyond the code page: config.ini keeps it in UTF-8
  main.logName = "Field Day";
  // The double-click, then Enter on the selected line: both choose it.
  for (const QString& wanted : {kFieldDay, kOHiggins, QString::fromUtf8("Log Ω")}) {
    Chooser().fill(ListLogBooks());
    Chooser().show();
    // The added " (" keeps the search to one line: "Field Day (2024) (" does not match "Field Day
    // (1 QSOs)".
    const auto items = Chooser().List1->findItems(wanted + " (", Qt::MatchStartsWith);
    ASSERT_EQ(items.size(), 1);
    Chooser().List1->setCurrentItem(items[0]);
    if (wanted == kFieldDay)
      Chooser().List1_DblClick();
    else
      QTest::keyClick(Chooser().List1, Qt::Key_Return);
    EXPECT_EQ(main.logName, wanted);
    EXPECT_FALSE(Chooser().isVisible());
  }
  EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join("|").toStdString();
  // Three choices give three loads from row 1 and three saves, so neither the double-click nor
  // Enter acts twice.
  EXPECT_EQ(main.pagesLoaded, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(main.configSaves, 3);
  // A double click or Enter on an empty list does nothing.
  Chooser().fill({});
  Chooser().List1_DblClick();
  QTest::keyClick(Chooser().List1, Qt::Key_Return);
  EXPECT_EQ(main.configSaves, 3);
}

TEST_F(LogBooksTest, NewBookIsCreatedEmptyAndChosen) {
  AddQsos("Base 1", 1);
  main.logName = "Base 1";
  struct Case {
    QStringList answers;
    QString created;  // empty: nothing created
    QStringList messages;
  };
  // The cases share one database, so books made by earlier ones stay. Apostrophes are dropped
  // before the checks: "'''" becomes empty and ends the dialog without a message, and "O'Higgins,
  // Chile" is stored as "OHiggins, Chile". After a refusal the box is shown again, and an empty
  // answer then gives up.
  const Case cases[] = {
      {{""}, "", {}},
      {{"'''"}, "", {}},
      {{"base 1", ""}, "", {"El log base 1 ya existe!"}},
      {{"BASE 1", "O'Higgins, Chile"}, "OHiggins, Chile", {"El log BASE 1 ya existe!"}},
      {{kFieldDay}, kFieldDay, {}},
      // Names beyond the code page: config.ini keeps them in UTF-8.
      {{QString::fromUtf8("Łódź 2024")}, QString::fromUtf8("Łódź 2024"), {}},
      {{QString::fromUtf8("Log Ω")}, QString::fromUtf8("Log Ω"), {}},
      // A name that config.ini cannot hold is refused, and another one asked for.
      {{"Lodz\n2024", "Lodz 2024"}, "Lodz 2024",
       {QString::fromUtf8("El nombre Lodz\n2024 tiene caracteres que no se pueden guardar en config.ini.")}},
      // So is a name longer than a line of config.ini keeps: the next start would use another book.
      {{QString(store::kMaxConfigValueLength + 1, 'L'), QString(store::kMaxConfigValueLength, 'L')},
       QString(store::kMaxConfigValueLength, 'L'),
       {QString::fromUtf8("El nombre del log es demasiado largo: config.ini guarda hasta 4096 caracteres.")}},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    dialogs.inputs.clear();
    main.configSaves = 0;
    main.pagesLoaded.clear();
    for (const QString& a : c.answers) dialogs.queueInput(a);
    const QString before = main.logName;
    NewLogBook();
    // As many boxes as answers: a refused name asks again, an accepted or empty one does not.
    EXPECT_EQ(dialogs.inputs.size(), size_t(c.answers.size())) << c.answers.join("|").toStdString();
    EXPECT_EQ(dialogs.inputs[0].prompt, "Ingrese el nombre del nuevo Log");
    EXPECT_EQ(dialogs.inputs[0].defaultText, "");
    // A refused name comes back in the box to be corrected.
    for (size_t i = 1; i < dialogs.inputs.size(); ++i)
      EXPECT_EQ(dialogs.inputs[i].defaultText, QString(c.answers[qsizetype(i) - 1]).remove('\''));
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    if (c.created.isEmpty()) {
      EXPECT_EQ(main.logName, before);
      EXPECT_EQ(main.configSaves, 0);
      continue;
    }
    EXPECT_EQ(main.logName, c.created);
    EXPECT_EQ(main.configSaves, 1);
    EXPECT_EQ(main.pagesLoaded, std::vector<int>{1});
    EXPECT_TRUE(LogBookNameTaken(c.created));
    EXPECT_EQ(CountLogBookQsos(c.created), 0);
  }
  // The order follows character codes, not the alphabet of a language: "Łódź" comes after
  // "OHiggins", and the run of capital L comes before "Lodz".
  EXPECT_EQ(LogBookNames(), (QStringList{"Base 1", kFieldDay, QString(store::kMaxConfigValueLength, 'L'), "Lodz 2024",
                                         QString::fromUtf8("Log Ω"), "OHiggins, Chile", QString::fromUtf8("Łódź 2024")}));
}

TEST_F(LogBooksTest, DeleteAsksAndSwitchesToTheFirstRemainingBook) {
  AddQsos(kOHiggins, 2);
  AddQsos(kFieldDay, 1);
  AddQsos("Zeta", 1);
  main.logName = kOHiggins;

  // Answering No must leave the rows, the book in use and the saved configuration alone.
  dialogs.queueMsgAnswer(platform::vbNo);
  DeleteLogBookInUse();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "Esta seguro de borrar Log: O'Higgins, Chile, con 2 QSOs\r\n\r\nlos QSOs no podrán recuperarse!");
  EXPECT_EQ(dialogs.messages[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  EXPECT_EQ(CountLogBookQsos(kOHiggins), 2);
  EXPECT_EQ(main.configSaves, 0);

  dialogs.queueMsgAnswer(platform::vbYes);
  DeleteLogBookInUse();
  EXPECT_EQ(LogBookNames(), (QStringList{kFieldDay, "Zeta"}));
  EXPECT_EQ(main.logName, kFieldDay);
  EXPECT_EQ(main.pagesLoaded, std::vector<int>{1});
  EXPECT_EQ(main.configSaves, 1);
  // The change is reported as a difference for the deleted book, here minus its 2 QSOs.
  EXPECT_EQ(main.countChanges, (std::vector<std::pair<QString, int64_t>>{{kOHiggins, -2}}));

  // The first pass deletes "Field Day (2024)" and moves to "Zeta", the second deletes "Zeta".
  for (int i = 0; i < 2; ++i) {
    dialogs.queueMsgAnswer(platform::vbYes);
    DeleteLogBookInUse();
  }
  EXPECT_TRUE(LogBookNames().isEmpty());
  // With no book left the name falls back to "Base 1", though the table holds no row for it.
  EXPECT_EQ(main.logName, "Base 1");
}

TEST_F(LogBooksTest, ChooserWindowListsTheBooks) {
  AddQsos("Base 1", 2);
  // ShowLogBookChooser returns after the window closes, so the checks are queued beforehand and
  // run inside its event loop. The double-click at the end closes the window and lets the call
  // return.
  QTimer::singleShot(0, [this] {
    EXPECT_TRUE(Chooser().isVisible());
    EXPECT_EQ(Chooser().windowTitle(), "Abrir Log ...");
    ASSERT_EQ(Chooser().List1->count(), 1);
    EXPECT_EQ(Chooser().List1->item(0)->text(), "Base 1 (2 QSOs)");
    Chooser().List1_DblClick();
  });
  ShowLogBookChooser();
  EXPECT_EQ(main.logName, "Base 1");
}
