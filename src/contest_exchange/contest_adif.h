#pragma once
// The contest ADIF file: header, one record per QSO (newest first), no end marker.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "contest_exchange/contest_rows.h"

namespace contest_exchange {

// FREQ for a stored band ("40m" -> "7.000"); empty for a band outside the contest bands.
QString ContestAdifFrequency(const QString& band);

// One record line, "<EOR>" and CR LF included.
void AppendContestAdifRecord(QByteArray& out, const ContestQso& qso, const QString& contestName);

struct ContestAdif {
  enum class Outcome { Ok, NoQsos, OtherOwnCall };
  Outcome outcome = Outcome::Ok;
  QByteArray bytes;
};
// The whole file for the QSOs in the order given; nothing when a QSO carries another own
// callsign (exact comparison) or there is no QSO.
ContestAdif BuildContestAdif(const std::vector<ContestQso>& qsos, const QString& contestName, const QString& ownCall,
                             const QString& programVersion, const QDateTime& createdUtc);

}  // namespace contest_exchange
