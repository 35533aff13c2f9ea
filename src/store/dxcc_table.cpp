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
    if (line.isEmpty()) break;  // the table ends at its first empty line
    const qsizetype first = line.indexOf(u';');
    if (first < 0) continue;  // not "prefix;country": unusable
    const QString country = line.mid(line.lastIndexOf(u';') + 1, kMaxCountryLength);
    std::u16string prefix(reinterpret_cast<const char16_t*>(line.constData()), size_t(first));
    // First line of a prefix wins.
    if (byPrefix_.try_emplace(std::move(prefix), country).second)
      longestPrefix_ = std::max(longestPrefix_, first);
  }
}

QString DxccPrefixTable::countryOfPrefix(const QString& callsign) const {
  if (byPrefix_.empty()) return {};
  const std::u16string_view call(reinterpret_cast<const char16_t*>(callsign.constData()),
                                 size_t(callsign.size()));
  // Longest first, down to the empty prefix.
  for (qsizetype n = std::min(callsign.size(), longestPrefix_); n >= 0; --n) {
    const auto it = byPrefix_.find(call.substr(0, size_t(n)));
    if (it != byPrefix_.end()) return it->second;
  }
  return {};
}

const DxccPrefixTable& ProgramDxccTable() { return programTable(); }

void SetProgramDxccTable(DxccPrefixTable table) { programTable() = std::move(table); }

bool LoadDxccPrefixTable(const QString& path) {
  const auto lines = platform::ReadTextLines(path);
  SetProgramDxccTable(lines ? DxccPrefixTable(*lines) : DxccPrefixTable());
  return lines.has_value();
}

bool LoadDxccPrefixTable() { return LoadDxccPrefixTable(platform::ProgramFile(QStringLiteral("dxcc.txt"))); }

QString CountryFromCall(const DxccPrefixTable& table, const QString& callsign) {
  if (callsign.isEmpty()) return {};
  const QString country = table.countryOfPrefix(callsign);
  if (country == QLatin1String("Argentina")) return ProvinceFromCallPosition(callsign);
  return country;
}

QString CountryFromCall(const QString& callsign) { return CountryFromCall(ProgramDxccTable(), callsign); }

}  // namespace store
