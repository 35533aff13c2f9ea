#include "common/closed_list_sweep.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

namespace testenv {
namespace {

struct Wheel {
  const char* name;
  QPoint angle;
};

QString KeyName(int key, Qt::KeyboardModifiers mods) {
  QString name = QKeySequence(QKeyCombination(mods, Qt::Key(key))).toString();
  return name.isEmpty() ? QStringLiteral("key %1").arg(key) : name;
}

bool IsOpen(QComboBox* list) { return list->view() && list->view()->isVisible(); }

void Close(QComboBox* list) {
  if (!IsOpen(list)) return;
  list->hidePopup();
  QTest::qWaitFor([list] { return !IsOpen(list); }, 2000);
}

}  // namespace

ClosedListSweep SweepClosedLists(QWidget* window, const std::function<QString()>& probe) {
  ClosedListSweep result;
  const int navigation[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
  const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
  const Wheel wheels[] = {{"wheel up", {0, 120}},    {"wheel down", {0, -120}},  {"wheel left", {120, 0}},
                          {"wheel right", {-120, 0}}, {"fine wheel up", {0, 15}}, {"fine wheel down", {0, -15}}};
  QString typed;
  for (char c = 'a'; c <= 'z'; ++c) typed += QLatin1Char(c);
  for (char c = '0'; c <= '9'; ++c) typed += QLatin1Char(c);

  for (QComboBox* list : window->findChildren<QComboBox*>()) {
    if (!list->isVisibleTo(window) || !list->isEnabled()) continue;
    const QString name = list->objectName();
    result.swept << name;
    // Each event from the same closed, focused list in the same entry.
    const int start = list->currentIndex();
    auto check = [&](const QString& what, const std::function<void()>& send, bool mustOpen) {
      list->setCurrentIndex(start);
      list->setFocus();
      const QString before = probe ? probe() : QString();
      send();
      ++result.events;
      const bool opened = IsOpen(list);
      Close(list);
      QStringList changed;
      if (list->currentIndex() != start) changed << QStringLiteral("entry %1 -> %2").arg(list->itemText(start), list->currentText());
      if (probe && probe() != before) changed << QStringLiteral("[%1] -> [%2]").arg(before, probe());
      if (mustOpen && !opened) changed << QStringLiteral("the list did not open");
      if (!mustOpen && opened) changed << QStringLiteral("the list opened");
      if (!changed.isEmpty()) result.failures << name + QStringLiteral(": ") + what + QStringLiteral(": ") + changed.join(", ");
    };
    for (int key : navigation)
      for (Qt::KeyboardModifiers mods : modifiers) {
        const bool opens = (key == Qt::Key_Up || key == Qt::Key_Down) && list->count() > 0;
        check(KeyName(key, mods), [&] { QTest::keyClick(list, Qt::Key(key), mods); }, opens);
      }
    if (!list->isEditable())
      for (QChar c : typed)
        for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
          const char ch = (mods & Qt::ShiftModifier) ? c.toUpper().toLatin1() : c.toLatin1();
          check(QStringLiteral("'%1'").arg(QChar::fromLatin1(ch)), [&] { QTest::keyClick(list, ch, mods); }, false);
        }
    for (const Wheel& w : wheels) {
      check(QLatin1String(w.name), [&] {
        const QPointF at = QPointF(list->rect().center());
        QWheelEvent e(at, list->mapToGlobal(at), QPoint(), w.angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &e);
      }, false);
    }
    list->setCurrentIndex(start);
  }
  return result;
}

}  // namespace testenv
