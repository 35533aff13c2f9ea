#pragma once
// Value rules of contest QSOs: frequencies by band, derived reports, date and time forms,
// serial arithmetic and the presence check of the entry fields. No window, no database.
#include <QString>
#include <QStringList>
#include <optional>

namespace contest {

inline const QString kIncremental = QStringLiteral("Incremental");
inline const QString kFija = QStringLiteral("Fija");

// The longest texts the contest boxes take: a callsign as long as the log book's; the serial of an
// "Incremental" contest as wide as its Cabrillo column (so at most 999999); the exchange of a
// "Fija" contest as long as a callsign; a date "dd/mm/yyyy" and a time "hh:mm".
inline constexpr int kContestCallLength = 15;
inline constexpr int kContestSerialLength = 6;
inline constexpr int kContestExchangeLength = 15;
inline constexpr int kContestDateLength = 10;
inline constexpr int kContestTimeLength = 5;
inline constexpr int kHighestSerial = 999999;
// The serial or exchange limit of a contest of that serial type.
inline int ContestExchangeLimit(bool incremental) { return incremental ? kContestSerialLength : kContestExchangeLength; }

// The bands and modes of the contest window, in list order. Every stored contest QSO carries one
// of each, so every exporter can write it.
const QStringList& ContestBands();
const QStringList& ContestModes();

// kHz digits stored for a QSO entered on `band` in `mode` ("SSB"/"FM" phone, else other);
// empty for a band outside the contest band list.
QString ContestBandFrequency(const QString& band, const QString& mode);
// MHz text handed to the log book when a contest is transferred ("7.000" for "40m"); empty
// for a band outside the list.
QString TransferFrequency(const QString& band);
// The signal report a contest QSO is shown and transferred with: "59" for SSB and FM, else "599".
QString ContestReport(const QString& mode);

// "dd/mm/yyyy" and "hh:mm" (the contest window's boxes) to "yyyymmdd" and "hhmm"; nullopt when
// the box does not hold a real date or time.
std::optional<QString> StoredContestDate(const QString& ddmmyyyy);
std::optional<QString> StoredContestTime(const QString& hhmm);
// The stored forms back to the log book's "dd/mm/yyyy" and "hh:mm:00".
QString LogBookDate(const QString& yyyymmdd);
QString LogBookTime(const QString& hhmm);

// Leading number of a text as the classic numeric conversion reads it ("007" 7, "12 QSOs" 12,
// "" 0, "ABC" 0).
long long LeadingNumber(const QString& text);

// The six entry fields that must hold text before a QSO is stored, in the order they are tested.
enum class EntryField { None, OwnCall, Date, Time, Station, Sent, Received };
struct EntryValues {
  QString ownCall, date, time, station, sent, received;
};
// The first empty field (None when all hold text; blanks count as text).
EntryField FirstMissingField(const EntryValues& v);
// Warning shown for a missing field.
QString MissingFieldMessage(EntryField f);

// Key filters. Returns the character to pass on (upper case) or a null QChar to drop it.
// Backspace always passes.
QChar FilterCallsignKey(QChar c);                    // A-Z, 0-9, "/", "?"
QChar FilterDigitsKey(QChar c);                      // 0-9, "?"
QChar FilterSerialKey(QChar c, bool incremental);    // digits (+ A-Z for a fixed exchange), "?"
QChar FilterDateKey(QChar c);                        // 0-9, "/", "?"
QChar FilterTimeKey(QChar c);                        // 0-9, ":", "?"

// The contest window's checks on leaving a box; empty text when there is nothing to say.
// Own call equal to the station: "QSO con X ???".
QString SameCallWarning(const QString& station, const QString& ownCall);
// Letters only or digits only: "X NO Parece ser una Señal distintiva Válida!".
bool LooksLikeCallsign(const QString& call);
QString NotACallsignWarning(const QString& call);
// Date box: a missing year becomes 2000, as the box has always done; the result is the box's
// new text and the warning (empty when valid).
struct CheckedText {
  QString text;
  QString warning;
};
CheckedText CheckContestDateBox(const QString& text);
// Time box: rewritten as "hh:mm" where it reads as a time; warning when it is no time.
CheckedText CheckContestTimeBox(const QString& text);

// The checks made when the boxes are left, made again by Enter before a QSO is stored (keys typed
// ahead may store it before those checks ran): the own callsign, the date and time when typed
// (rewritten as leaving them rewrites them), the other station (not the own callsign, and
// plausible). `field` is the first box refused, with its warning; None when all pass.
struct StoringCheck {
  EntryField field = EntryField::None;
  QString warning;
  QString date, time;  // the boxes' texts after the rewriting
};
StoringCheck CheckBoxesBeforeStoring(const EntryValues& v, bool typedDateTime);

}  // namespace contest
