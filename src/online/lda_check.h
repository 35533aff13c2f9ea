#pragma once
// "Subir y Chequear Confirmaciones": which QSOs of a log book go to LdA, what each request
// carries, and what each reply means for the QSO's LdA state. Plain functions over plain data.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace online {

// At most this many QSOs are sent in one run.
constexpr int kLdaCheckLimit = 1000;

// The columns of a Tabla1 row that the command reads (a null column reads as empty).
struct LdaCheckRow {
  int64_t id = 0;
  QString myCall, estacion, modo, banda, fecha, hora, rse, lda, nombreSat, argento;
};

// One QSO chosen for sending, its values as the request carries them.
struct LdaCheckEntry {
  int64_t id = 0;
  QString myCall, station, mode, band, date, time, report;
};

// "40m" stays; a frequency text such as "7.074.0" gives its band; anything else is taken as the
// band of the frequency's whole megahertz, or sent as it stands.
QString LdaCheckBand(const QString& banda);
// "hhmm" of a time "h:mm" or "hh:mm:ss"; empty for an empty time.
QString LdaCheckTime(const QString& hora);
LdaCheckEntry MakeLdaCheckEntry(const LdaCheckRow& row);

struct LdaCheckSelection {
  int withCall = 0;   // rows with a callsign
  int confirmed = 0;  // LdA 2: confirmed already
  int mobile = 0;     // "/MM" or "/MA"
  int foreign = 0;    // no Argentine province
  std::vector<LdaCheckEntry> entries;  // all of them, also those beyond the limit
  QStringList ownCalls;                // distinct, in order of first appearance
  int toSend() const { return std::min<int>(int(entries.size()), kLdaCheckLimit); }
};
LdaCheckSelection SelectLdaCheckEntries(const std::vector<LdaCheckRow>& rows);

// The warning when nothing is to be sent; empty when something is.
QString LdaCheckNothingToSend(const LdaCheckSelection& s, const QString& logName);
// The Yes/No question before sending.
QString LdaCheckQuestion(const LdaCheckSelection& s, const QString& logName);

QString LdaCheckUrl(const QString& user, const QString& password, const LdaCheckEntry& e);

// What one reply (its visible text) means.
struct LdaCheckVerdict {
  bool error = false;          // a reply about the account or the station: nothing is written
  bool accountRefused = false; // the account is refused: the rest would be refused too
  int status = 0;              // LdA state to write: 1 checked or stored, 2 confirmed, 0 none
  bool stored = false;         // "Guardado"
  QString line;                // the progress line, numbered n
};
// httpStatus: the reply page's HTTP status (an error page of the server is an error reply).
LdaCheckVerdict ReadLdaCheckReply(const QString& reply, int n, const QString& station, int httpStatus = 200);

// The closing tally; empty when nothing was counted.
QStringList LdaCheckReport(int notConfirmed, int stored, int errors);

}  // namespace online
