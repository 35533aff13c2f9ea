/*
 * Finds a callsign's country by its longest known prefix. The constructor builds a prefix tree
 * from the text lines, countryOfPrefix walks it, and CountryFromCall swaps Argentina for a
 * province. One program-wide table serves the lookups that name no table; until it is loaded they
 * find nothing.
 */
#include "store/dxcc_table.h"

#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "store/callsign_rules.h"

namespace store {
namespace {

QString trimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b);
}

DxccPrefixTable& programTable() {
  static DxccPrefixTable table;
  return table;
}

}  // namespace

DxccPrefixTable::DxccPrefixTable(const QStringList& lines) {
  lines_.reserve(lines.size());
  for (const QString& line : lines) lines_ << trimBlanks(line);
  const qsizetype usable = std::min<qsizetype>(lines_.size(), kMaxLookupLines);
  for (qsizetype i = 0; i < usable; ++i) {
    const QString& line = lines_[i];
    // A line of spaces also ends the table, since trimming has emptied it.
    if (line.isEmpty()) break;  // the table ends at its first empty line
    const qsizetype first = line.indexOf(u';');
    if (first < 0) continue;  // not "prefix;country": unusable
    int32_t node = 0;
    for (qsizetype k = 0; k < first; ++k) {
      // The parent node sits above the low 16 bits, so equal characters under different parents
      // stay apart: "LU" uses 0x4C under node 0, then 0x10055 if "L" became node 1.
      const uint64_t key = (uint64_t(node) << 16) | line[k].unicode();
      auto it = children_.find(key);
      if (it == children_.end()) {
        // The new node's number is the index that the push_back below fills; keep the two
        // together.
        it = children_.emplace(key, int32_t(countryOf_.size())).first;
        countryOf_.push_back(-1);
      }
      node = it->second;
    }
    // First line of a prefix wins.
    if (countryOf_[size_t(node)] < 0) {
      countryOf_[size_t(node)] = int32_t(countries_.size());
      countries_ << line.mid(line.lastIndexOf(u';') + 1, kMaxCountryLength);
    }
  }
}

int32_t DxccPrefixTable::childOf(int32_t node, char16_t unit) const {
  const auto it = children_.find((uint64_t(node) << 16) | unit);
  return it == children_.end() ? -1 : it->second;
}

QString DxccPrefixTable::countryOfPrefix(const QString& callsign) const {
  // The deepest node on the callsign's path that names a country: its longest prefix in the table.
  int32_t best = countryOf_[0];
  // With "L" and "LU" in the table, "LW1" takes the country of "L", finds no child for "W" and
  // stops with it.
  int32_t node = 0;
  for (const QChar c : callsign) {
    node = childOf(node, c.unicode());
    if (node < 0) break;
    if (countryOf_[size_t(node)] >= 0) best = countryOf_[size_t(node)];
  }
  return best < 0 ? QString() : countries_[best];
}

const DxccPrefixTable& ProgramDxccTable() { return programTable(); }

void SetProgramDxccTable(DxccPrefixTable table) { programTable() = std::move(table); }

bool LoadDxccPrefixTable(const QString& path) {
  const auto lines = platform::ReadTextLines(path);
  // A failed read also discards a table loaded earlier.
  SetProgramDxccTable(lines ? DxccPrefixTable(*lines) : DxccPrefixTable());
  return lines.has_value();
}

bool LoadDxccPrefixTable() { return LoadDxccPrefixTable(platform::ProgramFile(QStringLiteral("dxcc.txt"))); }

QString CountryFromCall(const DxccPrefixTable& table, const QString& callsign) {
  // Without this check, a line with an empty prefix would answer an empty callsign.
  if (callsign.isEmpty()) return {};
  const QString country = table.countryOfPrefix(callsign);
  if (country == QLatin1String("Argentina")) return ProvinceFromCallPosition(callsign);
  return country;
}

QString CountryFromCall(const QString& callsign) { return CountryFromCall(ProgramDxccTable(), callsign); }

}  // namespace store
