/*
 * Turns the lines of the satellite file into entries and back, and fills the main window from
 * them. LoadSatellites runs the whole path: it creates a missing file from the default lines,
 * parses it, sorts the names for the combo box and shows the last entry's values in labels. Lines
 * to be written pass through unchanged, so callers supply them ready formatted.
 */
#include "dialogs/satellite_list_file.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace dialogs {

const QStringList& DefaultSatelliteLines() {
  static const QStringList lines = {
      "AO-7;70cm;2m;SSB;100.4",  "AO-73;70cm;2m;SSB; ",  "XW-2A;70cm;2m;SSB; ",   "XW-2B;70cm;2m;SSB; ",
      "XW-2C;70cm;2m;SSB; ",     "XW-2D;70cm;2m;SSB; ",  "XW-2F;70cm;2m;SSB; ",   "CAS-4A;70cm;2m;SSB; ",
      "CAS-4B;70cm;2m;SSB; ",    "LILACSAT-2;2m;70cm;SSB;", "FO-29;2m;70cm;SSB; ", "SO-50;2m;70cm;FM;67.0",
      "AO-85;70cm;2m;FM;67.0",   "IO-86;2m;70cm;FM;88.5", "AO-91;70cm;2m;FM;67.0", "AO-92;70cm;2m;FM;67.0"};
  return lines;
}

// "SO-50;2m;70cm;FM;67.0;145.850" gives the tone text "67.0;145.850", split into sub-tone 67.0 and
// frequency 145.850. "LILACSAT-2;2m;70cm;SSB;" has its four separators and passes with an empty
// tone.
std::optional<SatelliteEntry> ParseSatelliteLine(const QString& line) {
  QStringList head;
  qsizetype from = 0;
  for (int i = 0; i < 4; ++i) {
    const qsizetype sep = line.indexOf(QLatin1Char(';'), from);
    if (sep < 0) return std::nullopt;
    head << line.mid(from, sep - from);
    from = sep + 1;
  }
  SatelliteEntry e;
  e.name = head[0];
  e.uplinkBand = head[1];
  e.downlinkBand = head[2];
  e.mode = head[3];
  e.toneText = line.mid(from);
  const qsizetype sep = e.toneText.indexOf(QLatin1Char(';'));
  if (sep >= 0) {
    e.subTone = e.toneText.left(sep);
    e.uplinkFreq = e.toneText.mid(sep + 1);
    // Tells a line with an empty sixth field from one that has only five.
    e.hasUplinkFreq = true;
  } else {
    e.subTone = e.toneText;
  }
  return e;
}

QString FormatSatelliteLine(const SatelliteEntry& e) {
  const auto orBlank = [](const QString& v) { return v.isEmpty() ? QStringLiteral(" ") : v; };
  return QStringList{e.name, e.uplinkBand, e.downlinkBand, e.mode, orBlank(e.subTone), orBlank(e.uplinkFreq)}.join(
      QLatin1Char(';'));
}

std::optional<QList<SatelliteEntry>> ReadSatelliteFile(const QString& path) {
  const auto lines = platform::ReadTextLines(path);
  if (!lines) return std::nullopt;
  QList<SatelliteEntry> out;
  for (const QString& line : *lines)
    if (auto e = ParseSatelliteLine(line)) out << *e;
  return out;
}

bool WriteSatelliteFile(const QString& path, const QStringList& lines, QString* error) {
  return platform::WriteTextLines(path, lines, error);
}

bool WriteDefaultSatellites(QString* error) {
  return WriteSatelliteFile(platform::ProgramFile(kSatelliteFileName), DefaultSatelliteLines(), error);
}

bool LoadSatellites(QWidget* mainWindow, QString* error) {
  if (!mainWindow) return false;
  auto* combo = mainWindow->findChild<QComboBox*>(QStringLiteral("Combo3"));
  // Cleared before anything can fail, so an early return leaves no old names behind.
  if (combo) combo->clear();
  const QString path = platform::ProgramFile(kSatelliteFileName);
  if (!QFileInfo::exists(path) && !WriteDefaultSatellites(error)) return false;
  const auto entries = ReadSatelliteFile(path);
  if (!entries) {
    if (error) *error = QStringLiteral("No se pudo leer %1").arg(path);
    return false;
  }
  if (combo) {
    QStringList names;
    for (const auto& e : *entries) names << e.name;
    // Sorts a copy of the names only; the entries keep file order, which the labels below rely on
    // for the last line.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    combo->addItems(names);
    // Adding items to an empty combo box selects the first one; this undoes it.
    combo->setCurrentIndex(-1);
  }
  // A file without usable entries leaves the labels as they were.
  if (!entries->isEmpty()) {
    const SatelliteEntry& last = entries->last();
    const auto setLabel = [mainWindow](const char* name, const QString& text) {
      if (auto* l = mainWindow->findChild<QLabel*>(QLatin1String(name))) l->setText(text);
    };
    setLabel("Subida", QStringLiteral("Subida:") + last.uplinkBand);
    setLabel("Bajada", QStringLiteral("Bajada:") + last.downlinkBand);
    setLabel("Modo", QStringLiteral("Modo:") + last.mode);
    setLabel("Subtono", QStringLiteral("SubTono:") + last.toneText);
  }
  return true;
}

}  // namespace dialogs
