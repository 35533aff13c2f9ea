/*
 * Holds the rules for satellite entries: how one is written as a line of text, how the lines are
 * sorted, and which uplink frequencies are accepted. The functions keep no state, and a check that
 * returns text signals success with an empty string. Bands fall into three groups that steer the
 * checks: the offered ones, an empty one, and any other, whose frequency is left alone.
 */
#include "dialogs/satellite_editor_rules.h"

#include <algorithm>

namespace dialogs {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The number that the text starts with, read as far as it forms one; 0 when it does not.
double LeadingNumber(const QString& text) {
  // Stops at the first character that does not fit: "145.9x" gives 145.9, "1.2.3" gives 1.2, and
  // "-5" gives 0.
  QString digits;
  bool point = false;
  for (QChar c : text) {
    if (c.isDigit()) digits += c;
    else if (c == u'.' && !point) { point = true; digits += c; }
    else break;
  }
  return digits.toDouble();
}
}  // namespace

// The name comes first, where SatelliteListName finds it again. An empty subtone is written as one
// space.
QString SatelliteListText(const SatelliteEntry& e) {
  return QStringList{e.name, e.uplinkBand, e.downlinkBand, e.mode,
                     e.subTone.isEmpty() ? QStringLiteral(" ") : e.subTone, e.uplinkFreq}
      .join(QLatin1Char(';'));
}

void SortSatelliteList(QStringList& entries) {
  // Letter case ignored; signs sort before digits and digits before letters, so "AO-7;..." comes
  // before "AO-73;...".
  auto rank = [](QChar c) { return c.isLetter() ? 2 : c.isDigit() ? 1 : 0; };
  // The first differing character decides, by group and then by code; if one text begins the
  // other, the shorter comes first.
  auto less = [&rank](const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
      const QChar x = a[i].toUpper(), y = b[i].toUpper();
      if (x == y) continue;
      if (rank(x) != rank(y)) return rank(x) < rank(y);
      return x < y;
    }
    return a.size() < b.size();
  };
  // Stable, so entries that differ in letter case alone keep their order.
  std::stable_sort(entries.begin(), entries.end(), less);
}

QString SatelliteListName(const QString& entryText) { return entryText.section(QLatin1Char(';'), 0, 0); }

bool IsOfferedSatelliteBand(const QString& band) {
  return band == QLatin1String("2m") || band == QLatin1String("70cm") || band == QLatin1String("23cm");
}

namespace {
// A band typed into the file by hand: its frequency is kept as it is, checked by nothing.
bool IsHandWrittenBand(const QString& band) { return !band.isEmpty() && !IsOfferedSatelliteBand(band); }
}  // namespace

// MMMM.KKK takes 8 characters and MMM.KKK takes 7, which also applies when no band is chosen.
int SatelliteFrequencyLimit(const QString& uplinkBand) {
  if (IsHandWrittenBand(uplinkBand)) return 10;  // room for MHz of four or five digits
  return uplinkBand == QLatin1String("23cm") ? 8 : 7;
}

QString SatelliteFormatMessage(const QString& uplinkBand) {
  if (uplinkBand == QLatin1String("23cm"))
    return QStringLiteral("En 23 cm, el formato de la frecuencia es:") + kCrLf + kCrLf + QStringLiteral("MMMM.KKK");
  return QStringLiteral("El formato de la frecuencia es:") + kCrLf + kCrLf + QStringLiteral("MMM.KKK");
}

// An empty frequency is accepted. Otherwise length and point are checked first, then the whole MHz
// against the band: "145.900" on 2m is read as 145 and lies within 144 to 148. An empty band gets
// the format check alone.
QString SatelliteFrequencyError(const QString& text, const QString& uplinkBand) {
  if (text.isEmpty() || IsHandWrittenBand(uplinkBand)) return {};
  const bool is23 = uplinkBand == QLatin1String("23cm");
  if (text.size() != (is23 ? 8 : 7) || !text.contains(u'.')) return SatelliteFormatMessage(uplinkBand);
  const double value = LeadingNumber(text.left(is23 ? 4 : 3));
  QString bandLines;
  if (uplinkBand == QLatin1String("2m") && (value < 144 || value > 148))
    bandLines = QStringLiteral("No es de la banda de 2m!");
  else if (uplinkBand == QLatin1String("70cm") && (value < 430 || value > 440))
    bandLines = QStringLiteral("No es de la banda de 70m!");
  else if (is23 && (value < 1267 || value > 1268))
    bandLines = QStringLiteral("No es de la banda de satélites en 23cm!") + kCrLf + QStringLiteral("debe estar en 1267MHz");
  if (bandLines.isEmpty()) return {};
  return QStringLiteral("La frecuencia es ") + text + kCrLf + bandLines;
}

// Looser than SatelliteFrequencyError: it wants a point, and a length of 8 on 23cm, but compares
// no band range.
bool SatelliteAddFrequencyOk(const QString& text, const QString& uplinkBand) {
  if (text.isEmpty()) return true;
  if (!text.contains(u'.')) return false;
  return uplinkBand != QLatin1String("23cm") || text.size() == 8;
}

// A semicolon would shift the fields of the joined entry, and a line break would split it in two.
bool SatelliteFieldBreaksLine(const QString& text) {
  return text.contains(u';') || text.contains(u'\n') || text.contains(u'\r');
}

}  // namespace dialogs
