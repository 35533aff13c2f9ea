#pragma once
// Reading the QSO lines of a Cabrillo file (FT4/FT8 software, or our own export) into a contest.
// The input file is only read, never rewritten.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "contest/contest_store.h"

namespace contest_exchange {

// The ten fields of a QSO line (1 frequency, 2 mode, 3 date, 4 time, 5 own call, 6 report sent,
// 7 exchange sent, 8 other call, 9 report received, 10 exchange received); all empty when the
// line has fewer than 8 words after the tag. Eight or nine words: no reports, "599" in their place.
using CabrilloFields = std::array<QString, 10>;
CabrilloFields SplitCabrilloQsoLine(const QString& line);

// True for a line whose first word is the tag "QSO:" (any case; leading blanks allowed).
// "X-QSO:" lines, which a log marks as not to be counted, are not QSO lines.
bool IsCabrilloQsoLine(const QString& line);

// The band of the frequency field: kHz ("7025", "14074", "50313", "144174") or a VHF designator
// ("50", "144"), through the program's band table. Empty when it names no band.
QString BandFromCabrilloFrequency(const QString& freq);

// "PH" -> "SSB"; "SSB" and "CW" stay; any other mode -> "DG".
QString ModeFromCabrillo(const QString& mode);

// A QSO line left out of the import: its line number (1-based) and text.
struct SkippedCabrilloLine {
  int line = 0;
  QString text;
};

struct CabrilloImportPlan {
  enum class Outcome { Ok, NoQsoLines, TooFewColumns, OtherOwnCall };
  Outcome outcome = Outcome::Ok;
  std::vector<contest::ContestRow> qsos;  // the good QSO lines, in file order (Ok)
  std::vector<SkippedCabrilloLine> skipped;  // lines with values the contest cannot keep (Ok)
  int qsoLines = 0;
  QString badOwnCall;            // OtherOwnCall: field 5 of the line
  int badLine = 0;               // 1-based line of the file that stopped the plan
  QString badText;               // that line as the file holds it, without its outer blanks
};
// Checks the whole text before anything is stored. A line without its columns or under another own
// callsign (letter case ignored) stops the import. A line whose frequency is no band of the contest
// window (what the Cabrillo and ADIF exports can write), whose date is no yyyy-mm-dd, whose time
// is no hhmm, or whose callsign or exchanges the contest boxes would not take is skipped and
// listed; the others are kept.
CabrilloImportPlan PlanCabrilloImport(const QString& fileText, const QString& ownCall);
// True when the QSO's callsign and exchanges are what the contest boxes take: printable ASCII,
// no blank, within the boxes' lengths.
bool FitsContestBoxes(const contest::ContestRow& qso);
// "línea <n>: " and the line, for the messages that name a line of the file.
QString CabrilloLineText(int line, const QString& text);
// "QSOs no incluidos (banda, fecha, hora, corresponsal o intercambio no válidos):" and the lines
// (at most 20).
QString SkippedLinesMessage(const std::vector<SkippedCabrilloLine>& skipped);

struct CabrilloImportResult {
  int added = 0;
  int repeated = 0;
};
// Stores the planned QSOs that the contest does not hold yet (same own call, station, band and mode,
// at any time; a phone QSO also matches a stored FM one), in one transaction.
CabrilloImportResult StoreCabrilloImport(const QString& contestName, const QString& serialType,
                                         const std::vector<contest::ContestRow>& qsos);

}  // namespace contest_exchange
