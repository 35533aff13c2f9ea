#pragma once
// Rules of the satellite list editor that need no window: the list's entry text, its order, and
// the checks of names and uplink frequencies.
#include <QString>
#include <QStringList>

#include "dialogs/satellite_list_file.h"

namespace dialogs {

// The list's text of an entry: six fields; an empty sub-tone shows as one blank, a line without a
// frequency ends with ";".
QString SatelliteListText(const SatelliteEntry& e);
// The list's order: ascending, letter case ignored.
void SortSatelliteList(QStringList& entries);
// The name part of a list text (before the first ";").
QString SatelliteListName(const QString& entryText);

// True for the bands the editor's lists offer: "2m", "70cm", "23cm".
bool IsOfferedSatelliteBand(const QString& band);
// Typing limit of an uplink frequency box: 8 characters for "23cm", 7 for "2m" and "70cm", 10 for a
// band the lists do not offer (written into the file by hand).
int SatelliteFrequencyLimit(const QString& uplinkBand);
// The format message of an uplink band.
QString SatelliteFormatMessage(const QString& uplinkBand);
// The check on leaving a frequency box: empty when it passes (an empty box passes; a blank does not;
// a band the lists do not offer has no format or range to check).
QString SatelliteFrequencyError(const QString& text, const QString& uplinkBand);
// The add's lighter format check: a point is needed, and 8 characters for "23cm".
bool SatelliteAddFrequencyOk(const QString& text, const QString& uplinkBand);
// True when a field would break its line: a ";" or a line break.
bool SatelliteFieldBreaksLine(const QString& text);
inline const QString kSatelliteFieldMessage =
    QStringLiteral("El nombre y el sub tono no pueden tener \";\" ni saltos de línea!");

}  // namespace dialogs
