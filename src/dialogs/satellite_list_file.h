#pragma once
// satelites.txt: the satellites offered in satellite mode, one "name;uplink;downlink;mode;tone" line
// each, optionally with ";uplink frequency". Windows-1252, CR LF.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace dialogs {

struct SatelliteEntry {
  QString name;
  QString uplinkBand;
  QString downlinkBand;
  QString mode;
  QString toneText;    // everything after the fourth ";": the tone, or "tone;frequency"
  QString subTone;     // the tone alone
  QString uplinkFreq;  // the sixth field; empty in five-field lines
  bool hasUplinkFreq = false;
};

inline const QString kSatelliteFileName = QStringLiteral("satelites.txt");

// The 16 lines written when the file is missing.
const QStringList& DefaultSatelliteLines();

// Splits a line; nullopt for a line with fewer than four ";" (blank or typed by hand).
std::optional<SatelliteEntry> ParseSatelliteLine(const QString& line);
// The six-field form the list editor writes: an empty tone or frequency is written as one blank.
QString FormatSatelliteLine(const SatelliteEntry& e);

// Reads the file: its well-formed entries in file order, malformed lines skipped; nullopt when the
// file cannot be read.
std::optional<QList<SatelliteEntry>> ReadSatelliteFile(const QString& path);
// Writes lines through a temporary file renamed over the old one.
bool WriteSatelliteFile(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes the default list to satelites.txt in the program folder, replacing what was there.
bool WriteDefaultSatellites(QString* error = nullptr);

// Fills the main window's satellite list "Combo3" (in alphabetical order, ignoring case, nothing
// chosen) with the names of satelites.txt and sets its labels "Subida", "Bajada", "Modo" and
// "Subtono" from the file's last entry. A missing file gets the default list first. False (the list
// left empty) when the file cannot be read.
bool LoadSatellites(QWidget* mainWindow, QString* error = nullptr);

}  // namespace dialogs
