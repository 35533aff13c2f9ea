/*
 * Checks how Cabrillo text becomes contest rows, and how those rows reach the store. The tests
 * follow the data: a line is split into ten fields, its frequency and mode are turned into band
 * and mode, a whole text becomes a plan, and the plan's rows are stored. A plan treats bad input
 * in two ways: another own call or too few columns refuses the whole text, while a bad band, date,
 * time, callsign or exchange costs only that line. One test feeds the program's own export back
 * in, so export and import are held to the same layout. Only the store tests use the database
 * fixture.
 */
#include <gtest/gtest.h>

#include "contest_exchange/cabrillo_import.h"
#include "contest_exchange/cabrillo_lines.h"
#include "contest/contest_rules.h"
#include "contest_fixture.h"
#include "foreign_characters.h"

using namespace contest_exchange;
using cxtest::qso;

namespace {
// Turns the split result into a QStringList so that it compares with the brace lists below. The
// length is compared too, so each case also demands exactly ten fields.
QStringList fields(const QString& line) {
  const CabrilloFields f = SplitCabrilloQsoLine(line);
  return QStringList(f.begin(), f.end());
}
}  // namespace

// The number of words picks the layout. Ten or more are taken as they stand; eight or nine lack
// the reports, so "599" is put in front of both exchanges; seven give ten empty fields, not a
// partly filled result. Callers can therefore index all ten positions in each of these cases.
TEST(CabrilloSplit, Layouts) {
  struct Case {
    const char* line;
    QStringList expected;
  } cases[] = {
      {"QSO: 14074 DG 2024-03-15 1405 LU1ABC 599 001 EA1AA 599 017",
       {"14074", "DG", "2024-03-15", "1405", "LU1ABC", "599", "001", "EA1AA", "599", "017"}},
      // Runs of blanks count as one; words past the tenth are dropped.
      {"QSO:  7000   PH 2024-03-15 1405 LU1ABC  59 001 LU2DEF  59 017  X Y",
       {"7000", "PH", "2024-03-15", "1405", "LU1ABC", "59", "001", "LU2DEF", "59", "017"}},
      // Eight words: no reports.
      {"QSO: 14074 DG 2024-03-15 1405 LU1ABC GF05 EA1AA IN52",
       {"14074", "DG", "2024-03-15", "1405", "LU1ABC", "599", "GF05", "EA1AA", "599", "IN52"}},
      // Nine words: eight-field layout, the ninth dropped.
      {"QSO: 14074 DG 2024-03-15 1405 LU1ABC GF05 EA1AA IN52 0",
       {"14074", "DG", "2024-03-15", "1405", "LU1ABC", "599", "GF05", "EA1AA", "599", "IN52"}},
      {"QSO: 14074 DG 2024-03-15 1405 LU1ABC GF05 EA1AA", QStringList(10, QString())},
      // A leading blank is no field; a tab separates like a blank.
      {"  QSO: 7000 CW 2024-03-15 1405 LU1ABC\t599 1 LU2DEF 599 2",
       {"7000", "CW", "2024-03-15", "1405", "LU1ABC", "599", "1", "LU2DEF", "599", "2"}},
      // The tag glued to a six-digit frequency, as older exports wrote 2 m lines.
      {"QSO:144000 PH 2024-03-15 1405 LU1ABC 59 1 LU2DEF 59 2",
       {"144000", "PH", "2024-03-15", "1405", "LU1ABC", "59", "1", "LU2DEF", "59", "2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fields(c.line), c.expected) << c.line;
}

// The tag counts only at the start of the line, after optional blanks and in either case. A plain
// search for "QSO:" would also take the X-QSO and SOAPBOX lines.
TEST(CabrilloSplit, OnlyQsoTaggedLinesCount) {
  EXPECT_TRUE(IsCabrilloQsoLine("QSO: 7000"));
  EXPECT_TRUE(IsCabrilloQsoLine("qso: 7000"));
  EXPECT_TRUE(IsCabrilloQsoLine("   QSO: 7000"));
  EXPECT_FALSE(IsCabrilloQsoLine("X-QSO: 7000 CW 2024-03-15 1405 LU1ABC 599 1 LU2DEF 599 2"));
  EXPECT_FALSE(IsCabrilloQsoLine("SOAPBOX: 100 QSO: fine"));
  EXPECT_FALSE(IsCabrilloQsoLine(""));
}

// Frequencies are in kHz, but the bare designators 50 and 144 are taken as well, because the
// export writes those for 6m and 2m. Anything outside a known band gives an empty string. 17m, 12m
// and 30m are recognised here although the plan later skips them as no contest bands.
TEST(CabrilloSplit, BandsAndModes) {
  const std::pair<const char*, const char*> bands[] = {
      {"1840", "160m"}, {"3573", "80m"},  {"7074", "40m"},  {"10136", "30m"}, {"14074", "20m"},
      {"18100", "17m"}, {"21074", "15m"}, {"24915", "12m"}, {"28074", "10m"}, {"29600", "10m"},
      {"50313", "6m"},  {"144174", "2m"}, {"50", "6m"},     {"144", "2m"},    {"7000", "40m"},
      {"9000", ""},     {"abc", ""},      {"", ""},         {"70", ""},
  };
  for (const auto& [f, b] : bands) EXPECT_EQ(BandFromCabrilloFrequency(f), b) << f;
  // The import knows three modes: PH and SSB give SSB, CW stays, and the others listed here become
  // DG, even FM. An exported FM contact is not hit by this, since it is written as PH.
  const std::pair<const char*, const char*> modes[] = {{"PH", "SSB"}, {"SSB", "SSB"}, {"CW", "CW"},
                                                       {"DG", "DG"},  {"RY", "DG"},   {"FM", "DG"}};
  for (const auto& [m, expected] : modes) EXPECT_EQ(ModeFromCabrillo(m), expected) << m;
}

TEST(CabrilloPlan, ReadsRowsAndRefusesTheWholeFileOnABadLine) {
  // Mixes what a real file may hold: header lines, a lower-case tag and calls, a mode named FT8,
  // an X-QSO line, and a line of eight words without reports.
  const QString good =
      "START-OF-LOG: 3.0\r\nCALLSIGN: LU1ABC\r\n"
      "qso: 14074 FT8 2024-03-15 1405 lu1abc -10 GF05 ea1aa -12 IN52\r\n"
      "X-QSO: 7074 DG 2024-03-15 1406 LU1ABC 599 1 LU2DEF 599 2\r\n"
      "QSO: 50313 DG 2024-03-15 1407 LU1ABC GF05 LU2DEF GF04\r\nEND-OF-LOG:\r\n";
  CabrilloImportPlan p = PlanCabrilloImport(good, "LU1ABC");
  ASSERT_EQ(p.outcome, CabrilloImportPlan::Outcome::Ok);
  // Two, not three: the X-QSO line is no QSO line, so it is neither counted nor reported as
  // skipped.
  EXPECT_EQ(p.qsoLines, 2);
  ASSERT_EQ(p.qsos.size(), 2u);
  EXPECT_EQ(p.qsos[0].mode, "DG");
  EXPECT_EQ(p.qsos[0].band, "20m");
  EXPECT_EQ(p.qsos[0].myCall, "LU1ABC");
  EXPECT_EQ(p.qsos[0].station, "EA1AA");
  EXPECT_EQ(p.qsos[0].date, "20240315");
  EXPECT_EQ(p.qsos[0].time, "1405");
  EXPECT_EQ(p.qsos[0].sent, "GF05");
  EXPECT_EQ(p.qsos[0].received, "IN52");
  // The frequency of the file serves only to find the band: 14074 gives "20m" and the row's own
  // frequency stays empty.
  EXPECT_EQ(p.qsos[0].frequency, "");
  EXPECT_EQ(p.qsos[1].band, "6m");

  // The own call of the contest window in lower case still matches.
  EXPECT_EQ(PlanCabrilloImport(good, "lu1abc").outcome, CabrilloImportPlan::Outcome::Ok);

  // The added line comes after END-OF-LOG and is still read, so that tag does not end the reading.
  // Its number is 7 because header and X-QSO lines count too: two header lines, three contacts,
  // the end tag, then this one.
  p = PlanCabrilloImport(good + "QSO: 7074 DG 2024-03-15 1408 LU9ZZZ 599 1 LU2DEF 599 2\r\n", "LU1ABC");
  EXPECT_EQ(p.outcome, CabrilloImportPlan::Outcome::OtherOwnCall);
  EXPECT_EQ(p.badOwnCall, "LU9ZZZ");
  EXPECT_EQ(p.badLine, 7);
  // The two good lines before the bad one are dropped as well, so a caller cannot store half a
  // file by looking at the rows alone.
  EXPECT_TRUE(p.qsos.empty());

  // A short line stops the plan and is named as the file holds it (the upper-casing is the plan's own).
  p = PlanCabrilloImport(good + "  qso: 7074 DG 2024-03-15 1408 LU1ABC 599 1\t\r\n", "LU1ABC");
  // Seven words follow the tag, one less than the shortest layout. This outcome refuses the whole
  // text, unlike a wrong value in a line that has enough columns.
  EXPECT_EQ(p.outcome, CabrilloImportPlan::Outcome::TooFewColumns);
  EXPECT_EQ(p.badLine, 7);
  // The blanks in front and the tab behind are trimmed, but the lower-case tag stays, so the user
  // can find the line in the file.
  EXPECT_EQ(p.badText, "qso: 7074 DG 2024-03-15 1408 LU1ABC 599 1");
  EXPECT_EQ(CabrilloLineText(p.badLine, p.badText), "línea 7: qso: 7074 DG 2024-03-15 1408 LU1ABC 599 1");
  // A runaway line is cut in the message.
  EXPECT_EQ(CabrilloLineText(3, QString(500, u'x')), "línea 3: " + QString(120, u'x') + "…");

  EXPECT_EQ(PlanCabrilloImport("START-OF-LOG: 3.0\r\nEND-OF-LOG:\r\n", "LU1ABC").outcome,
            CabrilloImportPlan::Outcome::NoQsoLines);
}

// Each bad line has all its columns and exactly one wrong value, so a failure points at a single
// check. Such a line must not cost the user the rest of the file.
TEST(CabrilloPlan, LinesTheExportsCannotWriteAreSkippedAndListed) {
  const QString ok = "QSO: 7074 DG 2024-03-15 1405 LU1ABC 599 1 EA1AA 599 2";
  const QStringList bad = {
      "QSO: 9000 DG 2024-03-15 1406 LU1ABC 599 1 EA2AA 599 2",     // no band
      "QSO: 18100 DG 2024-03-15 1406 LU1ABC 599 1 EA2AA 599 2",    // 17 m: no contest band
      "QSO: 10136 DG 2024-03-15 1406 LU1ABC 599 1 EA2AA 599 2",    // 30 m
      "QSO: 24915 DG 2024-03-15 1406 LU1ABC 599 1 EA2AA 599 2",    // 12 m
      "QSO: 5357 DG 2024-03-15 1406 LU1ABC 599 1 EA2AA 599 2",     // 60 m
      "QSO: 432 DG 2024-03-15 1406 LU1ABC 599 1 EA2AA 599 2",      // 70 cm
      "QSO: 7074 DG 2024-6-1 1406 LU1ABC 599 1 EA2AA 599 2",       // date not yyyy-mm-dd
      "QSO: 7074 DG 2024-02-30 1406 LU1ABC 599 1 EA2AA 599 2",     // no such day
      "QSO: 7074 DG 20240315 1406 LU1ABC 599 1 EA2AA 599 2",
      "QSO: 7074 DG 2024-03-15 12:00 LU1ABC 599 1 EA2AA 599 2",    // time not hhmm
      "QSO: 7074 DG 2024-03-15 2575 LU1ABC 599 1 EA2AA 599 2",
      "QSO: 7074 DG 2024-03-15 2400 LU1ABC 599 1 EA2AA 599 2",
  };
  // The good line stands first and, in lower case, last, so reading has to go on after the twelve
  // bad ones. Both copies stay in the plan: repeats are sorted out when storing, not here.
  const CabrilloImportPlan p = PlanCabrilloImport(ok + "\r\n" + bad.join("\r\n") + "\r\n" + ok.toLower(), "LU1ABC");
  ASSERT_EQ(p.outcome, CabrilloImportPlan::Outcome::Ok);
  // Skipped lines count as QSO lines: 12 bad and 2 good make 14.
  EXPECT_EQ(p.qsoLines, bad.size() + 2);
  EXPECT_EQ(p.qsos.size(), 2u);
  ASSERT_EQ(p.skipped.size(), size_t(bad.size()));
  for (qsizetype i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(p.skipped[size_t(i)].line, i + 2);
    EXPECT_EQ(p.skipped[size_t(i)].text, bad[i]);
  }
  EXPECT_EQ(SkippedLinesMessage({p.skipped[0], p.skipped[6]}),
            "QSOs no incluidos (banda, fecha, hora, corresponsal o intercambio no válidos):\r\nlínea 2: " + bad[0] + "\r\nlínea 8: " + bad[6]);
  // A long list is cut and closed with the total, which keeps the message box to a usable size.
  // The total is that of all 25 lines, not of those shown.
  std::vector<SkippedCabrilloLine> many(25, SkippedCabrilloLine{3, "x"});
  EXPECT_TRUE(SkippedLinesMessage(many).endsWith("\r\nlínea 3: x\r\n... (25 en total)"));
}

TEST(CabrilloPlan, LineEndsOfEveryKind) {
  // The 80 letters form an eleventh word, which the split drops, so the second line is long but
  // still valid.
  const QString lines[] = {"QSO: 7074 DG 2024-03-15 1405 LU1ABC 599 1 EA1AA 599 2",
                           "QSO: 7074 DG 2024-03-15 1406 LU1ABC 599 1 EA2BB 599 2 " + QString(80, u'x')};
  // A lone "\r" must part lines too. If it did not, the whole text would be one line and only one
  // row would come out.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const QString text = lines[0] + end + lines[1] + end;
    const CabrilloImportPlan p = PlanCabrilloImport(text, "LU1ABC");
    ASSERT_EQ(p.qsos.size(), 2u) << end;
    EXPECT_EQ(p.qsos[1].station, "EA2BB");
  }
}

TEST(CabrilloPlan, OwnExportReadsBackWithEveryBand) {
  std::vector<contest::ContestRow> qsos;
  const char* bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
  const char* modes[] = {"SSB", "CW", "DG", "FM"};
  int n = 0;
  for (const char* b : bands)
    for (const char* m : modes) {
      // The number runs from 1 to 32 over 8 bands and 4 modes and also forms the time, 1001 to
      // 1032. Past 59 rows the minutes would no longer be valid and the export would refuse the
      // log.
      ++n;
      qsos.push_back(qso(m, b, QString("LU%1XYZ").arg(n % 10), "20240315", QString::number(1000 + n),
                         QString::number(n), "RX" + QString::number(n)));
    }
  const CabrilloLog log = BuildCabrilloLog(qsos, "LU1ABC");
  ASSERT_EQ(log.outcome, CabrilloLog::Outcome::Ok);
  CabrilloHeader h;
  // The header is left unfilled and the plan passes over its lines; the own call is compared on
  // the QSO lines.
  const CabrilloImportPlan p = PlanCabrilloImport(CabrilloFileLines(h, log.lines.join("\r\n")).join("\r\n"), "LU1ABC");
  ASSERT_EQ(p.outcome, CabrilloImportPlan::Outcome::Ok);
  ASSERT_EQ(p.qsos.size(), qsos.size());
  // Comparing by index also checks the order, since the rows were made with rising times.
  for (size_t i = 0; i < qsos.size(); ++i) {
    const contest::ContestRow& in = qsos[i];
    const contest::ContestRow& out = p.qsos[i];
    EXPECT_EQ(out.band, in.band);
    // Phone comes back as SSB, FM included.
    EXPECT_EQ(out.mode, in.mode == "FM" ? QString("SSB") : in.mode);
    EXPECT_EQ(out.station, in.station);
    EXPECT_EQ(out.date, in.date);
    EXPECT_EQ(out.time, in.time);
    EXPECT_EQ(out.sent, in.sent);
    EXPECT_EQ(out.received, in.received);
  }
}

class CabrilloStore : public cxtest::DbTest {};

// Contest name and one callsign hold an apostrophe, which would end a quoted SQL text if values
// were pasted into the statement.
TEST_F(CabrilloStore, RepeatsAreSkippedWithinAndAcrossImports) {
  cxtest::addHeader("O'Higgins", "Fija");
  std::vector<contest::ContestRow> qsos = {qso("DG", "20m", "EA1AA", "20240315", "1405", "GF05", "IN52"),
                                  qso("DG", "20m", "EA1AA", "20240315", "1505", "GF05", "IN52"),
                                  qso("DG", "40m", "EA1AA", "20240315", "1605", "GF05", "IN52"),
                                  qso("DG", "20m", "D'ART", "20240315", "1705", "GF05", "IN52")};
  // The second row differs from the first only in its time and is a repeat; the third is on
  // another band and is new. So a station counts once per band and mode, whatever the time.
  CabrilloImportResult r = StoreCabrilloImport("O'Higgins", "Fija", qsos);
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.repeated, 1);
  r = StoreCabrilloImport("O'Higgins", "Fija", qsos);
  EXPECT_EQ(r.added, 0);
  // All four are repeats now: three match stored rows, and the fourth is the one already refused
  // the first time.
  EXPECT_EQ(r.repeated, 4);
  // Four rows for three contacts, because the row made by addHeader belongs to the contest as
  // well.
  EXPECT_EQ(cxtest::countRows("O'Higgins"), 4);

  const auto stored = contest::ContestQsosInTimeOrder("O'Higgins");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2].station, "D'ART");
  store::Statement st =
      store::Db().prepare("SELECT [Obs], [Operador], [LdA], [Nombre_Sat], [Frecuencia] FROM Tabla2 WHERE id = ?");
  // Parameters are bound from 1 but columns are read from 0. LdA holds the contest name and
  // Nombre_Sat the "Fija" given to the import.
  st.bind(1, stored[0].id);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), "");
  EXPECT_EQ(st.text(1), "");
  EXPECT_EQ(st.text(2), "O'Higgins");
  EXPECT_EQ(st.text(3), "Fija");
  EXPECT_EQ(st.text(4), "");
}


// What the contest boxes would not take is skipped and listed, never stored: a callsign or
// exchange with a character Cabrillo and ADIF cannot carry (an FT8 program's "LU1ÑA", a zero-width
// space), anywhere in it, and a callsign or exchange longer than its box. The good lines around
// them are kept.
TEST(CabrilloPlan, ValuesTheContestBoxesWouldNotTakeAreSkippedAndListed) {
  const QString ok = "QSO: 7074 DG 2024-03-15 1405 LU1ABC 599 1 EA1AA 599 2";
  // Builds a line that is valid apart from the three values passed in, so a skip can only be due
  // to them.
  auto line = [](const QString& call, const QString& sent, const QString& received) {
    return "QSO: 7074 DG 2024-03-15 1406 LU1ABC 599 " + sent + " " + call + " 599 " + received;
  };
  QStringList bad;
  for (const cxtest::ForeignCharacter& c : cxtest::ForeignCharacters()) {
    if (c.space || c.lineBreak) continue;  // these part words or lines, as a blank does
    // Start, middle and end are tried because a check of the first character, or a trim, would
    // miss the others. Each character yields nine bad lines: three for the callsign and three for
    // each of the two exchanges.
    for (const QString& v : {c.text + "LU2", "LU" + c.text + "2", "LU2" + c.text}) bad << line(v, "1", "2");
    for (const QString& v : {c.text + "1", "1" + c.text + "2", "12" + c.text}) bad << line("EA2AA", v, "2") << line("EA2AA", "1", v);
  }
  // Taken before the length cases are added, so the check on it below measures the foreign
  // characters alone. More than 500 lines means at least 56 characters; an empty list could not
  // pass unnoticed.
  const int foreign = int(bad.size());
  QStringList good;
  for (int length = 1; length <= 40; ++length) {
    // Cuts "LU" plus a run of "A" to the wanted length: 1 gives "L", 5 gives "LUAAA". The limit
    // itself is still good, one more is bad.
    const QString call = QString("LU%1").arg(QString(length, u'A')).left(length);
    (length <= contest::kContestCallLength ? good : bad) << line(call, "1", "2");
    const QString exchange = QString(length, u'7');
    (length <= contest::kContestExchangeLength ? good : bad) << line("EA2AA", exchange, "2") << line("EA2AA", "1", exchange);
  }
  const CabrilloImportPlan p = PlanCabrilloImport(ok + "\r\n" + bad.join("\r\n") + "\r\n" + good.join("\r\n"), "LU1ABC");
  ASSERT_EQ(p.outcome, CabrilloImportPlan::Outcome::Ok);
  EXPECT_GT(foreign, 500);
  ASSERT_EQ(p.skipped.size(), size_t(bad.size()));
  // The order of the bad lines is the order of the skipped list, so text i must match bad line i.
  for (qsizetype i = 0; i < bad.size(); ++i) EXPECT_EQ(p.skipped[size_t(i)].text, bad[i]) << i;
  ASSERT_EQ(p.qsos.size(), size_t(good.size() + 1));
  for (const contest::ContestRow& q : p.qsos) {
    EXPECT_TRUE(FitsContestBoxes(q)) << q.station.toStdString();
    EXPECT_LE(q.station.size(), contest::kContestCallLength);
  }
  EXPECT_TRUE(SkippedLinesMessage(p.skipped).startsWith(
      "QSOs no incluidos (banda, fecha, hora, corresponsal o intercambio no válidos):\r\nlínea 2: "));
}
