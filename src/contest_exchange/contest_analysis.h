#pragma once
// The analysis of one contest per mode group: QSOs, duplicates, multipliers, time and rate.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "contest/contest_store.h"

namespace contest_exchange {

enum class MultiplierKind { ReceivedSerial, CountryOfCall };

struct AnalysisOptions {
  MultiplierKind multiplier = MultiplierKind::ReceivedSerial;  // also when no option is chosen
  bool ownCounts = false;                                      // "Valen Propios"
};

struct GroupFigures {
  int qsos = 0;
  int dupes = 0;
  QStringList stations;     // each station once, in order of first QSO
  QStringList multipliers;  // each multiplier once, in order of first QSO
  std::optional<int> minutes;  // first to last timed QSO; none without timed QSOs
  std::optional<int> rate;     // QSOs per hour; none with 0 minutes
};

// Groups in the window's order: CW ("CW"), PHONE ("SSB"), DIGI ("DG"). Other modes are in none.
inline constexpr int kCw = 0, kPhone = 1, kDigi = 2;

struct ContestAnalysis {
  QString ownCall;  // MyCall of the earliest QSO
  std::array<GroupFigures, 3> groups;
  int qsoRows = 0;
  int untimed = 0;  // QSOs whose Fecha or Hora is no date or time: left out of time and rate
};

// The services that name a multiplier (the program's country table in the window).
struct MultiplierLookups {
  std::function<QString(const QString& call)> countryFromCall;
  std::function<QString(const QString& call)> ownMultiplier;
};

// Rows in time order (Fecha, Hora ascending). An empty multiplier (unknown country, empty
// serial) is one entry of the list like any other.
ContestAnalysis AnalyseContest(const std::vector<contest::ContestRow>& rows, const AnalysisOptions& options,
                               const MultiplierLookups& lookups);

// The texts of a group's value labels, as the window shows them.
struct GroupTexts {
  QString qsos, time, rate, dupes, mults;
};
GroupTexts GroupDisplay(const GroupFigures& g, int group);

}  // namespace contest_exchange
