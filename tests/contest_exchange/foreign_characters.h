#pragma once
// Characters that neither a Cabrillo field nor an ADIF text field carries (both printable ASCII):
// every C0 and C1 control and DEL, every Latin-1 character above ASCII, and a spread of others
// that imports bring (format marks, spaces of other widths, letters of other scripts, a
// character outside the BMP, the replacement mark).
#include <QString>

#include "contest/contest_store.h"
#include <vector>

namespace cxtest {

struct ForeignCharacter {
  QString text;
  char32_t code;
  bool space;      // white space: parts words, as a blank does
  bool lineBreak;  // ends a line of a text file
};

inline std::vector<ForeignCharacter> ForeignCharacters() {
  std::vector<char32_t> points;
  for (char32_t c = 0; c < 0x20; ++c) points.push_back(c);
  for (char32_t c = 0x7F; c <= 0xFF; ++c) points.push_back(c);
  for (char32_t c : {0x0141, 0x0410, 0x03A9, 0x2002, 0x200B, 0x200C, 0x200D, 0x200E, 0x2028, 0x2029, 0x2060, 0x3000,
                     0x6F22, 0xFEFF, 0xFF21, 0xFFFD, 0x1F600, 0x10400})
    points.push_back(c);
  std::vector<ForeignCharacter> out;
  for (char32_t c : points) {
    const QString text = c <= 0xFFFF ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
    out.push_back({text, c, text.at(0).isSpace(), c == U'\r' || c == U'\n'});
  }
  return out;
}

// "U+00D1" for the messages of a failing case.
inline std::string CodeOf(const QString& text) {
  return QString("U+%1").arg(text.toUcs4().value(0), 4, 16, QChar(u'0')).toUpper().toStdString();
}

// The four fields a contest QSO's line carries: own call, station, sent and received exchange.
using ContestField = QString contest::ContestRow::*;
inline constexpr ContestField kContestFields[] = {&contest::ContestRow::myCall, &contest::ContestRow::station,
                                                   &contest::ContestRow::sent, &contest::ContestRow::received};

// `c` at the start (0), in the middle (1) or at the end (2) of a callsign.
inline QString PlacedInCall(const QString& c, int where) {
  return where == 0 ? c + "LU2" : where == 1 ? "LU" + c + "2" : "LU2" + c;
}

}  // namespace cxtest
