/*
 * Checks the text file functions from the bottom up: bytes to text and back, text to lines, then
 * both through a real file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/test_env.h"
#include "platform/text_file.h"

using namespace platform;

TEST(TextFile, EveryByteRoundTripsThroughCp1252) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  // Includes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows-1252 leaves unassigned: each must
  // still decode to a character of its own.
  EXPECT_EQ(EncodeCp1252(DecodeCp1252(all)), all);
  EXPECT_EQ(DecodeCp1252("\x80\xF1"), QString::fromUtf8("€ñ"));
  EXPECT_EQ(EncodeCp1252(QString::fromUtf8("Ω")), QByteArray("?"));
}

TEST(TextFile, SplitLinesAcceptsEveryLineEnd) {
  struct Case { const char* text; QStringList lines; };
  // A final line end adds no empty line, but "\n\n" keeps the one between.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}}, {"a\nb", {"a", "b"}}, {"a\rb\n\nc", {"a", "b", "", "c"}}, {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(TextFile, WritesCrLfCp1252AndReadsBack) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("x.txt");
  ASSERT_TRUE(WriteTextLines(path, {QString::fromUtf8("Año"), "2"}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("A\xF1o\r\n2\r\n"));
  EXPECT_EQ(*ReadTextLines(path), (QStringList{QString::fromUtf8("Año"), "2"}));
  EXPECT_FALSE(ReadTextLines(dir.file("missing.txt")).has_value());
}

TEST(TextFile, Utf8DetectionFallsBackToCp1252) {
  EXPECT_EQ(DecodeUtf8OrCp1252("a\xC3\xB1o"), QString::fromUtf8("año"));
  // F1 would open a four-byte sequence, and "o" cannot continue it.
  EXPECT_EQ(DecodeUtf8OrCp1252("a\xF1o"), QString::fromUtf8("año"));
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}
