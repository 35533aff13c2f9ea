/*
 * Translates characters into timed key movements and speeds into unit lengths. CharacterSteps
 * looks up a pattern through MorsePattern and turns it into steps measured in the unit it is
 * given; UnitForSpeed supplies such a unit as a duration, and SpeedAfterCommand works out the next
 * speed. Nothing here waits or touches the key, and no state is kept between calls.
 */
#include "keyer/morse.h"

#include <algorithm>
#include <array>

namespace keyer {
namespace {

struct PatternEntry {
  char16_t ch;
  const char* pattern;
};

// Letters must be entered in lower case, because MorsePattern lowers the character before
// searching. ">" and "<" have patterns too, so a caller that treats them as speed commands must
// test IsSpeedCommand before asking for steps.
constexpr PatternEntry kPatterns[] = {
    {u'a', ".-"},     {u'b', "-..."},   {u'c', "-.-."},   {u'd', "-.."},    {u'e', "."},
    {u'f', "..-."},   {u'g', "--."},    {u'h', "...."},   {u'i', ".."},     {u'j', ".---"},
    {u'k', "-.-"},    {u'l', ".-.."},   {u'm', "--"},     {u'n', "-."},     {u'o', "---"},
    {u'p', ".--."},   {u'q', "--.-"},   {u'r', ".-."},    {u's', "..."},    {u't', "-"},
    {u'u', "..-"},    {u'v', "...-"},   {u'w', ".--"},    {u'x', "-..-"},   {u'y', "-.--"},
    {u'z', "--.."},   {u'0', "-----"},  {u'1', ".----"},  {u'2', "..---"},  {u'3', "...--"},
    {u'4', "....-"},  {u'5', "....."},  {u'6', "-...."},  {u'7', "--..."},  {u'8', "---.."},
    {u'9', "----."},  {u',', "--..--"}, {u'.', ".-.-.-"}, {u'/', "-..-."},  {u'\\', "-..-."},
    {u'=', "-...-"},  {u'?', "..--.."}, {u':', "---..."}, {u'(', "-.--.-"}, {u')', "-.--.-"},
    {u'\'', ".-..-."}, {u'*', ".-..."}, {u'@', "-.--."},  {u'&', ".-.-."},  {u'%', "...-."},
    {u'~', "-...-.-"}, {u'>', "...-...-...-"}, {u'<', "...-.-"},
};

// Unit in ms for 10..40 ppm: fixed values, close to 1200 / ppm but not computed from it.
constexpr std::array<int, 31> kUnitMs = {120, 110, 102, 94, 86, 80, 75, 71, 67, 63, 60,
                                         56,  53,  51,  49, 48, 46, 45, 44, 42, 40, 39,
                                         38,  36,  35,  34, 33, 32, 31, 31, 30};

}  // namespace

std::optional<QString> MorsePattern(QChar ch) {
  const char16_t c = ch.toLower().unicode();
  for (const auto& e : kPatterns)
    if (e.ch == c) return QString::fromLatin1(e.pattern);
  return std::nullopt;
}

std::optional<std::chrono::nanoseconds> UnitForSpeed(int ppm) {
  // This check also guards the table index: 10 reads entry 0 (120 ms), 20 entry 10 (60 ms) and 40
  // entry 30 (30 ms).
  if (ppm < kMinSpeed || ppm > kMaxSpeed) return std::nullopt;
  return std::chrono::milliseconds(kUnitMs[size_t(ppm - kMinSpeed)]);
}

int SpeedAfterCommand(int ppm, QChar command) {
  // Near the limits the step is shortened: 38 goes to 40, and 12 slowed goes to 10.
  if (command == u'>') return std::min(ppm + 4, kMaxSpeed);
  if (command == u'<') return std::max(ppm - 4, kMinSpeed);
  return ppm;
}

std::vector<KeyStep> CharacterSteps(QChar ch, int unitMs) {
  using Key = KeyStep::Key;
  std::vector<KeyStep> steps;
  if (ch == u'\n' || ch == u'"') return steps;
  if (ch == u' ') {
    steps.push_back({Key::None, 4 * unitMs});
    return steps;
  }
  const auto pattern = MorsePattern(ch);
  if (!pattern) {
    steps.push_back({Key::None, unitMs});
    return steps;
  }
  // With a 60 ms unit, "a" gives down 60, up 60, down 180, up 60, then a 120 ms wait: 480 ms in
  // all. Each down is paired with an up, so a character that runs to its end leaves the key
  // released.
  for (const QChar element : *pattern) {
    steps.push_back({Key::Down, element == u'-' ? 3 * unitMs : unitMs});
    steps.push_back({Key::Up, unitMs});
  }
  // The gap after the last element makes u; two more make the 3u between characters.
  steps.push_back({Key::None, 2 * unitMs});
  return steps;
}

}  // namespace keyer
