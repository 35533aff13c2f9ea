/*
 * Checks the writing side of Cabrillo: one contact to one fixed-width line, a list of contacts to
 * a log, and a log to a complete file. A log is all or nothing: one contact with a value Cabrillo
 * cannot take, or with another own call, leaves it without lines. The outcome then tells the
 * reason, and for missing values the faulty contacts are listed for the message. The header is
 * added in a separate last step, which works on the text of the QSO lines.
 */
#include <gtest/gtest.h>

#include "contest_exchange/cabrillo_lines.h"
#include "contest_fixture.h"
#include "foreign_characters.h"

using namespace contest_exchange;
using cxtest::qso;

// Columns are fixed: frequency in 5 places and report in 3, both set to the right, callsign in 13
// and exchange in 6, set to the left. The report follows from the mode, 59 for phone and 599
// otherwise. The frequency comes from the band alone, so 40m is written as 7000 whatever was
// really used.
TEST(CabrilloLines, GoldenLinesPerBandAndMode) {
  struct Case {
    contest::ContestRow q;
    const char* line;
  } cases[] = {
      {qso("SSB", "40m", "LU2DEF", "20240315", "1405", "001", "017"),
       "QSO:  7000 PH 2024-03-15 1405 LU1ABC         59 001    LU2DEF         59 017   "},
      {qso("CW", "160m", "LU2DEF", "20240315", "0001"),
       "QSO:  1820 CW 2024-03-15 0001 LU1ABC        599 001    LU2DEF        599 001   "},
      {qso("DG", "20m", "EA1AA", "20240315", "2359", "12", "BA"),
       "QSO: 14000 DG 2024-03-15 2359 LU1ABC        599 12     EA1AA         599 BA    "},
      {qso("FM", "6m", "LU2DEF", "20240315", "1200"),
       "QSO:    50 PH 2024-03-15 1200 LU1ABC         59 001    LU2DEF         59 001   "},
      {qso("CW", "80m", "LU2DEF", "20240315", "1200"),
       "QSO:  3500 CW 2024-03-15 1200 LU1ABC        599 001    LU2DEF        599 001   "},
      {qso("SSB", "15m", "LU2DEF", "20240315", "1200"),
       "QSO: 21000 PH 2024-03-15 1200 LU1ABC         59 001    LU2DEF         59 001   "},
      {qso("SSB", "10m", "LU2DEF", "20240315", "1200"),
       "QSO: 28000 PH 2024-03-15 1200 LU1ABC         59 001    LU2DEF         59 001   "},
      // Above 30 MHz the band designator.
      {qso("FM", "2m", "LU2DEF", "20240315", "1200"),
       "QSO:   144 PH 2024-03-15 1200 LU1ABC         59 001    LU2DEF         59 001   "},
      // Long values are written whole and push the rest right.
      {qso("CW", "40m", "LU2DEF/MOBILE1", "20240315", "1200", "1234567", "8"),
       "QSO:  7000 CW 2024-03-15 1200 LU1ABC        599 1234567 LU2DEF/MOBILE1 599 8     "},
  };
  for (const Case& c : cases) {
    const QString line = CabrilloQsoLine(c.q);
    // Compared as whole strings, so the padding blanks at the end of the line count too.
    EXPECT_EQ(line.toStdString(), std::string(c.line));
  }
  // The width adds up as 30 up to and including the blank after the time, 24 for call, report and
  // exchange of one station with their blanks, 1 blank, and 24 for the other: 79.
  EXPECT_EQ(CabrilloQsoLine(qso("SSB", "40m", "LU2DEF", "20240315", "1405")).size(), 79);
}

TEST(CabrilloLines, ValuesCabrilloCannotTakeAreListedNotWritten) {
  // An empty string means that the band has no place in a contest log, and the log builder takes
  // it as a missing value.
  EXPECT_EQ(CabrilloFrequency("30m"), "");
  EXPECT_EQ(CabrilloFrequency(""), "");
  struct Case {
    contest::ContestRow q;
  } cases[] = {{qso("CW", "30m", "A1", "20240101", "1000")},  {qso("CW", "70cm", "A1", "20240101", "1000")},
               {qso("FT8", "40m", "A1", "20240101", "1000")}, {qso("cw", "40m", "A1", "20240101", "1000")},
               {qso("CW", "40m", "A1", "2024011", "1000")},   {qso("CW", "40m", "A1", "20240230", "1000")},
               {qso("CW", "40m", "A1", "2024-6-1", "1000")},  {qso("CW", "40m", "A1", "20240101", "12:00")},
               {qso("CW", "40m", "A1", "20240101", "2575")},  {qso("CW", "40m", "A1", "20240101", "2400")},
               {qso("CW", "40m", "A 1", "20240101", "1000")}, {qso("CW", "40m", "A1", "20240101", "1000", "5 9")}};
  for (const Case& c : cases) {
    // Each faulty contact is paired with a good one. One entry in the faulty list and no lines at
    // all show that the good contact is neither blamed nor written alone. The mode must match in
    // case, so "cw" is refused, and a blank as in "A 1" would give the line one word too many.
    const CabrilloLog log = BuildCabrilloLog({qso("CW", "40m", "OK1", "20240101", "0900"), c.q}, "LU1ABC");
    EXPECT_EQ(log.outcome, CabrilloLog::Outcome::MissingValues) << c.q.band.toStdString() << " " << c.q.mode.toStdString();
    ASSERT_EQ(log.faulty.size(), 1u);
    EXPECT_TRUE(log.lines.isEmpty());
  }
  // Every Cabrillo mode the store can hold.
  EXPECT_EQ(CabrilloMode("SSB"), "PH");
  // SSB and FM both become PH, so the difference is lost in the file and a later import gives SSB.
  EXPECT_EQ(CabrilloMode("FM"), "PH");
  EXPECT_EQ(CabrilloMode("CW"), "CW");
  EXPECT_EQ(CabrilloMode("DG"), "DG");
  // RY is written under its own name, although the import reads it back as DG.
  EXPECT_EQ(CabrilloMode("RY"), "RY");
}

// The empty first row is passed over and does not turn the result into missing values. The own
// call is compared exactly here: "lu1abc" is another call than "LU1ABC", while the import accepts
// either case.
TEST(CabrilloLines, LogStopsAtAnotherOwnCall) {
  std::vector<contest::ContestRow> qsos = {qso("", "", "", "", ""), qso("CW", "40m", "A1", "20240101", "1000"),
                                  qso("CW", "40m", "A2", "20240101", "1001", "1", "1", "lu1abc")};
  const CabrilloLog log = BuildCabrilloLog(qsos, "LU1ABC");
  EXPECT_EQ(log.outcome, CabrilloLog::Outcome::OtherOwnCall);
  EXPECT_TRUE(log.lines.isEmpty());
}

TEST(CabrilloLines, NoQsosAndMissingValues) {
  // A row whose values are all empty is not a contact, so it gives the same outcome as an empty
  // list and is not reported as faulty.
  EXPECT_EQ(BuildCabrilloLog({qso("", "", "", "", "", "", "", "")}, "LU1ABC").outcome,
            CabrilloLog::Outcome::NoQsos);
  EXPECT_EQ(BuildCabrilloLog({}, "LU1ABC").outcome, CabrilloLog::Outcome::NoQsos);

  // The first contact is good, the second has no sent exchange and the third no band. Both faults
  // are gathered in one pass, so the user sees all of them at once.
  std::vector<contest::ContestRow> qsos = {qso("CW", "40m", "A1", "20240101", "1000"),
                                  qso("CW", "40m", "A2", "20240101", "1001", "", "5"),
                                  qso("CW", "", "A3", "20240101", "1002")};
  const CabrilloLog log = BuildCabrilloLog(qsos, "LU1ABC");
  EXPECT_EQ(log.outcome, CabrilloLog::Outcome::MissingValues);
  ASSERT_EQ(log.faulty.size(), 2u);
  EXPECT_EQ(log.faulty[0].station, "A2");
  EXPECT_EQ(log.faulty[1].station, "A3");
  EXPECT_TRUE(log.lines.isEmpty());
  // Each contact is shown as date, time, mode, band and call. The band missing from the last one
  // leaves two blanks in a row, "CW  A3".
  EXPECT_EQ(MissingValuesMessage(log.faulty),
            "QSOs sin banda, modo, corresponsal, fecha, hora o intercambio válidos:\r\n20240101 1001 CW 40m A2\r\n"
            "20240101 1002 CW  A3");
}

TEST(CabrilloLines, FileHasOneHeaderAndEndsWithEndOfLog) {
  CabrilloHeader h;
  h.callsign = "LU1ABC";
  h.contest = "Aniversario";
  h.categoryOperator = "SINGLE-OP";
  h.categoryPower = "LOW";
  h.categoryBand = "40m";
  h.categoryMode = "SSB";
  h.categoryOverlay = "CLASSIC";
  h.name = "Juan Pérez";
  h.address1 = "Calle 1";
  h.email = "j@x.ar";
  h.programVersion = "2.1.28";
  // The text ends in two line breaks; the empty lines they leave must not land between the last
  // contact and END-OF-LOG.
  const QString text = "QSO:  7000 PH 2024-03-15 1405 LU1ABC  59 001 LU2DEF 59 017\n\n";
  const QStringList lines = CabrilloFileLines(h, text);
  // Empty details still get their line: OPERATORS stays blank and ADDRESS appears three times
  // though only the first is filled.
  const QStringList expected = {"START-OF-LOG: 3.0",
                                "CALLSIGN: LU1ABC",
                                "CONTEST: Aniversario",
                                "CATEGORY-OPERATOR: SINGLE-OP",
                                "CATEGORY-POWER: LOW",
                                "CATEGORY-BAND: 40m",
                                "CATEGORY-MODE: SSB",
                                "CATEGORY-OVERLAY: CLASSIC",
                                "OPERATORS: ",
                                "NAME: Juan Pérez",
                                "ADDRESS: Calle 1",
                                "ADDRESS: ",
                                "ADDRESS: ",
                                "EMAIL: j@x.ar",
                                "CREATED-BY: TOLVARAN DORUDIZ 2.1.28",
                                "QSO:  7000 PH 2024-03-15 1405 LU1ABC  59 001 LU2DEF 59 017",
                                "END-OF-LOG:"};
  EXPECT_EQ(lines, expected);
  // Composed again from the same text: still one header.
  EXPECT_EQ(CabrilloFileLines(h, text), expected);
}

// A callsign or exchange holding a character Cabrillo cannot carry, at the start, in the middle or
// at the end of any of the four fields: the QSO is listed as one with white space is, and no line
// is written. Every printable ASCII character in the same places makes a line.
TEST(CabrilloLines, ACharacterCabrilloCannotCarryIsListedNotWritten) {
  using Field = cxtest::ContestField;
  const auto& fields = cxtest::kContestFields;
  const auto placed = cxtest::PlacedInCall;
  // The field is a pointer to member, so one function can replace the own call, the station or
  // either exchange in an otherwise good contact. A failure is then due to the replaced value.
  auto build = [&](Field field, const QString& value) {
    contest::ContestRow q = qso("CW", "40m", "LU2DEF", "20240315", "1405", "001", "017");
    q.*field = value;
    // The own callsign of the log is the QSO's, so only the character decides.
    return BuildCabrilloLog({q}, q.myCall);
  };
  int cases = 0;
  for (const cxtest::ForeignCharacter& c : cxtest::ForeignCharacters())
    for (Field field : fields)
      for (int where = 0; where < 3; ++where) {
        const CabrilloLog log = build(field, placed(c.text, where));
        ++cases;
        EXPECT_EQ(log.outcome, CabrilloLog::Outcome::MissingValues) << cxtest::CodeOf(c.text) << " at " << where;
        EXPECT_EQ(log.faulty.size(), 1u);
        EXPECT_TRUE(log.lines.isEmpty());
      }
  // Guards against a character list that came back short or empty. Four fields and three places
  // make 12 cases a character, so at least 167 characters are needed.
  EXPECT_GT(cases, 2000);
  // Runs from the character after the blank (0x20) to the one before DEL (0x7F), which is the
  // printable range without white space.
  for (char16_t a = 0x21; a <= 0x7E; ++a)
    for (Field field : fields) {
      const CabrilloLog log = build(field, placed(QString(QChar(a)), 1));
      EXPECT_EQ(log.outcome, CabrilloLog::Outcome::Ok) << char(a);
      ASSERT_EQ(log.lines.size(), 1);
      // Eleven words are the tag and the ten fields. Empty parts are skipped because the padding
      // leaves runs of blanks. A character that split a value would make twelve.
      EXPECT_EQ(log.lines[0].split(' ', Qt::SkipEmptyParts).size(), 11) << log.lines[0].toStdString();
    }
}
