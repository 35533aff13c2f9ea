#pragma once
// config.ini: the program's settings, 24 lines of a 9-character key and its value, Windows-1252 with
// CR LF. Three passwords are stored scrambled. Plain functions over plain data; the windows copy the
// values to and from their controls.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// The longest value a line of config.ini keeps; a longer one is cut when read.
constexpr int kMaxConfigValueLength = 4096;

// Key of the password scrambler, the same for the three stored passwords.
inline const QString kScrambleKey = QStringLiteral("KR7TNq26b");

// The values of config.ini. Check-box states are their values (0 clear, 1 ticked, 2 greyed).
struct Settings {
  QString estacion;         // "Estacion="  own station callsign
  QString operador;         // "Operador="  operator callsign
  QString diferUtc = QStringLiteral("-3");  // "DiferUTC="  UTC offset in hours, as typed
  QString logenUso;         // "LogenUso="  log book in use
  QString gridLoca;         // "GridLoca="  own grid locator
  QString userLda;          // "UserLdA_="  login of the LdA account test
  QString passLda;          // "PassLdA_="  its password, stored plain
  int noBorrar = 0;         // "NoBorrar="  state of the "No Borrar" box
  int pantalla = 0;         // "Pantalla="  state of the "Oscura" box
  QString mySota;           // "MySOTA__="  own SOTA reference
  QString myPota;           // "MyPOTA__="  own POTA reference
  int activac = 0;          // "Activac_="  state of the "Activación" box
  QString hamqUser;         // "HAMQuser="
  QString hamqPass;         // "HAMQpass="  scrambled in the file
  QString ldaqWeb;          // "LDAQ_web="  base address of the LdA web service
  QString ldaqUser;         // "LDAQuser="
  QString ldaqPass;         // "LDAQpass="  scrambled in the file
  QString eqslUser;         // "eQSLuser="
  QString eqslPass;         // "eQSLpass="  scrambled in the file
  QString arcAudio;         // "ArcAudio="  path of the CQ audio file
  QString puerto;           // "Puerto  ="  PTT port: "NINGUNO" or a port name
  int pinPtt = 0;           // "PinPTT  ="  1 = RTS, 0 = DTR
  QString tAntes;           // "TAntes  ="  PTT lead time, ms
  QString tDespues;         // "TDespues="  PTT tail time, ms

  bool operator==(const Settings&) const = default;
};

// The 24 keys in the order the file is written.
const QStringList& ConfigKeys();

// Scrambles (mode 0) or unscrambles (mode -1) a text over its Windows-1252 codes with the repeated
// key; the wrap is by 255. Any other mode, or an empty text, gives "".
QString ScramblePassword(const QString& text, const QString& key, int mode);

// A value that cannot be written faithfully: one that would not read back the same, such as a
// value with a line break, one longer than a line of the file keeps (kMaxConfigValueLength), a
// password outside the code page or one whose scrambled form holds a line break.
struct ConfigProblem {
  int field;             // index into ConfigKeys()
  QString message;       // Spanish, for the user
  bool tooLong = false;  // longer than the file keeps
};
// The first such value; nullopt when every value can be stored.
std::optional<ConfigProblem> ConfigSaveProblem(const Settings& s);

// The file's bytes for these settings: 24 lines, callsigns in capitals, passwords scrambled; in
// the code page, or in UTF-8 after a byte-order mark when a value does not fit the code page.
QByteArray ConfigFileBytes(const Settings& s);

// Reads the file's bytes over the settings in force, as the settings are loaded: a key applies
// where a line starts with it (the last such line wins); a missing key keeps the current value,
// except the grid, which is emptied, and the three scrambled passwords, which are emptied when the
// file has at least one line. "Activac_=" only ever ticks; "Puerto  =", "TAntes  =" and
// "TDespues=" are taken only when not empty. "LDAQ_web=" is left empty when the file has none.
// A value longer than kMaxConfigValueLength is cut to it, and *note (when given) says which, in
// Spanish.
Settings ReadConfigBytes(const QByteArray& bytes, const Settings& current, QString* note = nullptr);

// Writes config.ini atomically. Refuses (false, *error holds a Spanish message) settings that
// ConfigSaveProblem() rejects, and reports a write failure the same way.
bool SaveConfigFile(const QString& path, const Settings& s, QString* error = nullptr);
// Reads config.ini over `current`; nullopt (and a Spanish message in *error) when the file cannot
// be read, so the caller keeps the values in force.
std::optional<Settings> LoadConfigFile(const QString& path, const Settings& current, QString* error = nullptr,
                                       QString* note = nullptr);

}  // namespace store
