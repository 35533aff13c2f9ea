#include "store/callsign_rules.h"

namespace store {
namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Province index (into ProvinceTable) by first suffix letter A..Z; G and X pick their second
// province when the next character's code is above that of "M".
constexpr int kProvinceByLetter[26] = {
    0, 0, 0,  // A B C  Capital
    1, 1,     // D E    Buenos Aires
    2,        // F      Santa Fe
    3,        // G      Chaco / Formosa
    5,        // H      Córdoba
    6,        // I      Misiones
    7,        // J      Entre Ríos
    8,        // K      Tucumán
    9,        // L      Corrientes
    10,       // M      Mendoza
    11,       // N      Santiago del Estero
    12,       // O      Salta
    13,       // P      San Juan
    14,       // Q      San Luis
    15,       // R      Catamarca
    16,       // S      La Rioja
    17,       // T      Jujuy
    18,       // U      La Pampa
    19,       // V      Río Negro
    20,       // W      Chubut
    21,       // X      Tierra del Fuego / Santa Cruz
    23,       // Y      Neuquén
    24,       // Z      Antártida
};

}  // namespace

const QStringList& ProvinceTable() {
  static const QStringList table = {
      QStringLiteral("Capital"),          QStringLiteral("Buenos Aires"),
      QStringLiteral("Santa Fe"),         QStringLiteral("Chaco"),
      QStringLiteral("Formosa"),          QStringLiteral("Córdoba"),
      QStringLiteral("Misiones"),         QStringLiteral("Entre Ríos"),
      QStringLiteral("Tucumán"),          QStringLiteral("Corrientes"),
      QStringLiteral("Mendoza"),          QStringLiteral("Santiago del Estero"),
      QStringLiteral("Salta"),            QStringLiteral("San Juan"),
      QStringLiteral("San Luis"),         QStringLiteral("Catamarca"),
      QStringLiteral("La Rioja"),         QStringLiteral("Jujuy"),
      QStringLiteral("La Pampa"),         QStringLiteral("Río Negro"),
      QStringLiteral("Chubut"),           QStringLiteral("Tierra del Fuego"),
      QStringLiteral("Santa Cruz"),       QStringLiteral("Neuquén"),
      QStringLiteral("Antártida"),
  };
  return table;
}

bool IsValidCallsign(const QString& text) {
  int digits = 0, others = 0;
  for (const QChar c : text) (isDigit(c) ? digits : others)++;
  return digits > 0 && others > 0;
}

std::optional<QString> GetArgentineSuffix(const QString& callsign) {
  const QString call = callsign.toUpper();
  if (call.startsWith(QLatin1String("AZ")) || call.startsWith(QLatin1String("AY")))
    return call.mid(3, 10);
  if (call.size() < 2 || call[0] != u'L') return std::nullopt;
  const char16_t c = call[1].unicode();
  if (!((c >= u'1' && c <= u'9') || (c >= u'O' && c <= u'W'))) return std::nullopt;
  const QString rest = call.mid(3, 10);
  for (qsizetype i = 0; i < rest.size(); ++i)
    if (!isDigit(rest[i])) return rest.mid(i, 2);
  return rest;
}

QString GetProvinceFromLetter(const QString& suffix) {
  if (suffix.isEmpty()) return {};
  const char16_t first = suffix[0].unicode();
  if (first < u'A' || first > u'Z') return {};
  int index = kProvinceByLetter[first - u'A'];
  if (first == u'G' || first == u'X') {
    // A lone G or X reads as GA / XA.
    const char16_t second = suffix.size() > 1 ? suffix[1].unicode() : u'A';
    if (second > u'M') ++index;
  }
  return ProvinceTable()[index];
}

QString GetProvinceFromCall(const QString& callsign) {
  const QString call = callsign.toUpper();
  const qsizetype slashes = call.count(u'/');
  if (slashes == 1) {
    const qsizetype at = call.indexOf(u'/');
    const QString location = call.mid(at + 1, 20);
    if (location == QLatin1String("MM") || location == QLatin1String("MA")) return {};
    if (!GetArgentineSuffix(call.left(at))) return {};
    return GetProvinceFromLetter(location);
  }
  if (slashes == 2) return {};
  // No "/" or three and more: the suffix decides.
  const auto suffix = GetArgentineSuffix(call);
  return suffix ? GetProvinceFromLetter(*suffix) : QString();
}

QString ProvinceFromCallPosition(const QString& callsign) {
  const qsizetype at = callsign.indexOf(u'/');
  return GetProvinceFromLetter(at >= 0 ? callsign.mid(at + 1, 5) : callsign.mid(3, 10));
}

QString CountryFromCallSouthAmerica(const QString& callsign) {
  if (!callsign.startsWith(QLatin1String("AY")) && !callsign.startsWith(u'L')) {
    struct Prefix { const char* prefix; const char* country; };
    static const Prefix kPrefixes[] = {
        {"CW", "Uruguay"}, {"CX", "Uruguay"},  {"PP", "Brasil"}, {"PU", "Brasil"},
        {"PY", "Brasil"},  {"3G", "Chile"},    {"CB", "Chile"},  {"CA", "Chile"},
        {"CE", "Chile"},   {"ZP", "Paraguay"}, {"OA", "Perú"},
    };
    const QString two = callsign.left(2);
    for (const auto& p : kPrefixes)
      if (two == QLatin1String(p.prefix)) return QString::fromUtf8(p.country);
  }
  return ProvinceFromCallPosition(callsign);
}

}  // namespace store
