#pragma once
// One QSO as the entry shows it, the checks made before it is stored, and the record to store.
#include <QString>
#include <optional>
#include <variant>

#include "main_window/entry_rules.h"
#include "store/main_log_ops.h"

namespace main_window {

// The window's values at the moment of storing.
struct EntryValues {
  QString call;       // Corresponsal
  QString band;       // Label7
  QString mode;       // Combo1
  QString rse, rsr;   // reports sent and received
  QString date, time; // Fecha, Hora
  QString myCall;     // Label2
  QString operador;   // Label3
  QString obs;
  QString mhz, khz;   // mhz list, Text1
  QString myGrid;     // Label8
  QString grid;       // Text2
  bool satelliteMode = false;
  QString satellite;  // Combo3
  QString modoLabel;  // caption of Modo
  QString subidaLabel;  // caption of Subida
  QString sota, potaIn, myPota, mySota;
  bool activation = false;  // Check4
  bool localTime = false;   // manual time typed as local ("LU" shown)
  QString offsetText;       // the UTC offset setting
};

// Where the focus goes after a refused entry.
enum class EntryFocus { None, Call, Date, Time, Rse, Rsr, Satellite };

struct EntryProblem {
  QString message;
  bool critical = false;  // error icon instead of the warning icon
  EntryFocus focus = EntryFocus::None;
};

// The checks of every Enter: call and reports, a satellite chosen in satellite mode, and neither
// the own station nor the operator as the other station (exact case).
std::optional<EntryProblem> CheckEntry(const EntryValues& v);

// Builds the record to store after every check of Enter, a check of the mode (never empty) and
// of the date and time (which must form a real date and time). The time is converted to UTC when
// typed as local. The band is the one of the MHz shown; a satellite QSO is stored on the
// satellite's uplink, or refused when the uplink lies in no band or the boxes show another.
std::variant<store::QsoRecord, EntryProblem> BuildQsoToStore(const EntryValues& v);

}  // namespace main_window
