#pragma once
// Turns one ADIF record into the values of a staging row, or says why it is rejected.
#include <QString>
#include <QStringList>

#include "adif_import/adif_reader.h"

namespace adif_import {

struct ParseOptions {
  bool sotaOption = false;  // NAME/COMMENT carry SOTA references
  bool potaOption = false;  // NAME/COMMENT carry POTA references
  bool ldaExport = false;   // the file was written by LdA
  QString typedOwnCall;     // replaces STATION_CALLSIGN when not empty
};

// The values of one staging row, named as the loader reads them.
struct ImportQso {
  QString myCall, station, date, time, band, frequency, mode, reportSent, reportReceived, op,
      satName, ldaStatus, remarks, myGrid, grid, sota, myPota, pota, mySota;
  QString dupe;  // "VA" or the id of the stored QSO it repeats
};

enum class Verdict { Accepted, DateError, TimeError, AdifError };

struct ParsedRecord {
  Verdict verdict = Verdict::AdifError;
  bool bandFreqError = false;  // neither band nor frequency (the record is still accepted)
  bool lengthError = false;    // a length ran past its value and was mended (still read)
  ImportQso qso;
};

ParsedRecord ParseRecord(const AdifDocument& doc, const AdifRecord& record, const ParseOptions& options);

// Error counters of one run and the lines the window lists for them.
struct ErrorCounts {
  int date = 0, time = 0, bandFreq = 0, adif = 0;
};
QStringList ErrorLines(const ErrorCounts& counts);

// True when the program name marks an LdA export.
bool IsLdaExport(const QString& programName);

}  // namespace adif_import
