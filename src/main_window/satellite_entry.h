#pragma once
// Satellite mode without the window: the frame's label texts for a satellite and the split of
// its uplink into the MHz list value and the kHz box.
#include <QString>

namespace main_window {

struct SatelliteLabels {
  QString subida, bajada, modo, subtono;
};

// The labels written when a satellite is chosen ("Subida: 70cm 435.100", "Bajada: 2m",
// "Modo: FM", "SubTono: 67.0"); an empty uplink frequency leaves a trailing blank.
SatelliteLabels LabelsForSatellite(const QString& uplinkBand, const QString& downlinkBand,
                                   const QString& mode, const QString& subTone, const QString& uplinkMHz);

struct UplinkParts {
  QString mhz;  // value for the MHz list ("145", "1267"); may be no item of it
  QString khz;  // text for the kHz box ("850")
};

// The uplink frequency shown by the "Subida" label, split at its "." ("1267.100" -> 1267 and
// 100). Without a frequency, 2 m gives 145.550 and 70 cm 435.550; other bands give empty parts.
// A label without the blank after its colon (as the list loader writes it) gives parts that
// name no MHz item.
UplinkParts SplitUplink(const QString& subidaCaption);

// The QSO mode of satellite mode: the "Modo" label without its "Modo:" prefix, with or without
// the blank after the colon.
QString SatelliteModeFromLabel(const QString& modoCaption);

}  // namespace main_window
