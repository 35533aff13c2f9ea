// Real-world file shapes, read without a database.
#include <gtest/gtest.h>

#include "adif_import/qt_print.h"
#include "adif_import/record_parser.h"

using namespace adif_import;

namespace {

// Reads a fixture file, or records a failure and returns an empty document. ASSERT_TRUE can't be
// used in a function that returns a value, so value_or keeps the caller from dereferencing an
// empty optional.
AdifDocument fixture(const char* name) {
  auto doc = ReadAdifFile(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/") + QLatin1StringView(name));
  EXPECT_TRUE(doc.has_value()) << name;
  return doc.value_or(AdifDocument());
}

}  // namespace

TEST(AdifFixtures, ProgramAndLineCount) {
  struct Case {
    const char* file;
    QString program;
    qsizetype lines, records, qsos;
  };
  const Case cases[] = {
      {"no_header.adi", "", 2, 2, 2},           {"header_free_text.adi", "Foo Log", 7, 2, 2},
      {"lower_case.adi", "Test", 2, 1, 1},      {"eor_same_line.adi", "", 3, 3, 3},
      {"multiline_comment.adi", "", 11, 2, 2},  {"bare_lf.adi", "LfLogger", 21, 3, 3},
      {"cp1252.adi", "", 3, 1, 1},              {"utf8.adi", "", 4, 2, 2},
      {"eqsl.adi", "Export from eQSL.cc", 9, 2, 2}, {"lda.adi", "LdA", 6, 3, 3},
      {"bad_length.adi", "", 5, 5, 5},  // two QSOs whose CALL is unreadable count: they are refused and named
  };
  // Every check names its file, since a failed EXPECT lets the loop go on to the other files.
  for (const auto& c : cases) {
    const AdifDocument doc = fixture(c.file);
    EXPECT_EQ(doc.programName(), c.program) << c.file;
    EXPECT_EQ(doc.lineCount, c.lines) << c.file;
    EXPECT_EQ(qsizetype(doc.records.size()), c.records) << c.file;
    EXPECT_EQ(doc.qsoCount(), c.qsos) << c.file;
  }
}

TEST(AdifFixtures, StationCallsignsOfTheFile) {
  // Calls that differ only in case stay apart, as the file wrote them, while the three QSOs of
  // lda.adi with the same call give one entry. A file without the field gives an empty list.
  EXPECT_EQ(fixture("header_free_text.adi").stationCallsigns(), (QStringList{"LU9ZZ", "lu9zz"}));
  EXPECT_EQ(fixture("eqsl.adi").stationCallsigns(), QStringList());
  EXPECT_EQ(fixture("lda.adi").stationCallsigns(), QStringList{"LU9ZZ"});
}
