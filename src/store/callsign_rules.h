#pragma once
// What a callsign says: validity, Argentine suffix and province, South American country.
// The country lookup over dxcc.txt is in dxcc_table.h.
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// The 25 Argentine provinces in the order of the provinces grid.
const QStringList& ProvinceTable();

// True when the text holds at least one digit and at least one other character.
bool IsValidCallsign(const QString& text);

// The suffix of an Argentine callsign (upper-cased first); nullopt when the callsign is not of an
// Argentine form. An empty or all-digit suffix still marks the callsign as Argentine.
std::optional<QString> GetArgentineSuffix(const QString& callsign);

// The province that the first character of the suffix selects (G and X split by the second
// character); empty when none does.
QString GetProvinceFromLetter(const QString& suffix);

// The province of an Argentine callsign, honouring a province letter after a single "/";
// empty for any callsign that yields none.
QString GetProvinceFromCall(const QString& callsign);

// The province rule of the country lookups: the text after the first "/" (at most 5 characters)
// or else the text from the fourth character (at most 10), read by GetProvinceFromLetter.
QString ProvinceFromCallPosition(const QString& callsign);

// The country of a few South American prefixes, otherwise ProvinceFromCallPosition.
// The callsign's case is not changed.
QString CountryFromCallSouthAmerica(const QString& callsign);

}  // namespace store
