/*
 * Checks how macro texts become the text to be keyed and how they are stored. ExpandMacro takes a
 * slot index counted from 0, the text and a MacroContext; it replaces just the placeholders that
 * belong to that slot and reports in storeQso whether the contact is to be logged. The file tests
 * cover the parsing of single lines, the stored bytes and a load without a file.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/test_env.h"
#include "keyer/macros.h"

namespace keyer {
namespace {

// Fills in a value for each placeholder, so that a test can blank one field and see the effect of
// that field alone.
MacroContext Context() {
  MacroContext c;
  c.ownCall = QStringLiteral("LU1ABC");
  c.otherCall = QStringLiteral("EA1AB");
  c.sentSerial = QStringLiteral("7");
  c.serialIncremental = true;
  c.cutNumbers = true;
  c.receivedSerial = QStringLiteral("15");
  return c;
}

TEST(MacroExpansion, DefaultsWithEachSlotsOwnPlaceholders) {
  const MacroTexts d = DefaultMacros();
  const MacroContext c = Context();
  EXPECT_EQ(ExpandMacro(0, d[0], c).text, QStringLiteral("CQ LU1ABC LU1ABC >>TEST<<"));
  // #RST# brings a space of its own on each side, which together with the spaces in the macro
  // gives the double ones. Serial 7 is padded to 007 and then cut to TT7.
  EXPECT_EQ(ExpandMacro(1, d[1], c).text, QStringLiteral("EA1AB  5NN  TT7 TT7"));
  EXPECT_EQ(ExpandMacro(2, d[2], c).text, QStringLiteral("EA1AB TU "));
  EXPECT_TRUE(ExpandMacro(2, d[2], c).storeQso);
  EXPECT_EQ(ExpandMacro(3, d[3], c).text, QStringLiteral("LU1ABC"));
  EXPECT_EQ(ExpandMacro(4, d[4], c).text, QStringLiteral("EA1AB"));
  EXPECT_EQ(ExpandMacro(5, d[5], c).text, QStringLiteral("AGN PSE"));
  EXPECT_EQ(ExpandMacro(6, d[6], c).text, QStringLiteral("NR?"));
  // A placeholder of another slot stays as text.
  EXPECT_EQ(ExpandMacro(5, QStringLiteral("#SERIE# #MISD#"), c).text, QStringLiteral("#SERIE# #MISD#"));
  // Placeholders are matched with their case.
  EXPECT_EQ(ExpandMacro(0, QStringLiteral("#misd#"), c).text, QStringLiteral("#misd#"));
}

TEST(MacroExpansion, SerialAndCutNumbers) {
  struct Case {
    QString rse;
    bool incremental;
    bool cut;
    QString expected;
  };
  // An incremental serial gets two zeros in front below 10 and one zero from 10 up, whatever its
  // length: 9 gives 009, 10 gives 010, 1000 gives 01000. Cutting comes after and turns 0 into T
  // and 9 into N, so 90 becomes 090 and then TNT. Other exchanges get no padding.
  const std::vector<Case> cases = {
      {"7", true, false, "007"},   {"42", true, false, "042"},  {"100", true, false, "0100"},
      {"123", true, false, "0123"}, {"1000", true, false, "01000"}, {"9", true, false, "009"},
      {"10", true, false, "010"},  {"7", true, true, "TT7"},
      {"90", true, true, "TNT"},   {"CF", false, false, "CF"},  {"CF09", false, true, "CFTN"}};
  MacroContext c = Context();
  for (const auto& k : cases) {
    c.sentSerial = k.rse;
    c.serialIncremental = k.incremental;
    c.cutNumbers = k.cut;
    EXPECT_EQ(ExpandMacro(1, QStringLiteral("#SERIE#"), c).text, k.expected) << k.rse.toStdString();
  }
  c.cutNumbers = false;
  EXPECT_EQ(ExpandMacro(1, QStringLiteral("#RST#"), c).text, QStringLiteral(" 599 "));
}

TEST(MacroExpansion, LogNeedsCallAndReceivedSerial) {
  MacroContext c = Context();
  c.receivedSerial.clear();
  const ExpandedMacro noSerial = ExpandMacro(2, QStringLiteral("#SUSD# TU #LOG#"), c);
  // #LOG# adds no text even when logging is refused, so the space before it remains at the end.
  EXPECT_EQ(noSerial.text, QStringLiteral("EA1AB TU "));
  EXPECT_FALSE(noSerial.storeQso);
  c = Context();
  c.otherCall.clear();
  EXPECT_FALSE(ExpandMacro(2, QStringLiteral("TU #LOG#"), c).storeQso);
  // Only F3 logs; elsewhere "#LOG#" is keyed as text.
  EXPECT_FALSE(ExpandMacro(3, QStringLiteral("#LOG#"), Context()).storeQso);
  EXPECT_EQ(ExpandMacro(3, QStringLiteral("#LOG#"), Context()).text, QStringLiteral("#LOG#"));
}

TEST(MacroFile, ReadingRule) {
  MacroTexts m = DefaultMacros();
  // The key is cut out of the line wherever it stands, so "xmacro3=abc" leaves "xabc" in the third
  // slot. A line without a key changes nothing, and the last line for a macro wins.
  ApplyMacroLines({QStringLiteral("xmacro3=abc"), QStringLiteral("macro1=CQ TEST"), QStringLiteral("basura"),
                   QStringLiteral("macro1=CQ CQ")},
                  m);
  EXPECT_EQ(m[0], QStringLiteral("CQ CQ"));
  EXPECT_EQ(m[2], QStringLiteral("xabc"));
  EXPECT_EQ(m[1], DefaultMacros()[1]);
}

TEST(MacroFile, RoundTripInWindows1252) {
  testenv::TempProgramFolder folder;
  MacroTexts m = DefaultMacros();
  // Ñ is the single byte D1 in Windows-1252 but two bytes in UTF-8, so the byte check below shows
  // which encoding was written.
  m[5] = QStringLiteral("AGN Ñ");
  ASSERT_TRUE(SaveMacroFile(m));
  QFile f(folder.file("macros_concurso.cfg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("macro1=CQ #MISD# #MISD# >>TEST<<\r\nmacro2="));
  EXPECT_TRUE(bytes.contains("macro6=AGN \xD1\r\nmacro7=NR?\r\n"));
  MacroTexts back{};
  ASSERT_TRUE(LoadMacroFile(back));
  EXPECT_EQ(back, m);
}

TEST(MacroFile, MissingFileKeepsTheMacros) {
  testenv::TempProgramFolder folder;
  MacroTexts m = DefaultMacros();
  EXPECT_FALSE(LoadMacroFile(m));
  EXPECT_EQ(m, DefaultMacros());
}

}  // namespace
}  // namespace keyer
