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

// The message of a failed date check, or an empty text when the date passes: a real calendar day
// in any form the rest of the program reads a stored date in ("05/07/2024", "4/1/2018",
// "2018-01-13"), with a year from 1000 on.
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

// The texts of the editor's boxes (and of its mode list and band label), as filled and at a save.
struct EditorTexts {
  QString myCall, estacion, operador, fecha, hora, rse, rsr, obs, miGrid, suGrid;
  QString modo, mhz, khz, banda, nombreSat, sota, iota, pota, mysota;
};

// What a save writes: a field whose box still shows what the opener put in is written back
// exactly as it was stored; an edited one as edited (a date as "dd/mm/yyyy", references without
// outer blanks, the satellite in capitals, a frequency from its MHz and kHz boxes with the band
// the label shows). The upload state is cleared and the province follows the other station.
QsoEdit EditToSave(const QsoRow& stored, const EditorTexts& filled, const EditorTexts& now);

}  // namespace dialogs
