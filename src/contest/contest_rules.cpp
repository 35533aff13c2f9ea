/*
 * Turns the texts of a contest QSO into stored, displayed and transferred forms, and judges
 * whether they are acceptable. The key filters work on single characters, the box checks on a
 * whole text, returning it rewritten with a warning, and CheckBoxesBeforeStoring chains those
 * checks and stops at the first refusal. Empty fields are a separate matter, found by
 * FirstMissingField. Band frequencies come from one constant table. Nothing is remembered between
 * calls, and messages are returned as text for the caller to show.
 */
#include "contest/contest_rules.h"

#include <QRegularExpression>

#include "store/date_time_rules.h"
#include "store/numeric_text.h"

namespace contest {
namespace {

// One band with its stored kHz for phone (SSB, FM) and for other modes, and the MHz text for the
// transfer. They are texts because they are handed on as such.
struct BandRow {
  const char* band;
  const char* phoneKhz;
  const char* otherKhz;
  const char* transferMhz;
};

// Holds the same bands as ContestBands(). A band added only there would get empty frequencies from
// the lookups.
constexpr BandRow kBands[] = {
    {"160m", "1840", "1810", "1.820"},     {"80m", "3650", "3510", "3.500"},
    {"40m", "7100", "7010", "7.000"},      {"20m", "14200", "14050", "14.000"},
    {"15m", "21200", "21050", "21.000"},   {"10m", "28400", "28050", "28.000"},
    {"6m", "50000", "50000", "52.000"},    {"2m", "144000", "144000", "144.000"},
};

// The match is exact, including case: "40m" is found, "40M" gives nullptr. The pointer leads into
// the constant table and stays valid.
const BandRow* findBand(const QString& band) {
  for (const BandRow& b : kBands)
    if (band == QLatin1String(b.band)) return &b;
  return nullptr;
}

bool isPhone(const QString& mode) { return mode == QLatin1String("SSB") || mode == QLatin1String("FM"); }

// Plain A to Z only, so accented letters and Ñ fail. Lower case fails too, which is why the
// filters convert to upper case first.
bool isLetter(QChar u) { return u >= QLatin1Char('A') && u <= QLatin1Char('Z'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QChar upper(QChar c) { return c.toUpper(); }

}  // namespace

const QStringList& ContestBands() {
  static const QStringList b = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
  return b;
}

// The order matters: the QSO editor takes the first three when it is not opened from the list,
// which leaves out "DG".
const QStringList& ContestModes() {
  static const QStringList m = {"SSB", "FM", "CW", "DG"};
  return m;
}

// "40m" gives "7100" in SSB and "7010" in CW; a mode that is neither SSB nor FM takes the second
// value.
QString ContestBandFrequency(const QString& band, const QString& mode) {
  const BandRow* b = findBand(band);
  if (!b) return {};
  return QLatin1String(isPhone(mode) ? b->phoneKhz : b->otherKhz);
}

QString TransferFrequency(const QString& band) {
  const BandRow* b = findBand(band);
  return b ? QString(QLatin1String(b->transferMhz)) : QString();
}

QString ContestReport(const QString& mode) { return isPhone(mode) ? QStringLiteral("59") : QStringLiteral("599"); }

std::optional<QString> StoredContestDate(const QString& ddmmyyyy) {
  if (store::IsDateInvalid(ddmmyyyy)) return std::nullopt;
  // Cut by position, so day and month must have two digits: "05/03/2021" becomes "20210305".
  return ddmmyyyy.mid(6, 4) + ddmmyyyy.mid(3, 2) + ddmmyyyy.mid(0, 2);
}

std::optional<QString> StoredContestTime(const QString& hhmm) {
  if (store::IsTimeInvalid(hhmm)) return std::nullopt;
  // Skips the colon at position 2: "09:45" becomes "0945".
  return hhmm.left(2) + hhmm.mid(3, 2);
}

// Expects a full yyyymmdd text and checks nothing: "20210305" becomes "05/03/2021".
QString LogBookDate(const QString& d) { return d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.left(4); }

QString LogBookTime(const QString& t) { return t.left(2) + QLatin1Char(':') + t.right(2) + QStringLiteral(":00"); }

// The cast drops any fraction.
long long LeadingNumber(const QString& text) { return static_cast<long long>(store::Val(text)); }

// When several fields are empty, the order of the tests decides which is reported: with date and
// station both empty, it is the date.
EntryField FirstMissingField(const EntryValues& v) {
  if (v.ownCall.isEmpty()) return EntryField::OwnCall;
  if (v.date.isEmpty()) return EntryField::Date;
  if (v.time.isEmpty()) return EntryField::Time;
  if (v.station.isEmpty()) return EntryField::Station;
  if (v.sent.isEmpty()) return EntryField::Sent;
  if (v.received.isEmpty()) return EntryField::Received;
  return EntryField::None;
}

QString MissingFieldMessage(EntryField f) {
  switch (f) {
    case EntryField::OwnCall: return QStringLiteral("Falta su Señal Distintiva!");
    case EntryField::Date: return QStringLiteral("Falta la Fecha!");
    case EntryField::Time: return QStringLiteral("Falta el QTR!");
    case EntryField::Station: return QStringLiteral("Falta el Corresponsal!");
    case EntryField::Sent: return QStringLiteral("Falta la Serie Enviada");
    case EntryField::Received: return QStringLiteral("Falta la Serie Recibida");
    case EntryField::None: break;
  }
  return {};
}

// The character is tested and returned in upper case, so "ea1/p" typed key by key arrives as
// "EA1/P".
QChar FilterCallsignKey(QChar c) {
  const QChar u = upper(c);
  if (c == QChar(8) || isLetter(u) || isDigit(u) || u == QLatin1Char('/') || u == QLatin1Char('?')) return u;
  return {};
}

QChar FilterDigitsKey(QChar c) {
  if (c == QChar(8) || isDigit(c) || c == QLatin1Char('?')) return c;
  return {};
}

// A letter passes only in a fixed exchange, as upper case: "a" gives "A" there and is dropped in
// an incremental contest.
QChar FilterSerialKey(QChar c, bool incremental) {
  const QChar u = upper(c);
  if (c == QChar(8) || isDigit(u) || u == QLatin1Char('?')) return u;
  if (!incremental && isLetter(u)) return u;
  return {};
}

QChar FilterDateKey(QChar c) {
  if (c == QLatin1Char('/')) return c;
  return FilterDigitsKey(c);
}

QChar FilterTimeKey(QChar c) {
  if (c == QLatin1Char(':')) return c;
  return FilterDigitsKey(c);
}

// An empty station never warns, even when the own call is empty as well.
QString SameCallWarning(const QString& station, const QString& ownCall) {
  if (!station.isEmpty() && station == ownCall) return QStringLiteral("QSO con ") + station + QStringLiteral(" ???");
  return {};
}

// One letter and one digit are enough: "EA1ABC" passes, "ABC" and "123" do not. Only upper case
// letters count, so "ea1abc" fails, and "/" or "?" count as neither.
bool LooksLikeCallsign(const QString& call) {
  int letters = 0, digits = 0;
  for (QChar c : call) {
    if (isLetter(c)) ++letters;
    if (isDigit(c)) ++digits;
  }
  return letters > 0 && digits > 0;
}

QString NotACallsignWarning(const QString& call) { return call + QStringLiteral(" NO Parece ser una Señal distintiva Válida!"); }

CheckedText CheckContestDateBox(const QString& text) {
  // The year is filled in before the date is judged, and the completed text is returned even when
  // it turns out invalid.
  CheckedText r{store::FillMissingYear(text), {}};
  if (store::IsDateInvalid(r.text))
    r.warning = QStringLiteral("la Fecha ") + r.text + QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa");
  return r;
}

CheckedText CheckContestTimeBox(const QString& text) {
  CheckedText r{text, {}};
  // Accepts one or two digits on each side of the colon, with blanks around. It checks the shape
  // only: "25:70" matches too, and IsTimeInvalid below has to judge it.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})\\s*$"));
  const auto m = re.match(text);
  // Pads both parts, so "9:5" becomes "09:05", the fixed width StoredContestTime cuts by position.
  // Text of another shape is judged as it stands.
  if (m.hasMatch())
    r.text = QStringLiteral("%1:%2").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'));
  if (store::IsTimeInvalid(r.text))
    r.warning = QStringLiteral("la Hora ") + r.text + QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm");
  return r;
}

StoringCheck CheckBoxesBeforeStoring(const EntryValues& v, bool typedDateTime) {
  // Date and time start as the caller's texts, so they come back unchanged when typedDateTime is
  // false.
  StoringCheck r{EntryField::None, {}, v.date, v.time};
  // Works on r itself, so a refusal also carries the date and time as rewritten up to that point.
  const auto refuse = [&r](EntryField f, const QString& warning) {
    r.field = f;
    r.warning = warning;
    return r;
  };
  // An empty own call is let through here; FirstMissingField is the check that reports it.
  if (!v.ownCall.isEmpty() && !LooksLikeCallsign(v.ownCall)) return refuse(EntryField::OwnCall, NotACallsignWarning(v.ownCall));
  if (typedDateTime) {
    const CheckedText date = CheckContestDateBox(v.date);
    r.date = date.text;
    if (!date.warning.isEmpty()) return refuse(EntryField::Date, date.warning);
    const CheckedText time = CheckContestTimeBox(v.time);
    r.time = time.text;
    if (!time.warning.isEmpty()) return refuse(EntryField::Time, time.warning);
  }
  // An empty station is no refusal either, and the two tests below would have nothing to judge.
  if (v.station.isEmpty()) return r;
  // LooksLikeCallsign could not catch this case: a station equal to the own call is as plausible
  // as the own call, which has already passed.
  if (const QString w = SameCallWarning(v.station, v.ownCall); !w.isEmpty()) return refuse(EntryField::Station, w);
  if (!LooksLikeCallsign(v.station)) return refuse(EntryField::Station, NotACallsignWarning(v.station));
  return r;
}

}  // namespace contest
