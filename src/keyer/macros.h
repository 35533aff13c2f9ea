#pragma once
// The seven contest macros F1..F7: defaults, placeholder expansion, macros_concurso.cfg.
#include <QString>
#include <array>

namespace keyer {

inline constexpr int kMacroCount = 7;
using MacroTexts = std::array<QString, kMacroCount>;  // [0] = F1 .. [6] = F7

MacroTexts DefaultMacros();
// Captions of the macro labels of the contest window ("F1-CQ" .. "F7- NR?").
QString MacroCaption(int index);

// What a macro knows of the contest window when it runs.
struct MacroContext {
  QString ownCall;         // Text2
  QString otherCall;       // Corresponsal
  QString sentSerial;      // RSE
  bool serialIncremental = true;  // Label3 reads "Incremental"
  bool cutNumbers = false;        // "0T-9N" ticked
  QString receivedSerial;  // RSR
};

struct ExpandedMacro {
  QString text;           // what is queued for sending
  bool storeQso = false;  // "#LOG#" was present and the call and received serial are filled
};

// Expands macro `index` (0 = F1) from `text`: each slot fills only its own placeholders; the
// others stay and are keyed as text.
ExpandedMacro ExpandMacro(int index, const QString& text, const MacroContext& ctx);
// The serial sent for "#SERIE#": when incremental "00" before 0..9 and "0" before 10 on (123 ->
// "0123"); as typed when fixed.
QString SentSerial(const QString& rse, bool incremental);

// Applies the lines of macros_concurso.cfg to `macros`: each "macroN=" found in a line sets
// macro N to that line with the key removed; later lines win, missing keys keep their value.
void ApplyMacroLines(const QStringList& lines, MacroTexts& macros);
// Reads macros_concurso.cfg of the program folder into `macros`; false when it cannot be read.
bool LoadMacroFile(MacroTexts& macros);
// Writes macros_concurso.cfg (through a temporary name); false with *error on failure.
bool SaveMacroFile(const MacroTexts& macros, QString* error = nullptr);
QString MacroFilePath();

}  // namespace keyer
