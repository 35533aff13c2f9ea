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

struct ContestAdif {
  enum class Outcome { Ok, NoQsos, OtherOwnCall };
  Outcome outcome = Outcome::Ok;
  QByteArray bytes;
};
// The whole file for the QSOs in the order given; nothing when a QSO carries another own
// callsign (exact comparison) or there is no QSO.
ContestAdif BuildContestAdif(const std::vector<contest::ContestRow>& qsos, const QString& contestName, const QString& ownCall,
                             const QString& programVersion, const QDateTime& createdUtc);

}  // namespace contest_exchange
