/*
 * Fits window sizes and positions into a screen's available area, with fixed allowances for the
 * frame.
 */
#include "platform/screen_fit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

QSize SizeWithinScreen(QSize wanted, const QRect& available) {
  if (!available.isValid()) return wanted;
  // Only the height leaves frame room here; ScaleWithinScreen takes off the side borders before it
  // calls.
  return {std::min(wanted.width(), available.width()), std::min(wanted.height(), available.height() - kWindowFrameRoom)};
}

QPoint CentredWithinScreen(QSize size, const QRect& available) {
  const QSize framed(size.width() + kWindowFrameSides, size.height() + kWindowFrameRoom);
  // A window too large for the area starts at its top left corner instead of beyond it.
  return {available.left() + std::max(0, (available.width() - framed.width()) / 2),
          available.top() + std::max(0, (available.height() - framed.height()) / 2)};
}

double ScaleWithinScreen(QSize designed, const QRect& available) {
  if (!available.isValid() || designed.isEmpty()) return 1.0;
  const QSize room = SizeWithinScreen(designed, available.adjusted(0, 0, -kWindowFrameSides, 0));
  // A 1600 x 900 design on 1366 x 768 has room for 1358 x 728: the factors are about 0.849 and
  // 0.809, and 0.809 wins.
  return std::min({1.0, double(room.width()) / designed.width(), double(room.height()) / designed.height()});
}

void ShrinkToScreen(QWidget* window) {
  if (const QScreen* s = window->screen()) window->resize(SizeWithinScreen(window->size(), s->availableGeometry()));
}

}  // namespace platform
