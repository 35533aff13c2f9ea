#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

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
  const DxccPrefixTable table({"LU;Argentina", "L2;Argentina", "CE;Chile", "CE0Y;x;Easter Island",
                               "K;United States", "KG4;Guantanamo Bay", "  VE;Canada  "});
  expectCountries(table, {
      {"LU1ABC", "Capital"},       {"LU1ABC/W", "Chubut"},      {"LU10ABC", ""},
      {"LU1HAB/MM", "Mendoza"},    {"L21ABC", "Capital"},       {"CE3ABC", "Chile"},
      {"CE0YAB", "Easter Island"}, {"CE0XAB", "Chile"},         {"KG4AB", "Guantanamo Bay"},
      {"K1ABC", "United States"},  {"VE3XY", "Canada"},         {"", ""},
      {"ZZ9ZZ", ""},               {"lu1abc", ""},              {"LU", ""},
  });
}

TEST(DxccTable, FirstLineOfAPrefixWinsAndTheTableEndsAtAnEmptyLine) {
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
  for (int i = 1; i < DxccPrefixTable::kMaxLookupLines; ++i) lines << QStringLiteral("Q%1;Filler").arg(i);
  lines << "ZZ;Late";  // index 22901
  const DxccPrefixTable table(lines);
  EXPECT_EQ(CountryFromCall(table, "AA1"), QString(100, u'x'));
  EXPECT_EQ(CountryFromCall(table, QStringLiteral("Q%1").arg(DxccPrefixTable::kMaxLookupLines - 1)),
            u("Filler"));
  EXPECT_EQ(CountryFromCall(table, "ZZ1"), QString());
  EXPECT_EQ(table.lines().size(), DxccPrefixTable::kMaxLookupLines + 1);
}

TEST(DxccTable, LoadsFromTheProgramFolder) {
  testenv::TempProgramFolder folder;
  EXPECT_FALSE(LoadDxccPrefixTable());
  EXPECT_TRUE(ProgramDxccTable().isEmpty());
  EXPECT_EQ(CountryFromCall("CE3AB"), QString());

  // A long file loads whole; Windows-1252 names keep their accents.
  QStringList lines{"OA;" + u("Perú"), "LU;Argentina"};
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
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("\nOA;Per\xFA\r\n"));          // Windows-1252
  EXPECT_FALSE(bytes.contains("\n\n") || bytes.contains("\r\r"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

  const DxccPrefixTable table(*platform::ReadTextLines(path));
  EXPECT_GT(table.lines().size(), 5000);
  EXPECT_LE(table.lines().size(), DxccPrefixTable::kMaxLookupLines);
  for (const QString& line : table.lines()) {
    ASSERT_EQ(line.count(u';'), 1) << line.toStdString();
    ASSERT_FALSE(line.startsWith(u';') || line.endsWith(u';')) << line.toStdString();
  }
  expectCountries(table, {
      {"LU1ABC", "Capital"}, {"LW9ZZ", "Antártida"}, {"AY0XZ", "Santa Cruz"}, {"L21GA", "Chaco"},
      {"CE3ABC", "Chile"},   {"3G1AB", "Chile"},     {"CX1AB", "Uruguay"},    {"PY2AB", "Brasil"},
      {"ZP5AB", "Paraguay"}, {"OA4AB", "Perú"},      {"K1ABC", "United States"}, {"VE3XY", "Canada"},
      {"EA4AB", "Spain"},    {"JA1ABC", "Japan"},
  });
}
