#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Room a window manager's title bar and border take around a window.
constexpr int kWindowFrameRoom = 40;
// Room its left and right borders take.
constexpr int kWindowFrameSides = 8;

// The window size that keeps a window of the wanted size, with its frame, inside the screen's
// available area: never larger than wanted.
QSize SizeWithinScreen(QSize wanted, const QRect& available);

// Shrinks the window to SizeWithinScreen of its own screen's available area.
void ShrinkToScreen(QWidget* window);

// Where a window of this size goes (for QWidget::move, which places the frame) to stand centred in
// the available area with its frame.
QPoint CentredWithinScreen(QSize size, const QRect& available);

// The factor, at most 1, that scales a window of the designed size, frame included, into the
// screen's available area with its proportions kept.
double ScaleWithinScreen(QSize designed, const QRect& available);

}  // namespace platform
