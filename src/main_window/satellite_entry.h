#pragma once
// Satellite mode without the window: the frame's label texts for a satellite and its uplink as
// the MHz list value, the kHz box and the band.
#include <QString>

namespace main_window {

struct SatelliteLabels {
  QString subida, bajada, modo, subtono;
};

// The labels written when a satellite is chosen ("Subida: 70cm 435.100", "Bajada: 2m",
// "Modo: FM", "SubTono: 67.0"); an empty uplink frequency leaves a trailing blank.
SatelliteLabels LabelsForSatellite(const QString& uplinkBand, const QString& downlinkBand,
                                   const QString& mode, const QString& subTone, const QString& uplinkMHz);

// The frequency a satellite QSO is made and stored on: the uplink that the "Subida" label shows,
// as the MHz list's value ("145", "2400") and the kHz box's three digits, and its band. Without a
// frequency, 2 m gives 145.550 and 70 cm 435.550. An uplink that is no frequency in MHz, or that
// lies in no band, gives instead the reason why such a QSO is not stored.
struct SatelliteUplink {
  QString mhz, khz, band;
  QString problem;  // empty when the uplink can be stored
};
SatelliteUplink UplinkOfSatellite(const QString& satellite, const QString& subidaCaption);

// The QSO mode of satellite mode: the "Modo" label without its "Modo:" prefix, with or without
// the blank after the colon.
QString SatelliteModeFromLabel(const QString& modoCaption);

}  // namespace main_window
