/*
 * Tests how a callsign becomes a country: DxccPrefixTable takes lines of prefix and country and
 * answers with the longest prefix that matches, and CountryFromCall then turns Argentina into a
 * province or territory. The first tests build tables from literal lines, while others go through
 * LoadDxccPrefixTable, which fills the table that the whole program shares. A test that fills it
 * empties it again at its end, or later tests in the same process would see its contents. The
 * tests of the shipped table need dxcc.txt beside the test executable.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSet>

#include "common/test_env.h"
#include "platform/text_file.h"
#include "store/dxcc_table.h"

using namespace store;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

struct Case { const char* call; const char* country; };
void expectCountries(const DxccPrefixTable& table, std::initializer_list<Case> cases) {
  for (const auto& c : cases) EXPECT_EQ(CountryFromCall(table, u(c.call)), u(c.country)) << c.call;
}
}  // namespace

TEST(DxccTable, LongestPrefixWinsAndArgentinaBecomesAProvince) {
  // The prefix ends at the first semicolon and the country starts after the last, so the x in the
  // CE0Y line is ignored; spaces around a line are dropped.
  const DxccPrefixTable table({"LU;Argentina", "L2;Argentina", "CE;Chile", "CE0Y;x;Easter Island",
                               "K;United States", "KG4;Guantanamo Bay", "  VE;Canada  "});
  // For Argentina the fourth character picks the province: H in LU1HAB gives Mendoza, A in L21ABC
  // gives Capital. A one-letter suffix takes its place, so LU1ABC/W is Chubut, but /MM does not.
  // LU10ABC has a digit there and LU has nothing, so both give an empty text.
  expectCountries(table, {
      {"LU1ABC", "Capital"},       {"LU1ABC/W", "Chubut"},      {"LU10ABC", ""},
      {"LU1HAB/MM", "Mendoza"},    {"L21ABC", "Capital"},       {"CE3ABC", "Chile"},
      {"CE0YAB", "Easter Island"}, {"CE0XAB", "Chile"},         {"KG4AB", "Guantanamo Bay"},
      {"K1ABC", "United States"},  {"VE3XY", "Canada"},         {"", ""},
      {"ZZ9ZZ", ""},               {"lu1abc", ""},              {"LU", ""},
  });
}

TEST(DxccTable, FirstLineOfAPrefixWinsAndTheTableEndsAtAnEmptyLine) {
  // XQ has no semicolon and yields no country, yet it does not end the table: PY after it is still
  // found, while ZP after the empty line is not.
  const DxccPrefixTable table({"CE;Chile", "CE;Other", "XQ", "PY;Brasil", "", "ZP;Paraguay"});
  expectCountries(table, {{"CE3AB", "Chile"}, {"PY2AB", "Brasil"}, {"ZP5AB", ""}, {"XQ1AB", ""}});
}

TEST(DxccTable, EmptyPrefixAnswersOnlyWhatNothingElseMatched) {
  const DxccPrefixTable table({"PY;Brasil", ";Resto"});
  expectCountries(table, {{"PY2AB", "Brasil"}, {"K1ABC", "Resto"}});
}

TEST(DxccTable, CountryIsCutAndLinesBeyondTheLimitAreIgnored) {
  QStringList lines;
  lines << "AA;" + QString(150, u'x');
  // AA holds index 0 and the fillers 1 to kMaxLookupLines - 1, so ZZ falls on index
  // kMaxLookupLines, the first one the lookup ignores.
  for (int i = 1; i < DxccPrefixTable::kMaxLookupLines; ++i) lines << QStringLiteral("Q%1;Filler").arg(i);
  lines << "ZZ;Late";  // index 22901
  const DxccPrefixTable table(lines);
  EXPECT_EQ(CountryFromCall(table, "AA1"), QString(100, u'x'));
  EXPECT_EQ(CountryFromCall(table, QStringLiteral("Q%1").arg(DxccPrefixTable::kMaxLookupLines - 1)),
            u("Filler"));
  EXPECT_EQ(CountryFromCall(table, "ZZ1"), QString());
  // The limit applies to the lookup, not to what is kept: lines() still holds the ignored ZZ line.
  EXPECT_EQ(table.lines().size(), DxccPrefixTable::kMaxLookupLines + 1);
}

TEST(DxccTable, LoadsFromTheProgramFolder) {
  testenv::TempProgramFolder folder;
  // With no dxcc.txt in the folder, loading reports false and lookups give an empty text.
  EXPECT_FALSE(LoadDxccPrefixTable());
  EXPECT_TRUE(ProgramDxccTable().isEmpty());
  EXPECT_EQ(CountryFromCall("CE3AB"), QString());

  // A long file loads whole; Windows-1252 names keep their accents.
  QStringList lines{"OA;" + u("Perú"), "LU;Argentina"};
  // With the two lines above this makes 30002, more than the lookup limit; OA and LU stand first
  // and so are still found.
  for (int i = 0; i < 30000; ++i) lines << QStringLiteral("X%1;Filler").arg(i);
  ASSERT_TRUE(platform::WriteTextLines(folder.file("dxcc.txt"), lines));
  EXPECT_TRUE(LoadDxccPrefixTable());
  EXPECT_EQ(ProgramDxccTable().lines().size(), 30002);
  EXPECT_EQ(CountryFromCall("OA4AB"), u("Perú"));
  EXPECT_EQ(CountryFromCall("LU1ZAB"), u("Antártida"));
  SetProgramDxccTable({});
}

// The table shipped beside the program, made from cty.csv at build time.
TEST(DxccTable, GeneratedFileHasTheProgramsFormat) {
  const QString path = QCoreApplication::applicationDirPath() + "/dxcc.txt";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing " << path.toStdString() << ": build target dxcc_txt";
  // Read as raw bytes, because decoding to text would hide the encoding and the line endings
  // checked here.
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("\nOA;Per\xFA\r\n"));          // Windows-1252
  EXPECT_FALSE(bytes.contains("\n\n") || bytes.contains("\r\r"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

  const DxccPrefixTable table(*platform::ReadTextLines(path));
  EXPECT_GT(table.lines().size(), 5000);
  // Lines past the limit would load without complaint but never be found, so the shipped file has
  // to fit.
  EXPECT_LE(table.lines().size(), DxccPrefixTable::kMaxLookupLines);
  for (const QString& line : table.lines()) {
    ASSERT_EQ(line.count(u';'), 1) << line.toStdString();
    ASSERT_FALSE(line.startsWith(u';') || line.endsWith(u';')) << line.toStdString();
  }
  expectCountries(table, {
      {"LU1ABC", "Capital"}, {"LW9ZZ", "Antártida"}, {"AY0XZ", "Santa Cruz"}, {"L21GA", "Chaco"},
      {"CE3ABC", "Chile"},   {"3G1AB", "Chile"},     {"CX1AB", "Uruguay"},    {"PY2AB", "Brasil"},
      {"ZP5AB", "Paraguay"}, {"OA4AB", "Perú"},
  });
}

namespace {
QStringList ReadUtf8Lines(const QString& path) {
  QFile f(path);
  // An unreadable file gives no lines; the ASSERT on the size of cty turns that into a failure
  // instead of loops that check nothing.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
}  // namespace

// Every entity of cty.csv has its Spanish name, and the names come back whole through the
// program's own reading of the shipped file (Windows-1252).
TEST(DxccTable, ShippedCountriesAreNamedInSpanish) {
  QMap<QString, QString> spanish;  // cty.csv name -> Spanish name
  for (QString line : ReadUtf8Lines(QStringLiteral(TEST_FIXTURES_DIR "/../../data/country_names_es.tsv"))) {
    line.remove(u'\r');
    if (line.startsWith(u'#')) continue;
    const QStringList pair = line.split(u'\t');
    ASSERT_EQ(pair.size(), 2) << line.toStdString();
    ASSERT_FALSE(spanish.contains(pair[0])) << "twice: " << pair[0].toStdString();
    spanish.insert(pair[0], pair[1]);
    ASSERT_FALSE(pair[1].isEmpty() || pair[1].contains(u';')) << line.toStdString();
    // From 0xA0 to 0xFF Windows-1252 and Unicode have the same values, so á (0xE1) fits in one
    // byte.
    for (QChar c : pair[1]) ASSERT_LT(c.unicode(), 0x100) << "not in Windows-1252: " << line.toStdString();
  }

  // The table names every DXCC entity of the cty.csv the build used, and nothing else.
  const QStringList cty = ReadUtf8Lines(QStringLiteral(CTY_CSV_PATH));
  ASSERT_GT(cty.size(), 300);
  QSet<QString> entities;
  for (const QString& line : cty) {
    const QStringList fields = line.split(u',');
    // A leading * marks an entry that is not a DXCC entity of its own.
    if (fields.size() < 10 || fields[0].startsWith(u'*')) continue;
    // A name may contain commas, which the split cuts apart. One field stands before the name and
    // eight after it, so 10 fields give a name of one part and 11 give two, joined again with the
    // comma.
    entities.insert(fields.mid(1, fields.size() - 9).join(u','));
  }
  // Checked in both directions: this loop finds entities without a Spanish name, the next finds
  // names that no entity uses.
  for (const QString& e : entities) EXPECT_TRUE(spanish.contains(e)) << "no Spanish name for " << e.toStdString();
  for (auto it = spanish.cbegin(); it != spanish.cend(); ++it)
    EXPECT_TRUE(entities.contains(it.key())) << "not in cty.csv: " << it.key().toStdString();

  testenv::TempProgramFolder folder;
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/dxcc.txt", folder.file("dxcc.txt")));
  ASSERT_TRUE(LoadDxccPrefixTable());
  // The names come from the UTF-8 list and the table from the Windows-1252 file, so an accent lost
  // on the way makes the comparison fail.
  const QSet<QString> names(spanish.cbegin(), spanish.cend());
  for (const QString& line : ProgramDxccTable().lines())
    ASSERT_TRUE(names.contains(line.section(u';', -1))) << line.toStdString();
  struct Case { const char* call; const char* country; };
  for (const Case& c : {Case{"EA4AB", "España"}, {"DL1ABC", "Alemania"}, {"K1ABC", "Estados Unidos"},
                        {"VP8LP", "Islas Malvinas"}, {"FT5YJ", "Antártida"}, {"JA1ABC", "Japón"},
                        {"VE3XY", "Canadá"}, {"FT5ZM", "Islas Ámsterdam y San Pablo"}, {"OA4AB", "Perú"},
                        {"PY2AB", "Brasil"}, {"LU1ABC", "Capital"}})
    EXPECT_EQ(CountryFromCall(u(c.call)), u(c.country)) << c.call;
  SetProgramDxccTable({});
}

// A very long prefix in the file (and a very long callsign) is found like any other: the
// lookup walks the callsign once.
TEST(DxccTable, AVeryLongPrefixIsFoundAndShorterOnesStillAnswer) {
  const QString longPrefix(200000, 'A');
  const DxccPrefixTable table({longPrefix + ";Larga", "A;Corta", "AA;Doble"});
  EXPECT_EQ(table.countryOfPrefix(longPrefix + "1"), "Larga");
  EXPECT_EQ(table.countryOfPrefix(longPrefix), "Larga");
  // One A short of the long prefix, so the answer falls back to AA, the next longest; AB then
  // matches only A.
  EXPECT_EQ(table.countryOfPrefix(QString(199999, 'A')), "Doble");
  EXPECT_EQ(table.countryOfPrefix("AB"), "Corta");
  EXPECT_EQ(table.countryOfPrefix("B"), "");
}
