#pragma once
// Proportional window layouts: a window laid out for a 1366 x 768 screen is fitted to the actual
// screen, and its controls keep their design proportions at any window size. Sizes are in pixels
// (15 twips per pixel at the design resolution), fonts in points.
//
// Controls are the window's descendant widgets that have an objectName. Left alone: Qt's own inner
// widgets (unnamed or named "qt_..."), and the central widget, menu bar, status bar, tool bars and
// docks of a main window, whose central widget stands for the window. An element of a control array
// carries its index in the dynamic property "Index" (see SetControlIndex); other controls have -1.
#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

namespace platform {

constexpr int kTwipsPerPixel = 15;
constexpr int kDesignScreenWidth = 1366;
constexpr int kDesignScreenHeight = 768;

// A size or position given in twips, in pixels at the design resolution.
constexpr int TwipsToPixels(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel; }

// One element of a window's layout array. Element 0 is the window itself ("TheForm", with only
// Width and Height set); the others are its controls in enumeration order.
struct ControlLayout {
  QString Name;
  int16_t Index = -1;
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Width = 0;
  int16_t Height = 0;
  int16_t FontSize = 0;  // whole points
};
using LayoutArray = std::vector<ControlLayout>;

// Current window size over design size, set by every ResizeControls call; a ratio that cannot be
// formed (design size 0) keeps its previous value.
inline double LayoutHeightRatio = 1.0;
inline double LayoutWidthRatio = 1.0;

// Marks a widget as element `index` of the control array named by its objectName.
void SetControlIndex(QWidget* control, int index);
// The control array index of a widget, -1 when it is not an array element.
int ControlIndex(const QWidget* control);
// The window's controls in enumeration order (depth first, parents before children).
QList<QWidget*> LayoutControls(const QWidget* window);

// Records the window's size and each control's position, size and font size, rounded to whole
// numbers (half to even). A value a control lacks or that exceeds 16 bits is left 0.
LayoutArray CaptureLayout(const QWidget* window);

// Scales the window's size and position (given in design pixels) by screen / design screen; with
// keepProportions both directions use the smaller factor. The screen is the window's own.
void FitFormToScreen(QWidget* window, int height, int width, int left, int top, bool keepProportions);
// The same for a screen of the given size in pixels.
void FitFormToScreen(QWidget* window, int height, int width, int left, int top, bool keepProportions,
                     QSize screenPixels);

// Sets the position, size and font of every control that the layout array names (by name, and by
// index unless the element's index is -1) from the design values and the current window size.
// With keepProportions the smaller ratio scales everything and controls placed directly on the
// window are re-centred in the spare room.
void ResizeControls(QWidget* window, const LayoutArray& layout, bool keepProportions);

}  // namespace platform
