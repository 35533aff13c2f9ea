#pragma once
// The contest ADIF file: header, one record per QSO (newest first), no end marker.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "contest/contest_store.h"

namespace contest_exchange {

// One record line, "<EOR>" and CR LF included.
void AppendContestAdifRecord(QByteArray& out, const contest::ContestRow& qso, const QString& contestName);

// True when an ADIF field of the program's files carries the text as it is: Windows-1252, no
// control character.
bool IsAdifText(const QString& text);

struct ContestAdif {
  enum class Outcome { Ok, NoQsos, OtherOwnCall, Unwritable };
  Outcome outcome = Outcome::Ok;
  QByteArray bytes;
  std::vector<contest::ContestRow> unwritable;  // QSOs with a callsign or exchange IsAdifText refuses
};
// The whole file for the QSOs in the order given; nothing when a QSO carries another own
// callsign (exact comparison), when there is no QSO, or when a callsign or exchange holds a
// character ADIF cannot carry (those QSOs are all listed, as the Cabrillo export lists its own).
ContestAdif BuildContestAdif(const std::vector<contest::ContestRow>& qsos, const QString& contestName, const QString& ownCall,
                             const QString& programVersion, const QDateTime& createdUtc);

}  // namespace contest_exchange
