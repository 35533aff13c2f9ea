/*
 * Tells the first delivery of a key press from its later steps up the parent chain by remembering
 * the event and its first receiver.
 */
#include "platform/key_preview.h"

#include <QKeyEvent>

namespace platform {

bool KeyPressOnce::firstSight(QWidget* receiver, const QKeyEvent* event) {
  // The address alone proves nothing, as a later event may reuse it, so key and timestamp must
  // match too.
  const bool travelling = event == event_ && origin_ && receiver != origin_ && receiver->isAncestorOf(origin_) &&
                          event->key() == key_ && event->timestamp() == timestamp_;
  if (travelling) {
    // A window is the last step of a press.
    if (receiver->isWindow()) forget();
    return false;
  }
  event_ = event;
  origin_ = receiver;
  key_ = event->key();
  timestamp_ = event->timestamp();
  return true;
}

void KeyPressOnce::forget() {
  event_ = nullptr;
  origin_.clear();
}

}  // namespace platform
