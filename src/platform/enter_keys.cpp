/*
 * Makes a plain Enter click a button or run a callback, through event filters installed on the
 * widgets. One filter, a child of the window, serves its buttons, while each list gets a filter of
 * its own that holds the callback. Both use IsEnterAlone to pick the key and IsRepeatPress to
 * swallow the repeats of a held one without acting.
 */
#include "platform/enter_keys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include "platform/held_keys.h"

namespace platform {
namespace {

// Presses the button that gets a plain Enter; one filter serves every button of a window.
class ButtonEnter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !IsEnterAlone(static_cast<QKeyEvent*>(event)))
      return QObject::eventFilter(watched, event);
    // A held Enter presses once: the button's own handling would press it on every repeat.
    if (IsRepeatPress(static_cast<QKeyEvent*>(event))) return true;
    // The unchecked cast holds because EnterPressesFocusedButtons installs this filter on push and
    // tool buttons only.
    auto* button = static_cast<QAbstractButton*>(watched);
    if (button->isEnabled() && button->isVisible()) button->click();
    return true;
  }
};

class ViewEnter : public QObject {
 public:
  ViewEnter(QAbstractItemView* view, std::function<void()> open) : QObject(view), view_(view), open_(std::move(open)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::KeyPress && IsEnterAlone(static_cast<QKeyEvent*>(event)) &&
        view_->currentIndex().isValid()) {
      if (!IsRepeatPress(static_cast<QKeyEvent*>(event))) open_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractItemView* view_;
  std::function<void()> open_;
};

}  // namespace

bool IsEnterAlone(const QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift+Enter still has a
  // bit left and fails.
  return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void EnterPressesFocusedButtons(QWidget* window) {
  static const QString kName = QStringLiteral("enterPressesFocusedButtons");
  QObject* filter = window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
  if (!filter) {
    filter = new ButtonEnter(window);
    filter->setObjectName(kName);
  }
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // Check boxes and radio buttons are QAbstractButtons too, and keep their own handling of
    // Enter.
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
    b->removeEventFilter(filter);  // a second call installs it once
    b->installEventFilter(filter);
  }
}

void EnterOpensCurrentItem(QAbstractItemView* view, std::function<void()> open) {
  // Each call adds a filter. Qt asks the one installed last first, and it eats the key, so the
  // newest `open` runs.
  view->installEventFilter(new ViewEnter(view, std::move(open)));
}

}  // namespace platform
