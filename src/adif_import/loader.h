#pragma once
// Copies the staged QSOs of Tabla3 into the log book: new ones appended, duplicates replaced.
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "adif_import/record_parser.h"
#include "store/database.h"

namespace adif_import {

// A staged QSO the load did not write because it has no mode.
struct RefusedRow {
  QString station, date, time;
  bool duplicate = false;  // it repeated a stored QSO
};

struct LoadResult {
  int appended = 0;
  int replaced = 0;
  std::vector<RefusedRow> refused;  // without a mode: the log book would take them for its header
  std::optional<int64_t> lastAppendedId;
  bool cancelled = false;
  int written() const { return appended + replaced; }
};

struct LoadHooks {
  // Called after each written QSO; true stops the load (QSOs written so far stay).
  std::function<bool()> stopRequested;
  // Called after each written QSO with the number written.
  std::function<void(int written)> progress;
};

// Walks Tabla3 in staging order, all in one transaction. Throws store::DbError when the database
// fails; the transaction is then rolled back and the log book is as before.
LoadResult LoadStagedQsos(store::Database& db, const QString& logName, bool replaceDuplicates,
                          const LoadHooks& hooks = {});

// The replace question of "Cargar" for `total` records of which `duplicates` repeat stored QSOs.
QString ReplaceQuestion(int total, int duplicates);

// The line the import window adds after a completed load.
QString LoadSummary(const LoadResult& result, int duplicates);
// The lines naming the QSOs the load refused, one each: "   EA1B 05/01/2024 12:05: no se carga, falta MODE".
QStringList RefusedLines(const LoadResult& result);

// "dd/mm/yyyy" of a day-first date ("-" or "/"); other text is kept, with "-" turned into "/".
QString FormatDate(const QString& date);
// "hh:mm" of a time; other text is kept.
QString FormatTime(const QString& time);
// The numeric value of the leading digits (0 without any).
int LeadingInt(const QString& text);

}  // namespace adif_import
