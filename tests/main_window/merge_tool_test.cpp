// The hidden merge tool: datos6.txt joined with the loaded master list into master_hoy.txt.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <random>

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
  // Reads the entries from top to bottom, so comparing the result checks the order as well as the
  // content.
  static QStringList entries(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // The order is new calls, loaded list, calls to add, and result; the first three match List1,
  // List2 and List3.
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
  // The master list is set directly in the shared state, so no master file has to be loaded first.
  MainState().MasterCalls = {"LU1AA"};
  f.Command17_Click();
  EXPECT_EQ(entries(f.List1), (QStringList{"LU1AA", "lu9zz"}));
  EXPECT_EQ(entries(f.List2), QStringList{"LU1AA"});
  EXPECT_EQ(entries(f.List3), QStringList{"lu9zz"});
  // QUEDA is ACTUAL plus AGREGA, 1 + 1 = 2: LU1AA is in both inputs but appears once in the
  // result.
  EXPECT_EQ(labels(), (QStringList{"NUEVO 2", "ACTUAL 1", "AGREGA 1", "QUEDA 2"}));
  EXPECT_EQ(ReadProgramFile(QStringLiteral("master_hoy.txt")), (QStringList{"LU1AA", "lu9zz"}));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MergeToolTest, ListsStaySortedStopAtTheFirstEmptyEntryAndKeepEarlierRuns) {
  Form1& f = form();
  WriteProgramFile(QStringLiteral("datos6.txt"), {"W1AW", "ea1x", "K1ABC", "AA1A"});
  // LU1AA stands after the empty entry, so it must turn up in neither List2 nor the written file.
  MainState().MasterCalls = {"ZZ9Z", "AA1A", "", "LU1AA"};
  f.Command17_Click();
  EXPECT_EQ(entries(f.List1), (QStringList{"AA1A", "ea1x", "K1ABC", "W1AW"}));
  EXPECT_EQ(entries(f.List2), (QStringList{"AA1A", "ZZ9Z"}));
  EXPECT_EQ(entries(f.List3), (QStringList{"ea1x", "K1ABC", "W1AW"}));
  EXPECT_EQ(ReadProgramFile(QStringLiteral("master_hoy.txt")), (QStringList{"AA1A", "ea1x", "K1ABC", "W1AW", "ZZ9Z"}));

  // A second run adds to what the first left: 5 + 4 + 9.
  f.Command17_Click();
  // NUEVO is 4 + 4 and ACTUAL 2 + 2. AGREGA keeps its 3 and gains the 6 of the 8 NUEVO entries
  // that ACTUAL lacks, giving 9. QUEDA is its earlier 5 plus 4 plus 9.
  EXPECT_EQ(labels(), (QStringList{"NUEVO 8", "ACTUAL 4", "AGREGA 9", "QUEDA 18"}));
  // The file is written afresh from the whole result: appending to the first run's 5 lines would
  // give 23.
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
  // The missing input stops the run before the loaded list is copied into List2, and no output
  // file is made.
  EXPECT_EQ(f.List2->count(), 0);
  EXPECT_FALSE(ProgramFileExists(QStringLiteral("master_hoy.txt")));

  dialogs.messages.clear();
  WriteProgramFile(QStringLiteral("datos6.txt"), {"LU2BB"});
  // A directory with the output's name makes opening it for writing fail whatever permissions the
  // test runs with.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("master_hoy.txt")));  // nothing can be written there
  f.Command17_Click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(QStringLiteral("No se pudo escribir ") +
                                                   platform::ProgramFile(QStringLiteral("master_hoy.txt"))));
}

// The tool as the list boxes would run it, one entry at a time: the rule the merge must keep.
contest::MasterMergeLists OneByOne(contest::MasterMergeLists l, const QStringList& newLines, const QStringList& master) {
  for (const QString& line : newLines)
    if (!line.isEmpty()) contest::InsertSorted(l.nuevo, line);
  for (const QString& call : master) {
    // An empty entry ends the master list, whereas a blank line among the new calls is merely
    // skipped.
    if (call.isEmpty()) break;
    contest::InsertSorted(l.actual, call);
  }
  // The lists are not cleared between runs, so a call still missing from actual is added to agrega
  // again on each run.
  for (const QString& call : std::as_const(l.nuevo))
    if (!l.actual.contains(call)) contest::InsertSorted(l.agrega, call);
  for (const QString& call : std::as_const(l.actual)) contest::InsertSorted(l.queda, call);
  for (const QString& call : std::as_const(l.agrega)) contest::InsertSorted(l.queda, call);
  return l;
}

// Generated lists full of repeats, case variants, blanks and an empty entry, over several runs that
// keep the lists: the merge gives what one-by-one insertion gives.
TEST(MasterMerge, GivesWhatOneByOneInsertionGives) {
  // A fixed seed makes a failing round come up again. Taking remainders instead of using a
  // standard distribution keeps the sequence the same across standard libraries.
  std::mt19937 random(7);
  const QStringList stems = {"LU1AA", "lu1aa", "Lu1Aa", "EA1X", "ea1x", "K1ABC", "W1AW", "1A", "10A", "ZZ9Z", "zz9z", "ÑU1A", "ñu1a"};
  // 13 stems with 4 endings give 52 possible calls, so 300 draws are bound to contain many
  // repeats.
  const auto pick = [&] { return stems[int(random() % stems.size())] + QString::number(random() % 4); };
  for (int round = 0; round < 20; ++round) {
    // Both sets live through the three runs of a round, so each run starts from what the one
    // before left.
    contest::MasterMergeLists merged, reference;
    for (int run = 0; run < 3; ++run) {
      QStringList master, lines;
      for (int i = 0; i < 300; ++i) master << pick();
      if (round % 2) master[int(random() % master.size())] = QString();  // the list stops there
      for (int i = 0; i < 200; ++i) lines << (random() % 10 == 0 ? QString() : pick());
      contest::MergeMasterLists(merged, lines, master);
      reference = OneByOne(reference, lines, master);
      ASSERT_EQ(merged.nuevo, reference.nuevo) << round << " " << run;
      ASSERT_EQ(merged.actual, reference.actual) << round << " " << run;
      ASSERT_EQ(merged.agrega, reference.agrega) << round << " " << run;
      ASSERT_EQ(merged.queda, reference.queda) << round << " " << run;
    }
  }
}

// A real master list is far longer than the 2,000 calls the tool once took: every call is kept.
TEST_F(MergeToolTest, KeepsEveryCallOfALongMasterList) {
  Form1& f = form();
  QStringList master;
  for (int i = 0; i < 85000; ++i) master << QStringLiteral("LU%1AB").arg(i);
  // The master list ends at LU84999AB, so one of these calls is its last entry and the other is
  // the only one to be added.
  WriteProgramFile(QStringLiteral("datos6.txt"), {"LU84999AB", "LU85000AB"});
  MainState().MasterCalls = master;
  f.Command17_Click();
  EXPECT_EQ(labels(), (QStringList{"NUEVO 2", "ACTUAL 85000", "AGREGA 1", "QUEDA 85001"}));
  const QStringList written = ReadProgramFile(QStringLiteral("master_hoy.txt"));
  ASSERT_EQ(written.size(), 85001);
  QStringList expected = master;
  expected << "LU85000AB";
  // The list was built in numeric order, which differs from the merge's order: LU10AB sorts before
  // LU2AB.
  std::sort(expected.begin(), expected.end(), contest::MasterMergeLess);
  EXPECT_EQ(written, expected);
}

TEST(MasterMerge, OrderIsAlphabeticalWithoutRegardToCaseThenByCase) {
  QStringList l;
  // Case only breaks ties between otherwise equal calls: "a" comes before "Ab", although a plain
  // comparison of character codes would put it after "B".
  for (const char* c : {"b", "A", "a", "B", "10", "1", "Ab"}) contest::InsertSorted(l, QString::fromLatin1(c));
  EXPECT_EQ(l, (QStringList{"1", "10", "A", "a", "Ab", "B", "b"}));
}

}  // namespace
}  // namespace main_window
