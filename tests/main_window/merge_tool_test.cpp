// The hidden merge tool: datos6.txt joined with the loaded master list into master_hoy.txt.
#include <gtest/gtest.h>

#include <QDir>

#include "contest/master_merge.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "main_window_fixture.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"

namespace main_window {
namespace {

using mwtest::ProgramFileExists;
using mwtest::ReadProgramFile;
using mwtest::WriteProgramFile;

class MergeToolTest : public mwtest::MainWindowTest {
 protected:
  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    f.Timer2->stop();
    return f;
  }
  static QStringList entries(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  QStringList labels() {
    Form1& f = form();
    return {f.Label14->text(), f.Label15->text(), f.Label16->text(), f.Label17->text()};
  }
};

TEST_F(MergeToolTest, JoinsNewCallsWithTheLoadedListCaseSensitively) {
  Form1& f = form();
  EXPECT_FALSE(f.Frame6->isVisibleTo(&f));
  EXPECT_EQ(labels(), (QStringList{"NUEVO", "ACTUAL", "AGREGA", "QUEDA"}));
  // A call the list holds, the lower-case form of one it lacks, and a blank line.
  WriteProgramFile(QStringLiteral("datos6.txt"), {"LU1AA", "lu9zz", ""});
  MainState().MasterCalls = {"LU1AA"};
  f.Command17_Click();
  EXPECT_EQ(entries(f.List1), (QStringList{"LU1AA", "lu9zz"}));
  EXPECT_EQ(entries(f.List2), QStringList{"LU1AA"});
  EXPECT_EQ(entries(f.List3), QStringList{"lu9zz"});
  EXPECT_EQ(labels(), (QStringList{"NUEVO 2", "ACTUAL 1", "AGREGA 1", "QUEDA 2"}));
  EXPECT_EQ(ReadProgramFile(QStringLiteral("master_hoy.txt")), (QStringList{"LU1AA", "lu9zz"}));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MergeToolTest, ListsStaySortedStopAtTheFirstEmptyEntryAndKeepEarlierRuns) {
  Form1& f = form();
  WriteProgramFile(QStringLiteral("datos6.txt"), {"W1AW", "ea1x", "K1ABC", "AA1A"});
  MainState().MasterCalls = {"ZZ9Z", "AA1A", "", "LU1AA"};
  f.Command17_Click();
  EXPECT_EQ(entries(f.List1), (QStringList{"AA1A", "ea1x", "K1ABC", "W1AW"}));
  EXPECT_EQ(entries(f.List2), (QStringList{"AA1A", "ZZ9Z"}));
  EXPECT_EQ(entries(f.List3), (QStringList{"ea1x", "K1ABC", "W1AW"}));
  EXPECT_EQ(ReadProgramFile(QStringLiteral("master_hoy.txt")), (QStringList{"AA1A", "ea1x", "K1ABC", "W1AW", "ZZ9Z"}));

  // A second run adds to what the first left: 5 + 4 + 9.
  f.Command17_Click();
  EXPECT_EQ(labels(), (QStringList{"NUEVO 8", "ACTUAL 4", "AGREGA 9", "QUEDA 18"}));
  EXPECT_EQ(ReadProgramFile(QStringLiteral("master_hoy.txt")).size(), 18);
}

TEST_F(MergeToolTest, MissingInputOrUnwritableOutputIsSaid) {
  Form1& f = form();
  MainState().MasterCalls = {"LU1AA"};
  f.Command17_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0],
            QString::fromUtf8("No se encontró el archivo datos6.txt con los indicativos nuevos en:\r\n") +
                platform::ProgramFile(QStringLiteral("datos6.txt")));
  EXPECT_EQ(f.List2->count(), 0);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("master_hoy.txt")));

  dialogs.messages.clear();
  WriteProgramFile(QStringLiteral("datos6.txt"), {"LU2BB"});
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("master_hoy.txt")));  // nothing can be written there
  f.Command17_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(QStringLiteral("No se pudo escribir ") +
                                                   platform::ProgramFile(QStringLiteral("master_hoy.txt"))));
}

TEST(MasterMerge, OrderIsAlphabeticalWithoutRegardToCaseThenByCase) {
  QStringList l;
  for (const char* c : {"b", "A", "a", "B", "10", "1", "Ab"}) contest::InsertSorted(l, QString::fromLatin1(c));
  EXPECT_EQ(l, (QStringList{"1", "10", "A", "a", "Ab", "B", "b"}));
}

}  // namespace
}  // namespace main_window
