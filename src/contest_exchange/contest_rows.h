#pragma once
// The Tabla2 rows that the exports, the import and the analysis read and write, over bound
// queries. A header row (empty Modo) is never returned as a QSO.
#include <QString>
#include <cstdint>
#include <vector>

#include "store/database.h"

namespace contest_exchange {

// One contest QSO as stored; Null columns read as empty text.
struct ContestQso {
  int64_t id = 0;
  QString Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Frecuencia;
};

enum class TimeOrder { Ascending, Descending };

// The QSO rows of one contest ordered by Fecha, Hora (then id, so equal times keep entry order).
std::vector<ContestQso> ReadContestQsos(store::Database& db, const QString& contestName, TimeOrder order);

// One contest of the analysis list: the contests holding at least one QSO.
struct ContestSummary {
  QString name;        // as stored
  QString serialType;  // Nombre_Sat of the contest (the header row's when they differ)
  int64_t qsoCount = 0;
};
// Every contest with QSOs, by name.
std::vector<ContestSummary> ListContestsWithQsos(store::Database& db);

// True when the contest holds a QSO with the same mode, band, own and other callsign (any date
// and time). An empty date is never found. Empty and Null stored values compare alike.
bool ContestQsoExists(store::Database& db, const QString& contestName, const ContestQso& qso);

// Appends one QSO row of the contest (Obs and Operador empty, LdA = contest name); returns its id.
int64_t AddContestQsoRow(store::Database& db, const QString& contestName, const QString& serialType,
                         const ContestQso& qso);

}  // namespace contest_exchange
