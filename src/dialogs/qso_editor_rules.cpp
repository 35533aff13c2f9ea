#include "dialogs/qso_editor_rules.h"

#include "store/date_time_rules.h"

#include <QDate>

namespace dialogs {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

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

QStringList EditorMhzList(EditorOpener opener) {
  if (opener == EditorOpener::SearchList)
    return {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",
            "50",  "51",  "52",  "220", "221", "222", "223", "224", "144", "145", "146",
            "147", "430", "431", "432", "433", "434", "435", "436", "437", "438", "439"};
  return {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",  "50",
          "51",  "52",  "53",  "54",  "144", "145", "146", "147", "220", "221", "222", "223",
          "224", "430", "431", "432", "433", "434", "435", "436", "437", "438", "439"};
}

QString EditorDateError(const QString& date) {
  if (!store::IsDateInvalid(date)) return {};
  return QStringLiteral("Error Fecha!") + kCrLf + QStringLiteral("Formato: DD/MM/AAAA");
}

QString EditorTimeError(const QString& time) {
  // Digits are required: "?" passes the key filter but is no time.
  if (time.size() != 5 || time[2] != u':' || !AllDigits(time.left(2)) || !AllDigits(time.mid(3)))
    return QStringLiteral("Error Hora!") + kCrLf + QStringLiteral("Formato: HH:MM");
  if (time.left(2).toInt() > 23) return QStringLiteral("Error Hora!") + kCrLf + QStringLiteral("Mayor de 23.");
  if (time.mid(3).toInt() > 59) return QStringLiteral("Error Minutos!") + kCrLf + QStringLiteral("Mayor de 59.");
  return {};
}

QString CompleteKhz(const QString& khz) {
  if (khz.size() >= 3) return khz;
  return khz + QString(3 - khz.size(), u'0');
}

FrequencyParts SplitFrequency(const QString& stored) {
  QString f = stored;
  f.replace(u',', u'.');
  const qsizetype dot = f.indexOf(u'.');
  if (dot < 0) return {f, {}};
  return {f.left(dot), f.mid(dot + 1, 4)};
}

std::optional<LdaCaptions> LdaStatusCaptions(const QString& lda) {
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

QString RemarksForSave(const QString& remarks) {
  QString r = remarks;
  r.remove(u'\'');
  return r;
}

}  // namespace dialogs
