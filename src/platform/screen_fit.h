#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Room a window manager's title bar and border take around a window.
constexpr int kWindowFrameRoom = 40;

// The window size that keeps a window of the wanted size, with its frame, inside the screen's
// available area: never larger than wanted.
QSize SizeWithinScreen(QSize wanted, const QRect& available);

// Shrinks the window to SizeWithinScreen of its own screen's available area.
void ShrinkToScreen(QWidget* window);

}  // namespace platform
