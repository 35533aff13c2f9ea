/*
 * Walks up the widget tree to decide whether a key should be left to a menu or drop-down list.
 */
#include "platform/popup_keys.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace platform {

bool KeyBelongsToPopup(const QObject* receiver, const QWidget* window) {
  const auto* w = qobject_cast<const QWidget*>(receiver);
  if (!w) return false;
  if (w->window() != window) return true;
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<const QMenuBar*>(p) || qobject_cast<const QMenu*>(p)) return true;
  return false;
}

bool ArrowsBelongToListIn(const QWidget* focus) {
  // The walk stops at a window without testing it, so a combo box above that window does not
  // count.
  for (const QWidget* p = focus; p && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p)) return true;
  return false;
}

}  // namespace platform
