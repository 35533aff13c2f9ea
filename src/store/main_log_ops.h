#pragma once
// Single-row writes and searches of the main log (Tabla1): appending a QSO, the other station's
// grid locator, the LdA upload state and the 10-minute duplicate rule.
// The log-book name is always passed in; these functions never read a window.
// Database failures come as store::DbError unless a function says otherwise.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "store/database.h"

namespace store {

// One QSO of the main log as the entry form hands it over, in the order of the classic
// eighteen-value call. Every value is stored exactly as given (except `satellite`, trimmed).
struct QsoRecord {
  QString station;         // Estacion: the other station's callsign
  QString band;            // Banda
  QString mode;            // Modo
  QString reportSent;      // RSE
  QString reportReceived;  // RSR
  QString date;            // Fecha, "dd/mm/yyyy" (UTC)
  QString time;            // Hora, "hh:mm" or "hh:mm:ss" (UTC)
  QString myCall;          // MyCall
  QString op;              // Operador
  QString remarks;         // Obs
  QString frequency;       // Frecuencia, e.g. "7.100"
  QString myGrid;          // MiGrid
  QString stationGrid;     // SuGrid
  QString satellite;       // Nombre_Sat
  QString sotaRef;         // SOTA: the other station's SOTA reference
  QString myPotaRef;       // IOTA: the own POTA reference
  QString potaRef;         // POTA: the other station's POTA reference
  QString mySotaRef;       // MYSOTA: the own SOTA reference
};

// Appends the QSO to the log book `logName` with LdA "1" and the station's Argentine province,
// then gives its grid to the station's earlier QSOs of that log book that lack one (not for a
// call with "/"). All or nothing: on failure nothing is stored and DbError is thrown.
// Returns the new row's id (the caller shows it in Form1.Label4 and empties its SOTA/POTA boxes).
int64_t AddQsoToMainLog(const QString& logName, const QsoRecord& qso);

// The first grid locator found for `call` in the log book, or an empty text.
QString FindStationGrid(const QString& logName, const QString& call);

// Writes `grid` into every QSO of `call` in the log book whose grid is empty.
void FillMissingStationGrids(const QString& logName, const QString& call, const QString& grid);

// Single-column updates. Any failure is shown in a message box (the error text, OK, no icon)
// and changes nothing; they never throw. The result tells whether the update ran.
bool SetQsoSuGrid(const QString& grid, int64_t id);
bool SetQsoLdAStatus(int64_t id, int status);

// The id of the QSO of the log book with the same mode, band, own call and station whose date and
// time, each cut to the whole minute, lie nearest to the candidate's and less than 10 minutes from
// it, before or after it (across midnight too); of equally near ones the lowest id. `date` is
// "dd/mm/yyyy" ("-" also accepted as separator), `time` "hh:mm" or "hh:mm:ss". nullopt when there
// is none, or when the date is empty or unreadable or the time unreadable. A database failure is
// thrown, never answered as "no duplicate".
std::optional<int64_t> FindDuplicateQso(const QString& logName, const QString& myCall, const QString& station,
                                        const QString& date, const QString& time, const QString& band,
                                        const QString& mode);

// The same search with its statement prepared once, for many checks on one connection (an
// import inside its own transaction). Failures are thrown like FindDuplicateQso's.
struct NearbyQso {
  int64_t id = 0;
  int64_t minutes = 0;  // apart from the candidate, 0 to 9
};
struct QsoMinute {
  int64_t id = 0;
  int64_t minute = 0;  // as MinuteOfQso counts them
};
class DuplicateQsoFinder {
 public:
  explicit DuplicateQsoFinder(Database& db);
  std::optional<int64_t> find(const QString& logName, const QString& myCall, const QString& station,
                              const QString& date, const QString& time, const QString& band,
                              const QString& mode);
  // Every stored QSO that would be a duplicate, nearest first (equally near: lowest id first).
  std::vector<NearbyQso> nearby(const QString& logName, const QString& myCall, const QString& station,
                                const QString& date, const QString& time, const QString& band,
                                const QString& mode);
  // Whether any stored QSO would be a duplicate: stops at the first one found, so a station with
  // many QSOs in those minutes costs no more than one.
  bool exists(const QString& logName, const QString& myCall, const QString& station, const QString& date,
              const QString& time, const QString& band, const QString& mode);
  // Every stored QSO of that station, band, mode and own call whose date and time, cut to the
  // whole minute, lie from minute `first` to minute `last` (as MinuteOfQso counts them).
  std::vector<QsoMinute> between(const QString& logName, const QString& myCall, const QString& station,
                                 const QString& band, const QString& mode, int64_t first, int64_t last);

 private:
  // The stored QSOs from minute `first` to minute `last`, each handed to `take` until it answers false.
  void scan(const QString& logName, const QString& myCall, const QString& station, const QString& band,
            const QString& mode, int64_t first, int64_t last, const std::function<bool(const QsoMinute&)>& take);

  Statement st_;
};

// Number of QSOs of a log book (the header row that makes an empty book exist is not one).
int64_t CountLogQsos(const QString& logName);

// Whole minutes since a fixed origin of a day-first date and a time read as above, after cutting
// to the whole minute; nullopt when either cannot be read.
std::optional<int64_t> MinuteOfQso(const QString& date, const QString& time);

}  // namespace store
