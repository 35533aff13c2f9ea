#pragma once
// The country table of dxcc.txt: lines "prefix;...;country", first line of a prefix wins.
// Lookups walk a tree of the prefixes built once at load along the callsign: linear in its length.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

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
  // The prefixes as a tree of UTF-16 units, so that a lookup walks the callsign once, whatever
  // the length of the longest prefix: node 0 is the empty prefix.
  int32_t childOf(int32_t node, char16_t unit) const;
  QStringList lines_;
  std::unordered_map<uint64_t, int32_t> children_;  // (node << 16 | unit) -> node
  std::vector<int32_t> countryOf_{-1};              // per node: index into countries_, -1 none
  QStringList countries_;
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
