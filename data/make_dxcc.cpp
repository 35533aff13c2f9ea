// Makes dxcc.txt, the country table shipped beside the program, from cty.csv of the field's
// country files: one line "prefix;country" per prefix, in cty.csv order (the first line of a prefix
// wins), Windows-1252 with CR LF. Whole-callsign exceptions ("=CALL") are left out: the table is
// matched by prefix, and they would outnumber the lines the lookup reads. Entities marked "*" are
// not DXCC entities and are left out too.
//
// usage: make_dxcc <cty.csv> <dxcc.txt>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names the program shows in Spanish.
const std::map<std::string, std::string> kSpanishNames = {
    {"Argentina", "Argentina"}, {"Chile", "Chile"},       {"Uruguay", "Uruguay"},
    {"Brazil", "Brasil"},       {"Paraguay", "Paraguay"}, {"Peru", "Per\xC3\xBA"},
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(s);
  while (std::getline(in, field, sep)) out.push_back(field);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// Removes the zone, position and continent overrides: (n) [n] <lat/lon> {cont} ~tz~.
std::string stripModifiers(const std::string& entry) {
  std::string out;
  char closing = 0;
  for (char c : entry) {
    if (closing) {
      if (c == closing) closing = 0;
      continue;
    }
    switch (c) {
      case '(': closing = ')'; break;
      case '[': closing = ']'; break;
      case '<': closing = '>'; break;
      case '{': closing = '}'; break;
      case '~': closing = '~'; break;
      case ';': break;
      default: out += c;
    }
  }
  return out;
}

// UTF-8 (or plain ASCII) to Windows-1252 for the Latin-1 range; anything else becomes '?'.
std::string toCp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      out += '?';
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_dxcc <cty.csv> <dxcc.txt>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_dxcc: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string out;
  std::set<std::string> seen;
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto fields = split(line, ',');
    if (fields.size() < 10 || fields[0].empty() || fields[0][0] == '*') continue;
    // The name may hold commas: it spans from the second field to the ninth from the end.
    std::string name = fields[1];
    for (size_t i = 2; i + 8 < fields.size(); ++i) name += "," + fields[i];
    if (const auto it = kSpanishNames.find(name); it != kSpanishNames.end()) name = it->second;
    for (const auto& entry : split(fields.back(), ' ')) {
      if (entry.empty() || entry[0] == '=') continue;
      const std::string prefix = stripModifiers(entry);
      if (prefix.empty() || !seen.insert(prefix).second) continue;
      out += prefix + ";" + toCp1252(name) + "\r\n";
      ++lines;
    }
  }
  if (lines == 0) {
    std::cerr << "make_dxcc: no prefixes found in " << argv[1] << "\n";
    return 1;
  }
  const std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f.flush()) {
      std::cerr << "make_dxcc: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::cerr << "make_dxcc: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
