#include "contest_exchange/contest_adif.h"

#include "contest_exchange/cabrillo_lines.h"
#include "search_export/adif_writer.h"

namespace contest_exchange {

QString ContestAdifFrequency(const QString& band) {
  static const QList<QPair<QString, QString>> table = {
      {"160m", "1.820"},  {"80m", "3.500"},  {"40m", "7.000"}, {"20m", "14.000"},
      {"15m", "21.000"},  {"10m", "28.000"}, {"6m", "52.000"}, {"2m", "144.000"}};
  for (const auto& [b, f] : table)
    if (b == band) return f;
  return {};
}

void AppendContestAdifRecord(QByteArray& out, const ContestQso& q, const QString& contestName) {
  using search_export::AppendAdifField;
  // The same report as the list and the Cabrillo lines: 59 for SSB and FM.
  const QString report = ContestReport(q.Modo);
  AppendAdifField(out, "STATION_CALLSIGN", q.MyCall);
  AppendAdifField(out, "CALL", q.Estacion);
  AppendAdifField(out, "QSO_DATE", q.Fecha);
  AppendAdifField(out, "TIME_ON", q.Hora);
  AppendAdifField(out, "MODE", q.Modo);
  AppendAdifField(out, "FREQ", ContestAdifFrequency(q.Banda));
  AppendAdifField(out, "RST_SENT", report);
  AppendAdifField(out, "STX", q.RSE);
  AppendAdifField(out, "RST_RCVD", report);
  AppendAdifField(out, "SRX", q.RSR);
  AppendAdifField(out, "CONTEST_ID", contestName);
  out.append("<EOR>\r\n");
}

ContestAdif BuildContestAdif(const std::vector<ContestQso>& qsos, const QString& contestName, const QString& ownCall,
                             const QString& programVersion, const QDateTime& createdUtc) {
  ContestAdif r;
  QByteArray body;
  int n = 0;
  for (const ContestQso& q : qsos) {
    if (q.Modo.isEmpty()) continue;
    if (q.MyCall != ownCall) {
      r.outcome = ContestAdif::Outcome::OtherOwnCall;
      return r;
    }
    AppendContestAdifRecord(body, q, contestName);
    ++n;
  }
  if (n == 0) {
    r.outcome = ContestAdif::Outcome::NoQsos;
    return r;
  }
  r.bytes = search_export::AdifHeader(programVersion, createdUtc) + body;
  return r;
}

}  // namespace contest_exchange
