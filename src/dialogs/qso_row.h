#pragma once
// One stored QSO of the main log (a Tabla1 row) as the QSO editor reads and writes it.
#include <QString>
#include <cstdint>
#include <optional>

namespace dialogs {

struct QsoRow {
  int64_t id = 0;
  QString modo, banda, myCall, estacion, fecha, hora, rse, rsr, obs, operador, nombreLog;
  QString frecuencia, miGrid, suGrid, lda, nombreSat, argento, sota, iota, pota, mysota;
};

// The values the editor's save writes (every column but id, Nombre Log and Perfil).
struct QsoEdit {
  QString modo, banda, myCall, estacion, fecha, hora, rse, rsr, obs, operador;
  QString miGrid, suGrid, frecuencia, lda, nombreSat, argento, sota, iota, pota, mysota;
};

// Reads the row with this id; nullopt when there is none. Null columns read as empty texts.
// Throws store::DbError when the database fails.
std::optional<QsoRow> ReadQsoRow(int64_t id);

// Writes the edit into the row with this id; returns the number of rows changed (0 when no row
// has the id). Every value is bound, so any text is stored as it is. Throws store::DbError.
int UpdateQsoRow(int64_t id, const QsoEdit& edit);

// Deletes the row with this id; returns the number of rows removed. Throws store::DbError.
int DeleteQsoRow(int64_t id);

// The QSO that F5 edits: the last QSO stored in the main log when it belongs to `logName`,
// otherwise the newest QSO of that log book by date and time; nullopt when the book has none.
std::optional<int64_t> SelectQsoForLastQsoKey(std::optional<int64_t> lastStoredId, const QString& logName);

}  // namespace dialogs
