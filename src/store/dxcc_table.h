#pragma once
// The country table of dxcc.txt: lines "prefix;...;country", first line of a prefix wins.
// Lookups go through a hash of the prefixes built once at load, probing the callsign's
// prefixes longest first.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <unordered_map>

namespace store {

class DxccPrefixTable {
 public:
  // Lines that take part in lookups: the table ends at the first empty line and at this count.
  static constexpr int kMaxLookupLines = 22901;
  // Countries are cut to this many characters.
  static constexpr int kMaxCountryLength = 100;

  DxccPrefixTable() = default;
  // Lines in file order; each is trimmed of leading and trailing blanks.
  explicit DxccPrefixTable(const QStringList& lines);

  // The country of the longest prefix of the callsign that the table holds (exact, case kept),
  // as the table names it; empty when none matches. A line with an empty prefix answers a
  // callsign that nothing else matched.
  QString countryOfPrefix(const QString& callsign) const;

  // The trimmed lines as loaded (all of them, also those past the lookup limit).
  const QStringList& lines() const { return lines_; }
  bool isEmpty() const { return lines_.isEmpty(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
  };
  QStringList lines_;
  std::unordered_map<std::u16string, QString, Hash, std::equal_to<>> byPrefix_;
  qsizetype longestPrefix_ = 0;
};

// The program's table, empty until LoadDxccPrefixTable succeeds.
const DxccPrefixTable& ProgramDxccTable();
// Replaces the program's table (tests, start-up).
void SetProgramDxccTable(DxccPrefixTable table);
// Loads dxcc.txt from the program folder (Windows-1252) into the program's table. A missing file
// leaves the table empty and returns false. Any number of lines loads.
bool LoadDxccPrefixTable();
bool LoadDxccPrefixTable(const QString& path);

// The country of the callsign from the given table, with the province in place of "Argentina";
// empty when the callsign is empty or no prefix matches. The case of the callsign is kept.
QString CountryFromCall(const DxccPrefixTable& table, const QString& callsign);
// The same over the program's table.
QString CountryFromCall(const QString& callsign);

}  // namespace store
