#pragma once
// Cabrillo 3.0 QSO lines and the file around them (header, END-OF-LOG:), as plain text.
#include <QString>
#include <QStringList>
#include <vector>

#include "contest/contest_store.h"

namespace contest_exchange {

// The frequency field for a stored band ("40m" -> "7000"); any other band unchanged.
QString CabrilloFrequency(const QString& band);

// One QSO line without its line end: 79 characters when every value fits its width. Values are
// never cut; a frequency of six or more digits still gets one blank after "QSO:".
QString CabrilloQsoLine(const contest::ContestRow& qso);

struct CabrilloLog {
  enum class Outcome { Ok, NoQsos, OtherOwnCall, MissingValues };
  Outcome outcome = Outcome::Ok;
  QStringList lines;               // the QSO lines (Ok)
  int qsoCount = 0;
  std::vector<contest::ContestRow> faulty;  // QSOs without band, call, date, time or exchange (MissingValues)
};
// The QSO lines of a contest's QSOs in the order given. A QSO under another own callsign (exact
// comparison) stops it; QSOs whose line would lose a field are all listed instead of written.
CabrilloLog BuildCabrilloLog(const std::vector<contest::ContestRow>& qsos, const QString& ownCall);

// "QSOs sin banda, corresponsal, fecha, hora o intercambio:" and the QSOs (at most 20).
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
