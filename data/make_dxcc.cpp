// Makes dxcc.txt, the country table shipped beside the program, from cty.csv of the field's
// country files: one line "prefix;country" per prefix, in cty.csv order (the first line of a prefix
// wins), Windows-1252 with CR LF. Whole-callsign exceptions ("=CALL") are left out: the table is
// matched by prefix, and they would outnumber the lines the lookup reads. Entities marked "*" are
// not DXCC entities and are left out too. Countries are named in Spanish from a table of
// "cty.csv name<TAB>Spanish name" lines (UTF-8); a name the table lacks stays as cty.csv gives it,
// with a warning.
//
// usage: make_dxcc <cty.csv> <country_names_es.tsv> <dxcc.txt>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

// The Spanish names by cty.csv name; lines starting with '#' and empty lines are skipped.
bool readSpanishNames(const char* path, std::map<std::string, std::string>& names) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "make_dxcc: cannot read " << path << "\n";
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      std::cerr << "make_dxcc: " << path << ": not \"name<TAB>nombre\": " << line << "\n";
      return false;
    }
    names[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_dxcc <cty.csv> <country_names_es.tsv> <dxcc.txt>\n";
    return 2;
  }
  std::map<std::string, std::string> spanish;
  if (!readSpanishNames(argv[2], spanish)) return 1;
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
    if (const auto it = spanish.find(name); it != spanish.end()) name = it->second;
    else std::cerr << "make_dxcc: warning: no Spanish name for \"" << name << "\" in " << argv[2] << "\n";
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
  const std::string tmp = std::string(argv[3]) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f.flush()) {
      std::cerr << "make_dxcc: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[3]) != 0) {
    std::cerr << "make_dxcc: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
