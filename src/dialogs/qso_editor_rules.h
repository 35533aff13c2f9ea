#pragma once
// The QSO editor's rules that need no window: field checks, the frequency split, the opener lists
// and the values a save writes.
#include <QString>
#include <QStringList>
#include <optional>

#include "dialogs/qso_row.h"

namespace dialogs {

// Which opener fills the editor; they differ in their mode and MHz lists and in the badges.
enum class EditorOpener { MainList, SearchList, LastQsoKey };

QStringList EditorModeList(EditorOpener opener);
QStringList EditorMhzList(EditorOpener opener);

// The message of a failed date check, or an empty text when the date passes
// ("dd/mm/yyyy" in digits, a year from 1000 on, a real calendar date read day first).
QString EditorDateError(const QString& date);
// The message of a failed time check ("hh:mm" of digits, hours to 23, minutes to 59), or empty.
QString EditorTimeError(const QString& time);

// Short kHz entries are filled with zeros on the right: "" -> "000", "1" -> "100", "05" -> "050".
QString CompleteKhz(const QString& khz);

// A stored frequency as the editor shows it: a "," reads as "."; MHz is the text before the
// first ".", kHz at most four characters after it; without a point everything is MHz.
struct FrequencyParts {
  QString mhz;
  QString khz;
};
FrequencyParts SplitFrequency(const QString& stored);

// "SI"/"NO" captions of the LdA status (0 or empty, 1, 2); nullopt leaves them as they are.
struct LdaCaptions {
  QString subido;
  QString confirmado;
};
std::optional<LdaCaptions> LdaStatusCaptions(const QString& lda);

// The badges: "S2S" when both SOTA references hold text, "P2P" when both POTA references do.
bool ShowS2S(const QString& sota, const QString& mysota);
bool ShowP2P(const QString& pota, const QString& iota);

// The caption of the editor for a row.
QString EditorCaption(int64_t id);

// Remarks are stored without apostrophes.
QString RemarksForSave(const QString& remarks);

}  // namespace dialogs
