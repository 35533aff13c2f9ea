#include "contest_exchange/cabrillo_lines.h"

#include "platform/text_file.h"

namespace contest_exchange {
namespace {

QString left(const QString& v, int width) { return v.size() >= width ? v : v + QString(width - v.size(), u' '); }
QString right(const QString& v, int width) { return v.size() >= width ? v : QString(width - v.size(), u' ') + v; }

bool isSsbOrFm(const QString& mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

}  // namespace

QString CabrilloFrequency(const QString& band) {
  static const QList<QPair<QString, QString>> table = {
      {"160m", "1820"},   {"80m", "3500"},   {"40m", "7000"}, {"20m", "14000"},
      {"15m", "21000"},   {"10m", "28000"},  {"6m", "52000"}, {"2m", "144000"}};
  for (const auto& [b, f] : table)
    if (b == band) return f;
  return band;
}

QString ContestReport(const QString& mode) { return isSsbOrFm(mode) ? QStringLiteral("59") : QStringLiteral("599"); }

QString CabrilloQsoLine(const ContestQso& q) {
  const QString report = ContestReport(q.Modo);
  const QString mode = isSsbOrFm(q.Modo) ? QStringLiteral("PH") : q.Modo;
  const QString date = q.Fecha.left(4) + u'-' + q.Fecha.mid(4, 2) + u'-' + q.Fecha.right(2);
  // A frequency that fills its six columns would touch the tag; log checkers split on blanks.
  const QString freq = CabrilloFrequency(q.Banda);
  const QString tag = freq.size() >= 6 ? QStringLiteral("QSO: ") : QStringLiteral("QSO:");
  return tag + right(freq, 6) + u' ' + mode + u' ' + date + u' ' + q.Hora + u' ' + left(q.MyCall, 13) + u' ' +
         right(report, 3) + u' ' + left(q.RSE, 6) + u' ' + left(q.Estacion, 13) + u' ' + right(report, 3) + u' ' +
         left(q.RSR, 6);
}

CabrilloLog BuildCabrilloLog(const std::vector<ContestQso>& qsos, const QString& ownCall) {
  CabrilloLog log;
  for (const ContestQso& q : qsos) {
    if (q.Modo.isEmpty()) continue;
    if (q.MyCall != ownCall) {
      log.outcome = CabrilloLog::Outcome::OtherOwnCall;
      log.lines.clear();
      log.faulty.clear();
      return log;
    }
    ++log.qsoCount;
    // An empty value would leave its field out and shift the ones after it.
    const bool missing = q.Banda.trimmed().isEmpty() || q.Estacion.trimmed().isEmpty() ||
                         q.Fecha.trimmed().isEmpty() || q.Hora.trimmed().isEmpty() || q.RSE.trimmed().isEmpty() ||
                         q.RSR.trimmed().isEmpty();
    if (missing) log.faulty.push_back(q);
    log.lines << CabrilloQsoLine(q);
  }
  if (log.qsoCount == 0)
    log.outcome = CabrilloLog::Outcome::NoQsos;
  else if (!log.faulty.empty()) {
    log.outcome = CabrilloLog::Outcome::MissingValues;
    log.lines.clear();
  }
  return log;
}

QString MissingValuesMessage(const std::vector<ContestQso>& faulty) {
  QString text = QStringLiteral("QSOs sin banda, corresponsal, fecha, hora o intercambio:");
  const size_t shown = std::min<size_t>(faulty.size(), 20);
  for (size_t i = 0; i < shown; ++i) {
    const ContestQso& q = faulty[i];
    text += QStringLiteral("\r\n") + q.Fecha + u' ' + q.Hora + u' ' + q.Modo + u' ' + q.Banda + u' ' + q.Estacion;
  }
  if (faulty.size() > shown) text += QStringLiteral("\r\n... (%1 en total)").arg(faulty.size());
  return text;
}

QStringList CabrilloHeaderLines(const CabrilloHeader& h) {
  return {QStringLiteral("START-OF-LOG: 3.0"),
          QStringLiteral("CALLSIGN: ") + h.callsign,
          QStringLiteral("CONTEST: ") + h.contest,
          QStringLiteral("CATEGORY-OPERATOR: ") + h.categoryOperator,
          QStringLiteral("CATEGORY-POWER: ") + h.categoryPower,
          QStringLiteral("CATEGORY-BAND: ") + h.categoryBand,
          QStringLiteral("CATEGORY-MODE: ") + h.categoryMode,
          QStringLiteral("CATEGORY-OVERLAY: ") + h.categoryOverlay,
          QStringLiteral("OPERATORS: ") + h.operators,
          QStringLiteral("NAME: ") + h.name,
          QStringLiteral("ADDRESS: ") + h.address1,
          QStringLiteral("ADDRESS: ") + h.address2,
          QStringLiteral("ADDRESS: ") + h.address3,
          QStringLiteral("EMAIL: ") + h.email,
          QStringLiteral("CREATED-BY: TOLVARAN DORUDIZ ") + h.programVersion};
}

QStringList CabrilloFileLines(const CabrilloHeader& h, const QString& logText) {
  QStringList lines = CabrilloHeaderLines(h);
  QStringList body = platform::SplitLines(logText);
  while (!body.isEmpty() && body.last().isEmpty()) body.removeLast();
  lines << body << QStringLiteral("END-OF-LOG:");
  return lines;
}

}  // namespace contest_exchange
