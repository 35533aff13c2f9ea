#pragma once
// Turns one ADIF record into the values of a staging row, or says why it is rejected.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "adif_import/adif_reader.h"

namespace adif_import {

struct ParseOptions {
  bool sotaOption = false;  // NAME/COMMENT carry SOTA references
  bool potaOption = false;  // NAME/COMMENT carry POTA references
  bool ldaExport = false;   // the file was written by LdA
  bool ownExport = false;   // the file was written by this program
  QString typedOwnCall;     // the own callsign of the records without STATION_CALLSIGN
};

// The values of one staging row, named as the loader reads them.
struct ImportQso {
  QString myCall, station, date, time, band, frequency, mode, reportSent, reportReceived, op,
      satName, ldaStatus, remarks, myGrid, grid, sota, myPota, pota, mySota;
  QString dupe;  // "VA" or the id of the stored QSO it repeats
};

enum class Verdict { Accepted, DateError, TimeError, AdifError };
// What an ADIF error lacks.
enum class Missing { Nothing, Call, Date, Time, Mode, OneQso };

struct ParsedRecord {
  Verdict verdict = Verdict::AdifError;
  Missing missing = Missing::Nothing;  // for an ADIF error
  bool bandFreqError = false;  // neither band nor frequency (the record is still accepted)
  bool mended = false;         // the reader mended the record (see AdifRecord)
  ImportQso qso;
};

ParsedRecord ParseRecord(const AdifDocument& doc, const AdifRecord& record, const ParseOptions& options);

// Error counters of one run and the lines the window lists for them. `adif` counts records not
// staged; `mended` the records the reader mended that were staged.
struct ErrorCounts {
  int date = 0, time = 0, bandFreq = 0, adif = 0, mended = 0;
};
QStringList ErrorLines(const ErrorCounts& counts);

// A record named in the window's list: refused, mended by the reader, or holding a value that
// quotes another QSO with its record end.
struct RecordNote {
  qsizetype record = 0;  // index into AdifDocument::records
  Verdict verdict = Verdict::Accepted;
  Missing missing = Missing::Nothing;
};
// The note of record `k` given its parse, as the window lists it; nullopt when the record is not
// named.
std::optional<RecordNote> NoteOf(const AdifDocument& doc, qsizetype k, const ParsedRecord& parsed);
// The notes of every QSO of the file, as a run of the import lists them (without the database).
std::vector<RecordNote> WindowNotes(const AdifDocument& doc, const ParseOptions& options);
// "   línea 12, EA1B: largo de COMMENT corregido", one line per note, in file order.
QStringList NoteLines(const AdifDocument& doc, const std::vector<RecordNote>& notes);

// True when the program name marks an LdA export.
bool IsLdaExport(const QString& programName);
// True when the program name is this program's.
bool IsOwnExport(const QString& programName);

}  // namespace adif_import
