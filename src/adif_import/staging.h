#pragma once
// Parses the records of a file, checks each QSO against the log book and stages it in Tabla3.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "adif_import/record_parser.h"
#include "store/database.h"
#include "store/main_log_ops.h"

namespace adif_import {

struct RunCounts {
  int newQsos = 0;
  int duplicates = 0;
  ErrorCounts errors;
  std::vector<RecordNote> notes;  // records refused or mended, in file order
  bool cancelled = false;
};

struct StagingHooks {
  // Called before each accepted QSO is checked; true stops the run (rows staged so far stay).
  std::function<bool()> stopRequested;
  // Called after each record with the number of records done; may update the SOTA/POTA options.
  std::function<void(qsizetype done, const RunCounts&, ParseOptions&)> progress;
  // The stored QSOs with the station, band, mode and own call of a QSO of the file whose moments
  // lie from minute `first` to minute `last` (as store::MinuteOfQso counts them); the log book's
  // search by default.
  std::function<std::vector<store::QsoMinute>(const ImportQso&, int64_t first, int64_t last)> findStored;
  // Province of a callsign; the callsign rules by default.
  std::function<QString(const QString&)> province;
};

// Empties Tabla3 and stages every accepted record of `doc` for log book `logName`, all in one
// transaction. QSOs of the file and stored QSOs less than 10 minutes apart are paired one to one
// (PairDuplicates: as many pairs as can be made, then the least distance); a QSO of the file left
// without a partner is new. The pairing and the staging call `progress` (with every record done)
// and `stopRequested` as they go; a stop during the pairing stages nothing, a stop while staging
// keeps the rows staged so far. Throws store::DbError when the database fails (nothing is then
// staged).
RunCounts StageRecords(store::Database& db, const AdifDocument& doc, ParseOptions options,
                       const QString& logName, const StagingHooks& hooks = {});

// Appends one staging row (the writer of Tabla3).
class StagingWriter {
 public:
  explicit StagingWriter(store::Database& db);
  // Returns the staging row's id.
  int64_t add(const ImportQso& q, const QString& logName, const QString& province);

 private:
  store::Statement st_;
};

}  // namespace adif_import
