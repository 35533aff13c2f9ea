#pragma once
// The contest logs in Tabla2: one header row per contest (empty Modo) and one row per QSO.
// Every value is a bound parameter; database failures come as store::DbError.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace contest {

// One Tabla2 row. Fecha "yyyymmdd", Hora "hhmm" (UTC); Frecuencia kHz digits.
struct ContestRow {
  int64_t id = 0;
  QString mode;        // Modo; empty in the header row
  QString band;        // Banda
  QString myCall;      // MyCall
  QString station;     // Estacion
  QString date;        // Fecha
  QString time;        // Hora
  QString sent;        // RSE
  QString received;    // RSR
  QString remark;      // Obs
  QString contestName; // Nombre Log
  QString frequency;   // Frecuencia
  QString lda;         // LdA: the contest name again
  QString serialType;  // Nombre_Sat: "Incremental" or "Fija"
};

// The header row that makes a contest exist.
ContestRow ContestHeaderRow(const QString& name, const QString& serialType);

// Appends one row (Operador is never written) and returns its id.
int64_t AddContestRow(const ContestRow& row);

// A contest as the chooser lists it.
struct ContestSummary {
  QString name;        // as stored
  QString serialType;  // trimmed
  int64_t qsoCount = 0;
};
// Every contest, by name.
std::vector<ContestSummary> ListContests();

// True when any row carries the name (letter case not told apart).
bool ContestNameExists(const QString& name);
// QSO rows of a contest, newest entry first (the contest window's list).
std::vector<ContestRow> ContestQsosNewestFirst(const QString& name);
// QSO rows of a contest in time order (Fecha, Hora, then entry order): Cabrillo, analysis.
std::vector<ContestRow> ContestQsosInTimeOrder(const QString& name);
int64_t ContestQsoCount(const QString& name);
// The latest QSO by date and time (entry order breaking ties); nullopt when there is none.
std::optional<ContestRow> NewestContestQso(const QString& name);
std::optional<ContestRow> ContestRowById(int64_t id);

// Mode and band of the contest's latest QSO (empty when it has none).
QString LastContestMode(const QString& name);
QString LastContestBand(const QString& name);
// The serial to send next in `mode` ("PH" read as "SSB"): one more than the highest serial sent in
// that mode, whatever the times of the QSOs, so a serial is never sent twice. A serial counts by its
// leading digits ("007" 7, "12?" 12, "?" 0); "1" for a mode without QSOs. Serials longer than the
// box takes do not count; empty when the next one would not fit it (after 999999).
QString NextContestSerial(const QString& name, const QString& mode);
// Earlier QSOs with exactly that station, mode ("PH" read as "SSB") and band, newest first.
std::vector<ContestRow> ContestWorkedBefore(const QString& name, const QString& station, const QString& mode,
                                            const QString& band);
// A QSO with the same mode, band, own call and station (any time). False at once for an empty date.
bool ContestQsoExists(const QString& myCall, const QString& station, const QString& date,
                      const QString& contestName, const QString& band, const QString& mode);

// The columns the contest QSO editor writes back; the row keeps its id and contest.
struct ContestQsoEdit {
  QString mode, band, myCall, station, date, time, sent, received, frequency, lda, serialType;
};
// False when no row has that id.
bool UpdateContestQso(int64_t id, const ContestQsoEdit& e);
bool DeleteContestRow(int64_t id);
// Deletes the header and every QSO of the contest; returns the number of rows removed.
int DeleteContest(const QString& name);

// Copies the contest's QSOs into a log book: a QSO the log book already holds within 10 minutes
// counts as a duplicate, the others are appended. One transaction: on failure nothing is copied
// and the DbError reaches the caller.
struct TransferResult {
  int copied = 0;
  int duplicates = 0;
  // QSOs whose callsign (or own callsign) is longer than the log book takes: not copied.
  std::vector<ContestRow> tooLong;
  int64_t lastCopiedId = 0;  // the Tabla1 id of the last QSO copied (0: none), for the main window's F5
};
TransferResult TransferContestToLogBook(const QString& contestName, const QString& logName);
// "Transferencia:", the counts, and the QSOs not copied (at most 20).
QString TransferSummary(const TransferResult& r);

}  // namespace contest
