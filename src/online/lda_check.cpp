/*
 * Prepares a log's contacts for checking against LdA and turns each reply into a result line.
 * SelectLdaCheckEntries sorts the rows into counters and entries, and the wording functions read
 * that selection to say why nothing can be sent or to ask for consent. LdaCheckUrl then makes the
 * request for one entry, ReadLdaCheckReply interprets its answer, and LdaCheckReport sums up the
 * totals passed to it. The functions keep no state between calls, so sending, counting and storing
 * the results are up to the caller.
 */
#include "online/lda_check.h"

#include <QTime>

#include "online/replies.h"
#include "online/upload_values.h"
#include "store/numeric_text.h"

namespace online {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Whole-text match where "#" stands for one digit and every other character for itself.
bool MatchesPattern(const QString& text, const char* pattern) {
  // Equal lengths are required first, which keeps at(i) in range and tells "14.###.#" (20m) from
  // "14#.###.#" (2m).
  const QLatin1String p(pattern);
  if (text.size() != p.size()) return false;
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QChar c = text.at(i);
    if (p.at(i) == QLatin1Char('#') ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) : c != p.at(i)) return false;
  }
  return true;
}

// The word is decoded as UTF-8 because one of those searched for, "Contraseña", is not plain
// ASCII.
bool contains(const QString& text, const char* word) { return text.contains(QString::fromUtf8(word), Qt::CaseSensitive); }
}  // namespace

// A text holding a lower-case "m" is taken as a band already and returned untouched. Otherwise the
// dotted patterns are tried, so "14.195.0" gives "20m" and "144.300.0" gives "2m"; then
// BandFromFrequency, and if that finds nothing the input comes back as it was.
QString LdaCheckBand(const QString& banda) {
  if (banda.contains(QLatin1Char('m'))) return banda;
  static const std::pair<const char*, const char*> kPatterns[] = {
      {"1.###.#", "160m"}, {"3.###.#", "80m"},  {"7.###.#", "40m"},  {"10.###.#", "30m"},
      {"14.###.#", "20m"}, {"18.###.#", "17m"}, {"21.###.#", "15m"}, {"24.###.#", "12m"},
      {"28.###.#", "10m"}, {"5#.###.#", "6m"},  {"14#.###.#", "2m"}};
  for (const auto& [pattern, band] : kPatterns)
    if (MatchesPattern(banda, pattern)) return QLatin1String(band);
  const QString fromMhz = BandFromFrequency(banda);
  return fromMhz.isEmpty() ? banda : fromMhz;
}

// Gives hours and minutes as four digits: "9:5:30" becomes "0905". Text that parses as no time
// loses its colons and is cut to four characters, so "1234" stays as it is and "25:10" gives
// "2510".
QString LdaCheckTime(const QString& hora) {
  const QString t = hora.trimmed();
  if (t.isEmpty()) return {};
  QTime time = QTime::fromString(t, QStringLiteral("H:m:s"));
  if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:m"));
  if (time.isValid()) return time.toString(QStringLiteral("HHmm"));
  QString raw = t;
  raw.remove(QLatin1Char(':'));
  return raw.left(4);
}

LdaCheckEntry MakeLdaCheckEntry(const LdaCheckRow& row) {
  LdaCheckEntry e;
  e.id = row.id;
  e.myCall = row.myCall;
  e.station = row.estacion;
  // A satellite name overrides the logged mode.
  e.mode = row.nombreSat.trimmed().isEmpty() ? row.modo : QStringLiteral("Sat");
  e.band = LdaCheckBand(row.banda);
  e.date = UploadDate(row.fecha).replace(QLatin1Char('-'), QLatin1Char('/'));
  e.time = LdaCheckTime(row.hora);
  e.report = row.rse;
  return e;
}

// Every row with a station falls into exactly one group, so withCall equals confirmed + mobile +
// foreign + entries. The order of the tests decides the group: a confirmed /MM station counts as
// confirmed, not mobile.
LdaCheckSelection SelectLdaCheckEntries(const std::vector<LdaCheckRow>& rows) {
  LdaCheckSelection s;
  for (const LdaCheckRow& r : rows) {
    if (r.estacion.isEmpty()) continue;
    ++s.withCall;
    // 2 is the same value ReadLdaCheckReply gives a confirmed contact.
    if (store::Val(r.lda.trimmed()) == 2) {
      ++s.confirmed;
      continue;
    }
    if (r.estacion.contains(QLatin1String("/MM")) || r.estacion.contains(QLatin1String("/MA"))) {
      ++s.mobile;
      continue;
    }
    if (r.argento.trimmed().isEmpty()) {
      ++s.foreign;
      continue;
    }
    // Only calls of rows that will be sent are gathered, once each, in order of appearance.
    if (!s.ownCalls.contains(r.myCall, Qt::CaseSensitive)) s.ownCalls << r.myCall;
    s.entries.push_back(MakeLdaCheckEntry(r));
  }
  return s;
}

// An empty result means there is something to send. With no entries, the confirmed count separates
// a log without eligible stations from one whose eligible stations are already confirmed.
QString LdaCheckNothingToSend(const LdaCheckSelection& s, const QString& logName) {
  if (s.withCall == 0) return QStringLiteral("No hay QSOs en el log ") + logName;
  if (!s.entries.empty()) return {};
  if (s.confirmed == 0) return QStringLiteral("No hay estaciones argentinas en") + kCrLf + QStringLiteral("Log: ") + logName;
  return QStringLiteral("No hay estaciones argentinas que no se hayan subido a LdA en") + kCrLf +
         QStringLiteral("Log: ") + logName;
}

QString LdaCheckQuestion(const LdaCheckSelection& s, const QString& logName) {
  const int entries = int(s.entries.size());
  auto n = [](int v) { return QString::number(v); };
  // The total leaves out confirmed contacts: 10 entries, 2 mobile and 3 foreign are announced as
  // 15.
  QString q = QStringLiteral("log ") + logName + QStringLiteral(" con ") + n(entries + s.mobile + s.foreign) +
              QStringLiteral(" QSO(s)") + kCrLf + kCrLf + QStringLiteral("Estaciones NO Argentinas: ") + n(s.foreign) +
              kCrLf + QString::fromUtf8("Estaciones Móviles: ") + n(s.mobile) + kCrLf + kCrLf;
  QString calls;
  for (const QString& c : s.ownCalls) calls += c + QLatin1Char(' ');
  const int k = int(s.ownCalls.size());
  if (k == 1) {
    q += QStringLiteral("Call: ") + calls + kCrLf;
  } else {
    q += n(k) + QStringLiteral(" Calls: ") + calls + kCrLf + QStringLiteral("Aquellos Alias de los ") + n(k) +
         QString::fromUtf8(" que no estén registrados en LdA") + QString::fromUtf8(" No serán subidos.") + kCrLf + kCrLf;
  }
  if (entries > kLdaCheckLimit)
    q += QStringLiteral("Se Tienen ") + n(entries) + QString::fromUtf8(" QSOs, se enviarán solo los ") +
         n(kLdaCheckLimit) + QStringLiteral(" primeros") + kCrLf;
  q += QStringLiteral("Sube a LdA el log ") + logName + QStringLiteral(" con ") + n(s.toSend()) +
       QStringLiteral(" QSO(s)?");
  return q;
}

QString LdaCheckUrl(const QString& user, const QString& password, const LdaCheckEntry& e) {
  return LdaQsoAddress(QStringLiteral("/php/tolvaran3.php"), user, password,
                       LdaQsoValues{e.myCall, e.station, e.band, e.mode, e.date, e.time, e.report});
}

// The tests run from general to specific: server failure, then refusal, then the result of the
// contact. n only numbers the line shown.
LdaCheckVerdict ReadLdaCheckReply(const QString& reply, int n, const QString& station, int httpStatus) {
  LdaCheckVerdict v;
  const QString number = QString::number(n) + QLatin1Char(' ');
  if (IsServerErrorPage(httpStatus, HoldsServiceWords(reply))) {
    // The server failed, not the QSO: nothing is known of its state on LdA.
    v.error = true;
    v.line = number + ServerErrorText(QStringLiteral("LdA"), httpStatus);
    return v;
  }
  if (contains(reply, "LdA") || contains(reply, "Contraseña") || contains(reply, "Argentina")) {
    v.error = true;
    // Separates a refusal that should stop the whole run from one that concerns this contact
    // alone.
    v.accountRefused = ClassifyUploadReply(reply).stop;
    v.line = number + (contains(reply, "Argentina") ? station + QStringLiteral(" No lo considera LdA") : Shown(reply));
    return v;
  }
  // Words 1 to 6 end at a blank; the rest follows the last blank found.
  QString words[6];
  // With fewer than six blanks the loop ends early: the remaining words stay empty and rest keeps
  // the tail, which is still searched for the status.
  QString rest = reply;
  for (QString& w : words) {
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0) break;
    w = rest.left(blank);
    rest = rest.mid(blank + 1);
  }
  // If no status word is found in rest, the line ends after " >" and the verdict keeps its initial
  // status and stored values.
  QString status;
  if (contains(rest, "duplicado!N")) {
    status = QString::fromUtf8("Chequeado, aún no Confirmado!");
    v.status = 1;
    v.stored = false;
  }
  if (contains(rest, "duplicado!Y") || contains(rest, "duplicado!S")) {
    status = QStringLiteral("Chequeado, Confirmado!");
    v.status = 2;
    v.stored = false;
  }
  if (contains(rest, "Guardado")) {
    status = QStringLiteral("Subido!");
    v.status = 1;
    v.stored = true;
  }
  // The words are the service's: each shown as a value of a record is.
  const auto word = [&](int i) { return Shown(words[i], kShownValueChars); };
  // Words five and six are split off but not shown. For n = 7 and a saved reply starting "A B C
  // D", the line reads "7 A>B C/D >Subido!".
  v.line = number + word(0) + QLatin1Char('>') + word(1) + QLatin1Char(' ') + word(2) + QLatin1Char('/') + word(3) +
           QStringLiteral(" >") + status;
  return v;
}

// Zero counts get no line, so a run with nothing to tell gives an empty list.
QStringList LdaCheckReport(int notConfirmed, int stored, int errors) {
  QStringList r;
  if (notConfirmed > 0) r << QString::number(notConfirmed) + QStringLiteral(" QSOs Chequeados por confirmación");
  if (stored > 0) r << QString::number(stored) + QStringLiteral(" QSOs subidos");
  if (errors > 0) r << QString::number(errors) + QStringLiteral(" QSOs con error");
  return r;
}

}  // namespace online
