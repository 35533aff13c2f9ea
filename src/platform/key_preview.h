#pragma once
// One key press, one action, for a window that watches the keys of all its controls (key preview).
// A press is delivered to its first receiver and then travels up to each parent that does not take
// it, and the watcher sees it at every step. Which step is the first cannot be told from the focus:
// while the key is handled a modal window may open and close, and right after that no control has
// the focus until the window manager gives it back. So the first receiver is remembered instead.
#include <QPointer>
#include <QWidget>

class QEvent;
class QKeyEvent;

namespace platform {

class KeyPressOnce {
 public:
  // True when `receiver` is the first to get this press; false while the same press travels on to
  // the receiver's parents.
  bool firstSight(QWidget* receiver, const QKeyEvent* event);
  // Any other key event (the release, the next press's shortcut check) ends the press before it.
  void forget();

 private:
  const QKeyEvent* event_ = nullptr;
  QPointer<QWidget> origin_;
  int key_ = 0;
  quint64 timestamp_ = 0;
};

}  // namespace platform
