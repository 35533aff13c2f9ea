#include "platform/closed_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace platform {
namespace {

const QString kFilterName = QStringLiteral("chooseOnlyInOpenList");

bool IsOpen(const QComboBox* list) { return list->view() && list->view()->isVisible(); }

bool PlainArrow(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class ClosedListKeys : public QObject {
 public:
  explicit ClosedListKeys(QComboBox* list) : QObject(list) { setObjectName(kFilterName); }
  bool arrowsStep = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type first: the list's view is made on first use, and making it sends the list events.
    if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress) return false;
    auto* list = qobject_cast<QComboBox*>(watched);
    if (!list || IsOpen(list)) return false;
    if (event->type() == QEvent::Wheel) return true;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The list's own handling moves to the neighbouring entry and reports it as chosen.
    if (arrowsStep && PlainArrow(key)) return false;
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (list->isEnabled() && list->count() > 0) list->showPopup();
        return true;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        return true;
      case Qt::Key_Home:
      case Qt::Key_End:
        return !list->isEditable();
      case Qt::Key_Space:
        return false;  // opens the list
      default:
        break;
    }
    if (list->isEditable()) return false;
    // A letter jumps to the first entry that starts with it.
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
  }
};

}  // namespace

void ChooseOnlyInOpenList(QComboBox* list) {
  if (list->findChild<ClosedListKeys*>(kFilterName, Qt::FindDirectChildrenOnly)) return;
  list->installEventFilter(new ClosedListKeys(list));
}

void ArrowsStepClosedList(QComboBox* list) {
  ChooseOnlyInOpenList(list);
  list->findChild<ClosedListKeys*>(kFilterName, Qt::FindDirectChildrenOnly)->arrowsStep = true;
}

bool ArrowsStepIn(const QComboBox* list) {
  const auto* keys = list ? list->findChild<ClosedListKeys*>(kFilterName, Qt::FindDirectChildrenOnly) : nullptr;
  return keys && keys->arrowsStep;
}

void ChooseOnlyInOpenLists(QWidget* window) {
  for (QComboBox* list : window->findChildren<QComboBox*>()) ChooseOnlyInOpenList(list);
}

}  // namespace platform
