#pragma once
// The main window's colour scheme: "Oscura" paints the window and its captions, frames and check
// boxes dark grey and the log list light grey; the normal scheme gives them the system colours back.
#include <QColor>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace dialogs {

// Colour values in the 0x00BBGGRR form; with the top bit set, a system colour by index.
constexpr uint32_t kDarkColor = 0x404040;
constexpr uint32_t kDarkListColor = 0xC0C0C0;
constexpr uint32_t kButtonFaceColor = 0x8000000F;
constexpr uint32_t kWindowBackColor = 0x80000005;

// The colour a value names: system colour 15 (button face) and 5 (window background) come from the
// application palette.
QColor ColorFromValue(uint32_t value);

// Object names of the main window's elements that take the scheme's background (besides the window
// itself). Names of control arrays ("Label1") also match their items ("Label1_0", "Label1(0)").
const QStringList& SchemeElementNames();

// Sets the background of `root` and of its own elements (not those of windows it owns) to `color`,
// then the log list "ListView2" to light grey when `color` is the dark colour, else to the window
// background. The F5 hint "Label5" keeps its own opaque button-face background. On the dark colour
// the captions keep their design colours where readable and are lightened where not.
void ApplyMainWindowColor(QWidget* root, uint32_t color);

// The text colour drawn on `back`: the design colour itself, or on a dark background, when it would
// not stand out (contrast below 4.5:1), the same hue made lighter until it does.
QColor ReadableTextOn(const QColor& design, const QColor& back);
// Contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

// The box "Oscura": dark when ticked, normal when clear.
inline void ApplyDarkScheme(QWidget* root, bool dark) {
  ApplyMainWindowColor(root, dark ? kDarkColor : kButtonFaceColor);
}

}  // namespace dialogs
