#pragma once
// Morse patterns and element timing: plain functions, no window, no clock.
#include <QChar>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace keyer {

inline constexpr int kMinSpeed = 10;  // "ppm"
inline constexpr int kMaxSpeed = 40;

// Dot/dash pattern of one character (case ignored), e.g. "a" -> ".-"; nullopt for a character
// that keys nothing (space, "+", "#", accented letters, ...).
std::optional<QString> MorsePattern(QChar ch);

// Unit (dot) length at a speed of 10..40 ppm: a fixed table, about 1200 / ppm ms; nullopt outside.
std::optional<std::chrono::nanoseconds> UnitForSpeed(int ppm);

// Speed after a speed character of the text: ">" faster by 4, "<" slower by 4, kept in 10..40.
int SpeedAfterCommand(int ppm, QChar command);
inline bool IsSpeedCommand(QChar ch) { return ch == u'>' || ch == u'<'; }

// One step of a character: optionally set the key (down/up), then wait waitMs before the next step.
struct KeyStep {
  enum class Key { None, Down, Up };
  Key key = Key::None;
  int waitMs = 0;
  bool operator==(const KeyStep&) const = default;
};

// The steps that send one character at unit u, with standard spacing: dot u, dash 3u, u between
// elements, 3u after a character, 7u between words (a space adds 4u to the 3u after a character).
// A character without a pattern costs one unit; a line feed or a double quote costs nothing.
std::vector<KeyStep> CharacterSteps(QChar ch, int unitMs);

}  // namespace keyer
