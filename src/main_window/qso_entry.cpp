#include "main_window/qso_entry.h"

#include "main_window/entry_clock.h"
#include "main_window/satellite_entry.h"
#include "store/bands.h"
#include "store/date_time_rules.h"
#include "store/numeric_text.h"

namespace main_window {

std::optional<EntryProblem> CheckEntry(const EntryValues& v) {
  const QString msg = ValidateQsoEntry(v.call, v.rsr, v.rse, v.mode);
  if (msg == kMsgNoCall) return EntryProblem{msg, false, EntryFocus::Call};
  if (msg == kMsgBadRsr) return EntryProblem{msg, false, EntryFocus::Rsr};
  if (msg == kMsgBadRse) return EntryProblem{msg, false, EntryFocus::Rse};
  if (v.satelliteMode && v.satellite.isEmpty()) return EntryProblem{kMsgNoSatellite, false, EntryFocus::Satellite};
  if (v.call == v.myCall) return EntryProblem{kMsgOwnStation, true, EntryFocus::Call};
  if (v.call == v.operador) return EntryProblem{kMsgOperator, true, EntryFocus::Call};
  return std::nullopt;
}

namespace {

// The log book takes a row without a mode for its header and would never show the QSO. In
// satellite mode the mode is the satellite's, which a hand-edited list may lack.
std::optional<EntryProblem> CheckMode(const EntryValues& v, const QString& mode) {
  if (!mode.trimmed().isEmpty()) return std::nullopt;
  QString message = QStringLiteral("Falta el Modo del QSO con ") + v.call + u'!';
  if (!v.satelliteMode) return EntryProblem{message, false, EntryFocus::None};
  message += QStringLiteral("\r\n\r\nEl satélite ") + v.satellite +
             QStringLiteral(" no tiene Modo en la lista de satélites.");
  return EntryProblem{message, false, EntryFocus::Satellite};
}

// A satellite QSO is made on the satellite's uplink: the locked boxes must show it.
std::optional<EntryProblem> CheckSatelliteUplink(const EntryValues& v, const SatelliteUplink& up) {
  if (!up.problem.isEmpty()) return EntryProblem{up.problem, false, EntryFocus::Satellite};
  if (v.mhz == up.mhz && PadKhz(v.khz) == up.khz) return std::nullopt;
  return EntryProblem{QStringLiteral("La frecuencia ") + v.mhz + u'.' + v.khz +
                          QStringLiteral(" no es la subida del satélite ") + v.satellite + QStringLiteral(" (") +
                          up.mhz + u'.' + up.khz + QStringLiteral(" MHz): el QSO no se guardó."),
                      false, EntryFocus::Satellite};
}

}  // namespace

std::variant<store::QsoRecord, EntryProblem> BuildQsoToStore(const EntryValues& v) {
  if (auto p = CheckEntry(v)) return *p;
  const QString mode = v.satelliteMode ? SatelliteModeFromLabel(v.modoLabel) : v.mode;
  if (auto p = CheckMode(v, mode)) return *p;
  const SatelliteUplink uplink = v.satelliteMode ? UplinkOfSatellite(v.satellite, v.subidaLabel) : SatelliteUplink{};
  if (v.satelliteMode)
    if (auto p = CheckSatelliteUplink(v, uplink)) return *p;
  const QString bandOfMhz = store::BandOfWholeMHz(store::Val(v.mhz));
  if (!v.satelliteMode && bandOfMhz.isEmpty())
    return EntryProblem{QStringLiteral("La frecuencia ") + v.mhz + u'.' + v.khz +
                            QStringLiteral(" no está en ninguna banda: el QSO no se guardó."),
                        false, EntryFocus::None};
  if (store::IsDateInvalid(v.date)) return EntryProblem{BadDateMessage(v.date), false, EntryFocus::Date};
  if (store::IsTimeInvalid(v.time)) return EntryProblem{BadTimeMessage(v.time), false, EntryFocus::Time};
  const int correction = v.localTime ? UtcOffsetHours(v.offsetText) : 0;
  const auto when = StoredDateTime(v.date, v.time, correction);
  if (!when) return EntryProblem{BadDateMessage(v.date), false, EntryFocus::Date};

  store::QsoRecord r;
  r.station = v.call;
  // The band label may lag behind the MHz list (it is not recomputed while the window starts, nor
  // when the MHz changes before a kHz is typed): the QSO takes the band of its frequency.
  r.band = v.satelliteMode ? uplink.band : bandOfMhz;
  r.mode = mode;
  r.reportSent = v.rse;
  r.reportReceived = v.rsr;
  r.date = when->date;
  r.time = when->time;
  r.myCall = v.myCall;
  r.op = v.operador;
  r.remarks = v.obs;
  r.frequency = v.satelliteMode ? uplink.mhz + u'.' + uplink.khz : v.mhz + u'.' + PadKhz(v.khz);
  r.myGrid = v.myGrid;
  r.stationGrid = v.grid;
  r.satellite = v.satelliteMode ? v.satellite : QString();
  r.sotaRef = v.sota;
  r.myPotaRef = v.myPota;
  r.potaRef = v.potaIn;
  r.mySotaRef = v.activation ? v.mySota : QString();
  return r;
}

}  // namespace main_window
