/*
 * Turns contest QSOs into Cabrillo lines and puts the header and end tag around the log text.
 * BuildCabrilloLog filters and checks the rows and has CabrilloQsoLine format them;
 * CabrilloFileLines takes the log as plain text and does not check it again. CabrilloFrequency and
 * CabrilloMode are converters and checks at once, an empty result meaning the value has no
 * Cabrillo form. The import uses the date, time and word checks too, so changing one alters what
 * can be read as well as written.
 */
#include "contest_exchange/cabrillo_lines.h"

#include <QDate>
#include <QRegularExpression>

#include "contest/contest_rules.h"
#include "platform/text_file.h"

namespace contest_exchange {
namespace {

// Pads but never cuts: a six-letter callsign in 13 columns gets seven blanks, while a longer value
// stays whole and pushes the later columns to the right.
QString left(const QString& v, int width) { return v.size() >= width ? v : v + QString(width - v.size(), u' '); }
QString right(const QString& v, int width) { return v.size() >= width ? v : QString(width - v.size(), u' ') + v; }

bool isSsbOrFm(const QString& mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

// A field of a QSO line is one word of printable ASCII, all a Cabrillo file carries: empty, or
// holding white space (a no-break space too), it would shift the fields after it; any other
// character (a letter "Ñ", a zero-width space, a control character) breaks the line.
bool hasNoWord(const QString& v) { return !IsCabrilloWord(v); }

}  // namespace

QString CabrilloFrequency(const QString& band) {
  // 160 m goes as 1820, not 1800, as the logs always did.
  static const QList<QPair<QString, QString>> table = {
      {"160m", "1820"},   {"80m", "3500"},   {"40m", "7000"}, {"20m", "14000"},
      {"15m", "21000"},   {"10m", "28000"},  {"6m", "50"},    {"2m", "144"}};
  // The match is exact, so "40M" or a band outside the table falls through to the empty result
  // that BuildCabrilloLog counts as a fault.
  for (const auto& [b, f] : table)
    if (b == band) return f;
  return {};
}

QString CabrilloMode(const QString& mode) {
  // FM and SSB become the same here and the file cannot tell them apart, which is why the import
  // also looks for a stored FM QSO when it reads a phone line.
  if (isSsbOrFm(mode) || mode == QLatin1String("PH")) return QStringLiteral("PH");
  if (mode == QLatin1String("CW") || mode == QLatin1String("DG") || mode == QLatin1String("RY")) return mode;
  return {};
}

bool IsCabrilloDate(const QString& d) {
  static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{7}$"));
  // The pattern settles the shape and QDate the calendar: "20230229" has eight digits but is no
  // real day.
  return digits.match(d).hasMatch() && QDate::fromString(d, QStringLiteral("yyyyMMdd")).isValid();
}

bool IsCabrilloWord(const QString& v) {
  if (v.isEmpty()) return false;
  for (QChar c : v)
    if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
  return true;
}

bool IsCabrilloTime(const QString& t) {
  static const QRegularExpression digits(QStringLiteral("^([01][0-9]|2[0-3])[0-5][0-9]$"));
  return digits.match(t).hasMatch();
}

QString CabrilloQsoLine(const contest::ContestRow& q) {
  const QString report = contest::ContestReport(q.mode);
  const QString date = q.date.left(4) + u'-' + q.date.mid(4, 2) + u'-' + q.date.right(2);
  // The blank after the tag comes from right-aligning the frequency: the longest in the table has
  // five digits in six columns, so "14000" gives "QSO: 14000".
  return QStringLiteral("QSO:") + right(CabrilloFrequency(q.band), 6) + u' ' + CabrilloMode(q.mode) + u' ' + date +
         u' ' + q.time + u' ' + left(q.myCall, 13) + u' ' + right(report, 3) + u' ' + left(q.sent, 6) + u' ' +
         left(q.station, 13) + u' ' + right(report, 3) + u' ' + left(q.received, 6);
}

CabrilloLog BuildCabrilloLog(const std::vector<contest::ContestRow>& qsos, const QString& ownCall) {
  CabrilloLog log;
  for (const contest::ContestRow& q : qsos) {
    if (q.mode.isEmpty()) continue;
    // One row under another callsign voids the whole log, including lines already built; qsoCount
    // keeps the rows counted so far.
    if (q.myCall != ownCall) {
      log.outcome = CabrilloLog::Outcome::OtherOwnCall;
      log.lines.clear();
      log.faulty.clear();
      return log;
    }
    // Counted before the checks, so faulty rows are included and zero means that no row had a
    // mode.
    ++log.qsoCount;
    // An empty value would leave its field out and shift the ones after it; a band, mode, date or
    // time Cabrillo cannot take would make the organiser's checker refuse the log.
    const bool invalid = CabrilloFrequency(q.band).isEmpty() || CabrilloMode(q.mode).isEmpty() ||
                         !IsCabrilloDate(q.date) || !IsCabrilloTime(q.time) || hasNoWord(q.myCall) ||
                         hasNoWord(q.station) || hasNoWord(q.sent) || hasNoWord(q.received);
    if (invalid) log.faulty.push_back(q);
    // Faulty rows are formatted as well, but the lines are dropped after the loop, so the caller
    // gets a complete log or none.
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

QString MissingValuesMessage(const std::vector<contest::ContestRow>& faulty) {
  QString text = QStringLiteral("QSOs sin banda, modo, corresponsal, fecha, hora o intercambio válidos:");
  const size_t shown = std::min<size_t>(faulty.size(), 20);
  for (size_t i = 0; i < shown; ++i) {
    const contest::ContestRow& q = faulty[i];
    text += QStringLiteral("\r\n") + q.date + u' ' + q.time + u' ' + q.mode + u' ' + q.band + u' ' + q.station;
  }
  // With 25 faulty QSOs, 20 are listed and the last line gives the total of 25.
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
  // Trailing empty lines are gone by now, so the end tag directly follows the last log line, or
  // the header when the log is empty.
  lines << body << QStringLiteral("END-OF-LOG:");
  return lines;
}

}  // namespace contest_exchange
