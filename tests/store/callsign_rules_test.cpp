/*
 * Checks what can be read from a callsign alone: whether it is plausible, its Argentine suffix,
 * the province its letters stand for and, for neighbouring countries, the country name. Each table
 * pairs a text with the exact answer, and an empty answer means that nothing could be told. The
 * accented names must match the province table letter for letter.
 */
#include <gtest/gtest.h>

#include "store/callsign_rules.h"

using namespace store;

namespace {
// Decodes as UTF-8, so that names such as "Córdoba" compare as characters and not as bytes.
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Positions count as well as names, so inserting or sorting entries breaks this test even when no
// name is lost.
TEST(CallsignRules, ProvinceTableOrderIsTheGridOrder) {
  const QStringList& t = ProvinceTable();
  ASSERT_EQ(t.size(), 25);
  EXPECT_EQ(t.first(), u("Capital"));
  EXPECT_EQ(t[3], u("Chaco"));
  EXPECT_EQ(t[4], u("Formosa"));
  EXPECT_EQ(t[5], u("Córdoba"));
  EXPECT_EQ(t[21], u("Tierra del Fuego"));
  EXPECT_EQ(t[22], u("Santa Cruz"));
  EXPECT_EQ(t.last(), u("Antártida"));
}

TEST(CallsignRules, IsValidCallsignNeedsADigitAndAnotherCharacter) {
  struct Case { const char* text; bool valid; };
  const Case cases[] = {{"", false}, {"123", false}, {"ABC", false}, {"A1", true},
                        {"1/", true}, {"LU1ABC", true}, {" 1", true}};
  for (const auto& c : cases) EXPECT_EQ(IsValidCallsign(u(c.text)), c.valid) << c.text;
}

// No suffix and an empty suffix differ: "K1ABC" is not of an Argentine form and gives no value,
// while "LU1" is and gives "". The length kept depends on the form: LU1ABC gives two characters,
// AZ1ABCDEFGHIJKL ten.
TEST(CallsignRules, ArgentineSuffixByForm) {
  struct Case { const char* call; std::optional<const char*> suffix; };
  const Case cases[] = {
      {"LU1ABC", "AB"},    {"LU10ABC", "AB"},   {"AY0ABC", "ABC"},  {"AZ1ABCDEFGHIJKL", "ABCDEFGHIJ"},
      {"L21ABC", "AB"},    {"LO1X", "X"},       {"LW9ZZ", "ZZ"},    {"lu1abc", "AB"},
      {"LU1", ""},         {"LU1234", "234"},   {"LU1A/W", "A/"},   {"AY", ""},
      {"L0ABC", {}},       {"LA1ABC", {}},      {"LX1ABC", {}},     {"LN1ABC", {}},
      {"K1ABC", {}},       {"", {}},            {"L", {}},          {"CE3ABC", {}},
  };
  for (const auto& c : cases) {
    const auto got = GetArgentineSuffix(u(c.call));
    // Must stop the test on a mismatch, because the next line dereferences both optionals after
    // testing only one.
    ASSERT_EQ(got.has_value(), c.suffix.has_value()) << c.call;
    if (got) EXPECT_EQ(*got, u(*c.suffix)) << c.call;
  }
}

// The first letter decides, except under G and X, where the second one splits the province: GM is
// Chaco and GN Formosa, XM Tierra del Fuego and XP Santa Cruz. A lower-case first letter finds
// nothing.
TEST(CallsignRules, ProvinceFromLetter) {
  struct Case { const char* suffix; const char* province; };
  const Case cases[] = {
      {"G", "Chaco"},  {"GN", "Formosa"}, {"GM", "Chaco"}, {"G5", "Chaco"}, {"G/", "Chaco"},
      {"Ga", "Formosa"}, {"X", "Tierra del Fuego"}, {"XM", "Tierra del Fuego"}, {"XP", "Santa Cruz"},
      {"K", "Tucumán"}, {"ABC", "Capital"}, {"C", "Capital"}, {"E", "Buenos Aires"}, {"H", "Córdoba"},
      {"V", "Río Negro"}, {"Y", "Neuquén"}, {"Z", "Antártida"}, {"1A", ""}, {"a", ""}, {"", ""},
      {"/", ""}, {"Ñ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetProvinceFromLetter(u(c.suffix)), u(c.province)) << c.suffix;
}

// What follows a single slash replaces the suffix, so LU1ABC is Capital but LU1ABC/W Chubut; /MM
// and /MA give no province. The part before it must still be Argentine, as CE3ABC/H shows.
TEST(CallsignRules, ProvinceFromCall) {
  struct Case { const char* call; const char* province; };
  const Case cases[] = {
      {"LU1ABC", "Capital"},       {"LU1HAB", "Córdoba"},      {"lu1hab", "Córdoba"},
      {"LU1ABC/W", "Chubut"},      {"LU1ABC/MM", ""},          {"LU1ABC/MA", ""},
      {"LU1ABC/M", "Mendoza"},     {"LU1ABC/P", "San Juan"},   {"LU1ABC/", ""},
      {"LU1ABC/1", ""},            {"LU1ABC/XP", "Santa Cruz"}, {"CE3ABC/H", ""},
      {"XX/LU1ABC/P", ""},         {"K1ABC", ""},               {"", ""},
      {"LU10GN", "Formosa"},       {"AY0XZ", "Santa Cruz"},     {"LU1", ""},
      // Three slashes and more: the suffix of the whole callsign decides.
      {"LU1ABC/P/Q/R", "Capital"},
      {"LU1ABC/1/2/3/4/5/6/7/8/9/10", "Capital"},
      {"LU1HAB/1/2/3/4/5/6/7/8/9/10/11/12/13/14", "Córdoba"},
      {"K1ABC/1/2/3/4/5/6/7/8/9/10/11/12", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetProvinceFromCall(u(c.call)), u(c.province)) << c.call;
}

// Unlike the province lookup above, this one depends on case: "cx1ab" gets no answer.
TEST(CallsignRules, CountryFromCallSouthAmerica) {
  struct Case { const char* call; const char* answer; };
  const Case cases[] = {
      {"CX1AB", "Uruguay"},   {"CW1AB", "Uruguay"},  {"PY2AB", "Brasil"},   {"PP5AB", "Brasil"},
      {"PU1AB", "Brasil"},    {"3G1AB", "Chile"},    {"CA3AB", "Chile"},    {"CB3AB", "Chile"},
      {"CE3AB", "Chile"},     {"ZP5AB", "Paraguay"}, {"OA4AB", "Perú"},     {"LU1ABC", "Capital"},
      {"K1ABC", "Capital"},   {"AZ1ABC", "Capital"}, {"CX1AB/W", "Uruguay"}, {"AY1ZZ", "Antártida"},
      {"LU1ABC/W", "Chubut"}, {"LU10ABC", ""},       {"cx1ab", ""},         {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CountryFromCallSouthAmerica(u(c.call)), u(c.answer)) << c.call;
}
