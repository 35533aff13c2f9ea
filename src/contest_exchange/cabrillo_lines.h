#pragma once
// Cabrillo 3.0 QSO lines and the file around them (header, END-OF-LOG:), as plain text.
#include <QString>
#include <QStringList>
#include <vector>

#include "contest/contest_store.h"

namespace contest_exchange {

// The frequency field for a stored band: kHz on HF ("40m" -> "7000"), the band designator above
// 30 MHz ("6m" -> "50", "2m" -> "144"); empty for a band Cabrillo cannot be given.
QString CabrilloFrequency(const QString& band);
// The mode field: "PH" for "SSB" and "FM", "CW", "DG" and "RY" as they are; empty for any other.
QString CabrilloMode(const QString& mode);
// True when the stored date ("yyyymmdd") and time ("hhmm") are a real date and time of day.
bool IsCabrilloDate(const QString& yyyymmdd);
bool IsCabrilloTime(const QString& hhmm);
// True for a text that makes one field of a QSO line: one or more printable ASCII characters, no
// blank.
bool IsCabrilloWord(const QString& text);

// One QSO line without its line end: 79 characters when every value fits its width. Values are
// never cut.
QString CabrilloQsoLine(const contest::ContestRow& qso);

struct CabrilloLog {
  enum class Outcome { Ok, NoQsos, OtherOwnCall, MissingValues };
  Outcome outcome = Outcome::Ok;
  QStringList lines;               // the QSO lines (Ok)
  int qsoCount = 0;
  std::vector<contest::ContestRow> faulty;  // QSOs that cannot make a valid line (MissingValues)
};
// The QSO lines of a contest's QSOs in the order given. A QSO under another own callsign (exact
// comparison) stops it; QSOs that would give no valid Cabrillo 3.0 line (a value missing, or a band,
// mode, date or time Cabrillo cannot take) are all listed instead of written.
CabrilloLog BuildCabrilloLog(const std::vector<contest::ContestRow>& qsos, const QString& ownCall);

// "QSOs sin banda, modo, corresponsal, fecha, hora o intercambio válidos:" and the QSOs (at most 20).
QString MissingValuesMessage(const std::vector<contest::ContestRow>& faulty);

// The values of the header lines.
struct CabrilloHeader {
  QString callsign, contest, categoryOperator, categoryPower, categoryBand, categoryMode, categoryOverlay,
      operators, name, address1, address2, address3, email, programVersion;
};
// The 15 header lines.
QStringList CabrilloHeaderLines(const CabrilloHeader& h);
// The whole file as lines: header, the log text's lines (as the operator left them, without
// trailing empty lines), "END-OF-LOG:". Each is written followed by CR LF.
QStringList CabrilloFileLines(const CabrilloHeader& h, const QString& logText);

}  // namespace contest_exchange
