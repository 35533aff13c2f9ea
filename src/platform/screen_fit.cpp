#include "platform/screen_fit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

QSize SizeWithinScreen(QSize wanted, const QRect& available) {
  if (!available.isValid()) return wanted;
  return {std::min(wanted.width(), available.width()), std::min(wanted.height(), available.height() - kWindowFrameRoom)};
}

void ShrinkToScreen(QWidget* window) {
  if (const QScreen* s = window->screen()) window->resize(SizeWithinScreen(window->size(), s->availableGeometry()));
}

}  // namespace platform
