/*
 * Checks the way from a character to timed keying: its dot and dash pattern, the unit length for a
 * speed, the commands that change the speed and the steps built from them. CharacterSteps takes
 * the unit in milliseconds and adds the silence that separates characters and words.
 */
#include <gtest/gtest.h>

#include "keyer/morse.h"

namespace keyer {
namespace {
using Key = KeyStep::Key;

TEST(MorsePattern, LettersDigitsAndSigns) {
  // Letters match in either case, and both parentheses share one pattern, as do both slashes. The
  // > and < signs have patterns here although SpeedAfterCommand also takes them as commands.
  const std::vector<std::pair<QChar, QString>> cases = {
      {u'a', ".-"},        {u'A', ".-"},      {u'0', "-----"},  {u'9', "----."}, {u'*', ".-..."},
      {u'@', "-.--."},     {u'&', ".-.-."},   {u'%', "...-."},  {u'~', "-...-.-"}, {u'(', "-.--.-"},
      {u')', "-.--.-"},    {u'\\', "-..-."},  {u'/', "-..-."},  {u'?', "..--.."}, {u'=', "-...-"},
      {u'>', "...-...-...-"}, {u'<', "...-.-"}};
  for (const auto& [ch, pattern] : cases) EXPECT_EQ(MorsePattern(ch), pattern) << QString(ch).toStdString();
  for (const QChar ch : QStringLiteral(" +-#\"\r\náñ")) EXPECT_FALSE(MorsePattern(ch)) << int(ch.unicode());
}

TEST(MorseUnit, FixedTableAndLimits) {
  using std::chrono::milliseconds;
  // The units come from a table and not from 1200 divided by the speed: 12 would give 100 by
  // division, but the table holds 102.
  const std::vector<std::pair<int, int>> cases = {{10, 120}, {12, 102}, {20, 60}, {21, 56}, {24, 49},
                                                  {28, 44},  {38, 31},  {39, 31}, {40, 30}};
  for (const auto& [ppm, ms] : cases) EXPECT_EQ(UnitForSpeed(ppm), milliseconds(ms)) << ppm;
  EXPECT_FALSE(UnitForSpeed(9));
  EXPECT_FALSE(UnitForSpeed(41));
}

TEST(MorseSpeedCommand, StepsOfFourWithinLimits) {
  // A step that would pass a limit stops at it: 37 + 4 is held to 40. Any sign other than the two
  // commands, such as 'a', leaves the speed alone.
  const std::vector<std::tuple<int, QChar, int>> cases = {
      {20, u'>', 24}, {36, u'>', 40}, {37, u'>', 40}, {40, u'>', 40},
      {20, u'<', 16}, {15, u'<', 11}, {14, u'<', 10}, {10, u'<', 10}, {20, u'a', 20}};
  for (const auto& [from, cmd, to] : cases) EXPECT_EQ(SpeedAfterCommand(from, cmd), to) << from;
}

TEST(MorseSteps, StandardSpacing) {
  // "a" at 60 ms: dot, gap u, dash 3u, gap u, then 2u more to make 3u between characters.
  EXPECT_EQ(CharacterSteps(u'a', 60), (std::vector<KeyStep>{{Key::Down, 60}, {Key::Up, 60}, {Key::Down, 180},
                                                             {Key::Up, 60}, {Key::None, 120}}));
  // A space after a character makes 7u between words.
  EXPECT_EQ(CharacterSteps(u' ', 60), (std::vector<KeyStep>{{Key::None, 240}}));
  // No pattern: one unit; line feed and double quote: nothing.
  EXPECT_EQ(CharacterSteps(u'#', 60), (std::vector<KeyStep>{{Key::None, 60}}));
  // With the empty result for the line feed below, a "\r\n" pair costs one unit in total.
  EXPECT_EQ(CharacterSteps(u'\r', 60), (std::vector<KeyStep>{{Key::None, 60}}));
  EXPECT_TRUE(CharacterSteps(u'\n', 60).empty());
  EXPECT_TRUE(CharacterSteps(u'"', 60).empty());
}

}  // namespace
}  // namespace keyer
