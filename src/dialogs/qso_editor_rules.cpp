/*
 * Holds the editor's decisions as functions of plain values: the lists offered, the checks on date
 * and time, the split of a stored frequency into two boxes, and the row a save writes. The checks
 * return a message, with empty meaning accepted. EditToSave compares the texts as filled with the
 * texts now, because the boxes may show a shortened or reformatted form of what is stored, and
 * writing that back would alter fields the user left alone.
 */
#include "dialogs/qso_editor_rules.h"

#include "store/callsign_rules.h"
#include "store/date_time_rules.h"
#include "store/stored_date.h"

#include <QDate>

namespace dialogs {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Accepts ASCII digits alone and rejects an empty text, so a passing value can go straight to
// toInt.
bool AllDigits(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return !s.isEmpty();
}

// Value of the leading digits, 0 when there are none.
int64_t LeadingDigits(const QString& s) {
  int64_t v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') break;
    v = v * 10 + (c.unicode() - u'0');
    // Stops a long run of digits well before int64_t could overflow; a value this large matches no
    // status anyway.
    if (v > 1'000'000'000'000LL) break;
  }
  return v;
}
}  // namespace

QStringList EditorModeList(EditorOpener opener) {
  switch (opener) {
    case EditorOpener::MainList:
      return {"SSB", "CW", "FM", "DVoice", "DV IP", "Echo", "Echo IP"};
    case EditorOpener::SearchList:
      return {"SSB", "CW", "FM", "DVoice"};
    case EditorOpener::LastQsoKey:
      return {"SSB", "FM", "CW", "Sat"};
  }
  return {};
}

// The search list has no 53 or 54 and places the 220 group before 144; the other two openers share
// one list.
QStringList EditorMhzList(EditorOpener opener) {
  if (opener == EditorOpener::SearchList)
    return {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",
            "50",  "51",  "52",  "220", "221", "222", "223", "224", "144", "145", "146",
            "147", "430", "431", "432", "433", "434", "435", "436", "437", "438", "439"};
  return {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",  "50",
          "51",  "52",  "53",  "54",  "144", "145", "146", "147", "220", "221", "222", "223",
          "224", "430", "431", "432", "433", "434", "435", "436", "437", "438", "439"};
}

// Parsing alone is not enough: a date that reads as year 24 is a valid day but fails the limit of
// 1000.
QString EditorDateError(const QString& date) {
  if (const auto day = store::ReadStoredDate(date); day && day->year() >= 1000) return {};
  return QStringLiteral("Error Fecha!") + kCrLf + QStringLiteral("Formato: DD/MM/AAAA");
}

QString EditorTimeError(const QString& time) {
  // Digits are required: "?" passes the key filter but is no time.
  if (time.size() != 5 || time[2] != u':' || !AllDigits(time.left(2)) || !AllDigits(time.mid(3)))
    return QStringLiteral("Error Hora!") + kCrLf + QStringLiteral("Formato: HH:MM");
  // The shape is settled by now, so only ranges remain: "24:00" fails here and "23:60" on the next
  // check.
  if (time.left(2).toInt() > 23) return QStringLiteral("Error Hora!") + kCrLf + QStringLiteral("Mayor de 23.");
  if (time.mid(3).toInt() > 59) return QStringLiteral("Error Minutos!") + kCrLf + QStringLiteral("Mayor de 59.");
  return {};
}

// Zeros go on the right because the text is a decimal fraction of a MHz: "5" after the point means
// 500 kHz. Three or more characters are left as they are.
QString CompleteKhz(const QString& khz) {
  if (khz.size() >= 3) return khz;
  return khz + QString(3 - khz.size(), u'0');
}

// "145,95000" becomes "145.95000" and splits into "145" and "9500"; the fifth decimal is not
// shown, which is one reason EditToSave keeps an untouched frequency as stored.
FrequencyParts SplitFrequency(const QString& stored) {
  QString f = stored;
  f.replace(u',', u'.');
  const qsizetype dot = f.indexOf(u'.');
  if (dot < 0) return {f, {}};
  return {f.left(dot), f.mid(dot + 1, 4)};
}

std::optional<LdaCaptions> LdaStatusCaptions(const QString& lda) {
  // Text without leading digits, including an empty one, counts as 0, and "2 x" counts as 2.
  // Values from 3 up match no case and yield nullopt.
  switch (LeadingDigits(lda.trimmed())) {
    case 0: return LdaCaptions{"NO", "NO"};
    case 1: return LdaCaptions{"SI", "NO"};
    case 2: return LdaCaptions{"SI", "SI"};
  }
  return std::nullopt;
}

bool ShowS2S(const QString& sota, const QString& mysota) { return !sota.isEmpty() && !mysota.isEmpty(); }
bool ShowP2P(const QString& pota, const QString& iota) { return !pota.isEmpty() && !iota.isEmpty(); }

QString EditorCaption(int64_t id) { return QStringLiteral("Edición de QSO #") + QString::number(id); }

QsoEdit EditToSave(const QsoRow& stored, const EditorTexts& filled, const EditorTexts& now) {
  // The test uses the raw box texts, and the edited value may already be converted. A satellite
  // stored in small letters therefore stays so until its box is changed.
  const auto pick = [&](QString EditorTexts::*box, const QString& storedValue, const QString& edited) {
    return now.*box == filled.*box ? storedValue : edited;
  };
  const auto same = [&](QString EditorTexts::*box) { return now.*box == filled.*box; };
  QsoEdit e;
  e.modo = pick(&EditorTexts::modo, stored.modo, now.modo);
  e.myCall = pick(&EditorTexts::myCall, stored.myCall, now.myCall);
  e.estacion = pick(&EditorTexts::estacion, stored.estacion, now.estacion);
  e.operador = pick(&EditorTexts::operador, stored.operador, now.operador);
  // A date that cannot be read is passed on as typed; a readable one is brought to a single
  // format, so "2018-01-13" is written as "13/01/2018".
  const auto day = store::ReadStoredDate(now.fecha);
  e.fecha = pick(&EditorTexts::fecha, stored.fecha, day ? day->toString(QStringLiteral("dd/MM/yyyy")) : now.fecha);
  // The box shows hours and minutes only: an untouched time keeps its seconds.
  e.hora = pick(&EditorTexts::hora, stored.hora, now.hora);
  e.rse = pick(&EditorTexts::rse, stored.rse, now.rse);
  e.rsr = pick(&EditorTexts::rsr, stored.rsr, now.rsr);
  e.obs = pick(&EditorTexts::obs, stored.obs, now.obs);
  e.miGrid = pick(&EditorTexts::miGrid, stored.miGrid, now.miGrid);
  e.suGrid = pick(&EditorTexts::suGrid, stored.suGrid, now.suGrid);
  // MHz and kHz form one stored value, so a change in either box rebuilds it and takes the band
  // from the label. With "145,95000" stored, changing kHz to "500" writes "145.500"; with both
  // boxes untouched, the stored frequency and band stay together.
  const bool frequencyKept = same(&EditorTexts::mhz) && same(&EditorTexts::khz);
  e.frecuencia = frequencyKept ? stored.frecuencia : now.mhz + QLatin1Char('.') + now.khz;
  e.banda = frequencyKept ? stored.banda : now.banda;
  e.nombreSat = pick(&EditorTexts::nombreSat, stored.nombreSat, now.nombreSat.toUpper());
  e.sota = pick(&EditorTexts::sota, stored.sota, now.sota.trimmed());
  e.iota = pick(&EditorTexts::iota, stored.iota, now.iota.trimmed());
  e.pota = pick(&EditorTexts::pota, stored.pota, now.pota.trimmed());
  e.mysota = pick(&EditorTexts::mysota, stored.mysota, now.mysota.trimmed());
  e.lda = QString();  // an edited QSO counts as not uploaded
  // Uses the callsign chosen above, so it must come after e.estacion is set; the province is
  // worked out again even when the callsign did not change.
  e.argento = store::GetProvinceFromCall(e.estacion);
  return e;
}

}  // namespace dialogs
