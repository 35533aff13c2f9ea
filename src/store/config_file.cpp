/*
 * Converts the program's settings to and from the bytes of config.ini, and saves or loads that
 * file. Saving first writes the settings to memory and reads them back, and refuses if a text
 * would change; only then does the file get written. Loading lays the file's lines over the
 * settings already in force. Both directions go through one numbered list of fields, which also
 * indexes the keys and the user's labels, so the three must keep the same order.
 */
#include "store/config_file.h"

#include <QFile>
#include <cmath>

#include "platform/text_file.h"
#include "store/numeric_text.h"
#include "store/text_cut.h"

namespace store {
namespace {

// The position is the link between a field, its label and its key. A new field needs an entry at
// the same place in kFieldLabels and ConfigKeys(), a case in PlainValue and one in
// ReadConfigBytes.
enum Field {
  kEstacion, kOperador, kDiferUtc, kLogenUso, kGridLoca, kUserLda, kPassLda, kNoBorrar, kPantalla,
  kMySota, kMyPota, kActivac, kHamqUser, kHamqPass, kLdaqWeb, kLdaqUser, kLdaqPass, kEqslUser,
  kEqslPass, kArcAudio, kPuerto, kPinPtt, kTAntes, kTDespues, kFieldCount
};

// What the user calls each value, for messages.
const char* const kFieldLabels[kFieldCount] = {
    "Estación", "Operador", "Diferencia UTC", "Log en uso", "Grid Locator", "Usuario (email) de LdA",
    "Contraseña de LdA", "No Borrar", "Oscura", "MY SOTA", "MY POTA", "Activación",
    "Usuario de HamQTH", "Contraseña de HamQTH", "Dirección de LdA", "Usuario de Log de Argentina",
    "Contraseña de Log de Argentina", "Usuario de eQSL", "Contraseña de eQSL", "Archivo de audio",
    "Puerto", "PinPTT", "mseg. antes", "mseg. después"};

// kPassLda is a password too but is not in this group: it is written and read as plain text.
bool IsScrambled(int field) { return field == kHamqPass || field == kLdaqPass || field == kEqslPass; }

QString Number(int v) { return QString::number(v); }

// The value written for a field, before any scrambling.
QString PlainValue(const Settings& s, int field) {
  // Callsigns are capitalised here rather than in the caller, so the file and the read-back
  // comparison in ConfigSaveProblem see the same form and a lower-case callsign is not taken for a
  // changed value.
  switch (field) {
    case kEstacion: return s.estacion.toUpper();
    case kOperador: return s.operador.toUpper();
    case kDiferUtc: return s.diferUtc;
    case kLogenUso: return s.logenUso;
    case kGridLoca: return s.gridLoca;
    case kUserLda: return s.userLda;
    case kPassLda: return s.passLda;
    case kNoBorrar: return Number(s.noBorrar);
    case kPantalla: return Number(s.pantalla);
    case kMySota: return s.mySota;
    case kMyPota: return s.myPota;
    case kActivac: return Number(s.activac);
    case kHamqUser: return s.hamqUser;
    case kHamqPass: return s.hamqPass;
    case kLdaqWeb: return s.ldaqWeb;
    case kLdaqUser: return s.ldaqUser;
    case kLdaqPass: return s.ldaqPass;
    case kEqslUser: return s.eqslUser;
    case kEqslPass: return s.eqslPass;
    case kArcAudio: return s.arcAudio;
    case kPuerto: return s.puerto;
    case kPinPtt: return Number(s.pinPtt);
    case kTAntes: return s.tAntes;
    case kTDespues: return s.tDespues;
  }
  return {};
}

QString StoredValue(const Settings& s, int field) {
  const QString v = PlainValue(s, field);
  return IsScrambled(field) ? ScramblePassword(v, kScrambleKey, 0) : v;
}

// A break inside a value would end its line early; the rest would be lost on reading, or taken as
// another setting if it began with a key.
bool HasLineBreak(const QString& v) { return v.contains(QChar('\r')) || v.contains(QChar('\n')); }

// Clamps to the 16-bit range before rounding, so "40000" gives 32767; halves round away from zero,
// so 2.5 gives 3.
int WholeNumber(const QString& text) {
  const double v = Val(text);
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return int(std::lround(v));
}

}  // namespace

// The padding spaces belong to the keys. Equal length and distinct text mean that no key is the
// start of another, so a line can match one key at most.
const QStringList& ConfigKeys() {
  static const QStringList keys = {
      "Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserLdA_=", "PassLdA_=", "NoBorrar=",
      "Pantalla=", "MySOTA__=", "MyPOTA__=", "Activac_=", "HAMQuser=", "HAMQpass=", "LDAQ_web=", "LDAQuser=",
      "LDAQpass=", "eQSLuser=", "eQSLpass=", "ArcAudio=", "Puerto  =", "PinPTT  =", "TAntes  =", "TDespues="};
  return keys;
}

// Each byte is shifted by the key byte at its position, the key repeating as needed. With text
// byte 200 and key byte 100, the sum 300 wraps to 45; going back, 45 - 100 = -55 wraps to 200.
QString ScramblePassword(const QString& text, const QString& key, int mode) {
  if ((mode != 0 && mode != -1) || text.isEmpty() || key.isEmpty()) return {};
  const QByteArray t = platform::EncodeCp1252(text);
  const QByteArray k = platform::EncodeCp1252(key);
  QByteArray out(t.size(), '\0');
  for (qsizetype i = 0; i < t.size(); ++i) {
    // Through unsigned char, because a plain char may be signed and codes above 127 would then
    // enter the sums as negative numbers.
    const int tc = static_cast<unsigned char>(t[i]);
    const int kc = static_cast<unsigned char>(k[i % k.size()]);
    int code;
    if (mode == 0) {
      code = tc + kc;
      if (code > 255) code -= 255;
    } else {
      code = tc - kc;
      if (code < 0) code += 255;
    }
    out[i] = static_cast<char>(code);
  }
  return platform::DecodeCp1252(out);
}

// The read-back starts from default settings, not from s, so a value the reader skips cannot look
// preserved merely because it was already there. The port and the two PTT times are skipped when
// empty, and their defaults are empty as well, so they still compare equal.
std::optional<ConfigProblem> ConfigSaveProblem(const Settings& s) {
  // What is kept is what reads back: the file as it would be written, read again, holds every
  // text exactly (not cut to the length a line keeps, no character lost to the encoding).
  const Settings back = ReadConfigBytes(ConfigFileBytes(s), Settings{});
  for (int f = 0; f < kFieldCount; ++f) {
    const QString plain = PlainValue(s, f);
    // Any text goes into the file (in UTF-8 when the code page cannot hold it); a password is
    // scrambled byte by byte, so it must fit the code page.
    bool ok = !HasLineBreak(plain) && (!IsScrambled(f) || platform::IsCp1252Encodable(plain));
    if (ok && IsScrambled(f)) {
      const QString stored = StoredValue(s, f);
      // The trial unscrambling is needed because wrapping by 255 gives bytes 0 and 255 the same
      // code: with key byte 100 both become 100, which comes back as 0. A password holding byte
      // 255 is therefore refused.
      ok = !HasLineBreak(stored) && ScramblePassword(stored, kScrambleKey, -1) == plain;
    }
    // Numbers are exempt from the comparison because reading may normalise them: an activac of 2
    // is written as "2" but reads back over the defaults as 0.
    const bool number = f == kNoBorrar || f == kPantalla || f == kActivac || f == kPinPtt;
    // Length is judged only for a value that passed the character checks, so a bad character is
    // reported first. Exactly 4096 characters are accepted, 4097 are not.
    const bool tooLong = ok && StoredValue(s, f).size() > kMaxConfigValueLength;
    if (ok && !tooLong && (number || PlainValue(back, f) == plain)) continue;
    const QString label = QString::fromUtf8(kFieldLabels[f]);
    QString message;
    if (tooLong)
      message = QStringLiteral("El valor de \"%1\" es demasiado largo para config.ini: se guardan hasta %2 "
                               "caracteres.").arg(label).arg(kMaxConfigValueLength);
    else if (IsScrambled(f))
      message = QStringLiteral("La %1 tiene caracteres que no se pueden guardar en config.ini.\r\n"
                               "Elija otra contraseña.").arg(label.at(0).toLower() + label.mid(1));
    else
      message = QStringLiteral("El valor de \"%1\" tiene caracteres que no se pueden guardar en config.ini.")
                    .arg(label);
    // Stops at the first problem in file order; the user hears of a second one at the next
    // attempt.
    return ConfigProblem{f, message, tooLong};
  }
  return std::nullopt;
}

QByteArray ConfigFileBytes(const Settings& s) {
  QString text;
  const QStringList& keys = ConfigKeys();
  // Scrambled passwords join the text as characters, not raw bytes, so they survive either
  // encoding and the whole file can use a single one.
  for (int f = 0; f < kFieldCount; ++f) text += keys[f] + StoredValue(s, f) + QStringLiteral("\r\n");
  // The code page as always; a value it cannot hold (a log book named in Greek, read from a file
  // an editor saved in UTF-8) makes the file UTF-8 with its byte-order mark, as it is read back.
  if (platform::IsCp1252Encodable(text)) return platform::EncodeCp1252(text);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

Settings ReadConfigBytes(const QByteArray& bytes, const Settings& current, QString* note) {
  Settings s = current;
  // A file saved by an editor may start with a UTF-8 byte-order mark; its text is then UTF-8.
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    const QByteArray rest = bytes.mid(3);
    // The mark alone is not enough: if the rest is not valid UTF-8, it is read in the code page
    // instead.
    text = platform::IsValidUtf8(rest) ? QString::fromUtf8(rest) : platform::DecodeCp1252(rest);
  } else {
    text = platform::DecodeCp1252(bytes);
  }
  const QStringList lines = platform::SplitLines(text);
  const QStringList& keys = ConfigKeys();
  // Optional, to tell a missing key from one with an empty value; both are applied after the loop,
  // when it is known whether the key appeared.
  std::optional<QString> grid, pantalla;
  QString held[kFieldCount];
  for (const QString& line : lines) {
    for (int f = 0; f < kFieldCount; ++f) {
      // The match is exact in case and spacing, and the value is taken untrimmed: "Puerto  =COM3"
      // gives "COM3", while "Puerto=COM3" matches nothing and is ignored.
      if (!line.startsWith(keys[f])) continue;
      QString v = line.mid(keys[f].size());
      if (v.size() > kMaxConfigValueLength) {
        // A value no setting needs (a file another program or an accident filled): its start is
        // used, and the operator is told, instead of the window freezing over it.
        TruncateWhole(v, kMaxConfigValueLength);
        if (note) {
          // Notes are appended, so several long values in one file give one line each, and text
          // the caller already had in the note stays.
          if (!note->isEmpty()) *note += QStringLiteral("\r\n");
          *note += QStringLiteral("En config.ini, el valor de \"%1\" es demasiado largo: se usan sus primeros %2 "
                                  "caracteres.")
                       .arg(QString::fromUtf8(kFieldLabels[f]))
                       .arg(kMaxConfigValueLength);
        }
      }
      switch (f) {
        case kEstacion: s.estacion = v; break;
        case kOperador: s.operador = v; break;
        case kDiferUtc: s.diferUtc = v; break;
        case kLogenUso: s.logenUso = v; break;
        case kGridLoca: grid = v; break;
        case kUserLda: s.userLda = v; break;
        case kPassLda: s.passLda = v; break;
        case kNoBorrar: s.noBorrar = WholeNumber(v); break;
        case kPantalla: pantalla = v; break;
        case kMySota: s.mySota = v; break;
        case kMyPota: s.myPota = v; break;
        case kActivac:
          if (Val(v) == 1) s.activac = 1;
          break;
        case kHamqUser: s.hamqUser = v; break;
        case kLdaqWeb: s.ldaqWeb = v; break;
        case kLdaqUser: s.ldaqUser = v; break;
        case kEqslUser: s.eqslUser = v; break;
        case kArcAudio: s.arcAudio = v; break;
        case kPuerto: if (!v.isEmpty()) s.puerto = v; break;
        case kTAntes: if (!v.isEmpty()) s.tAntes = v; break;
        case kTDespues: if (!v.isEmpty()) s.tDespues = v; break;
        // Compares the text itself, unlike the other numeric settings, so "01" or an empty value
        // gives 0.
        case kPinPtt: s.pinPtt = v == QLatin1String("1") ? 1 : 0; break;
        // Kept scrambled until the loop ends, so that a repeated key is unscrambled once, from its
        // last line.
        case kHamqPass: case kLdaqPass: case kEqslPass: held[f] = v; break;
      }
      break;  // keys are distinct at the start of a line
    }
  }
  if (!lines.isEmpty()) {
    // A password whose line was absent is still an empty string here, and unscrambling that gives
    // an empty string, which is what clears the old one.
    s.hamqPass = ScramblePassword(held[kHamqPass], kScrambleKey, -1);
    s.ldaqPass = ScramblePassword(held[kLdaqPass], kScrambleKey, -1);
    s.eqslPass = ScramblePassword(held[kEqslPass], kScrambleKey, -1);
  }
  s.gridLoca = grid.value_or(QString());
  if (pantalla) s.pantalla = WholeNumber(*pantalla);
  return s;
}

bool SaveConfigFile(const QString& path, const Settings& s, QString* error) {
  // Checked before anything is written, so refused settings leave the existing file as it was.
  if (const auto problem = ConfigSaveProblem(s)) {
    if (error) *error = problem->message;
    return false;
  }
  QString why;
  if (!platform::WriteFileAtomically(path, ConfigFileBytes(s), &why)) {
    if (error) *error = QStringLiteral("No se pudo guardar la configuración en %1\r\n%2").arg(path, why);
    return false;
  }
  return true;
}

std::optional<Settings> LoadConfigFile(const QString& path, const Settings& current, QString* error, QString* note) {
  // On failure neither the current settings nor the note is touched; the result is empty and only
  // the error text is set, if the caller asked for it.
  const auto bytes = platform::ReadFileBytes(path);
  if (!bytes) {
    if (error) *error = QStringLiteral("No se pudo leer la configuración de %1").arg(path);
    return std::nullopt;
  }
  return ReadConfigBytes(*bytes, current, note);
}

}  // namespace store
