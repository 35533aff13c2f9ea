/*
 * Sends keys, characters and wheel turns to each usable combo box of a window and notes what
 * should not have changed. One local function, check, does each trial: it puts the list back to
 * its starting entry, gives it the focus, reads the probe, sends the event, closes any popup and
 * compares. The loops around it only choose the event and what is expected of it. Failures are
 * gathered as text and do not stop the sweep.
 */
#include "common/closed_list_sweep.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

namespace testenv {
namespace {

struct Wheel {
  // Angles are in Qt's eighths of a degree: 120 is one notch of a common wheel, and 15 is an
  // eighth of a notch, as fine wheels and touchpads send.
  const char* name;
  QPoint angle;
};

QString KeyName(int key, Qt::KeyboardModifiers mods) {
  QString name = QKeySequence(QKeyCombination(mods, Qt::Key(key))).toString();
  return name.isEmpty() ? QStringLiteral("key %1").arg(key) : name;
}

bool IsOpen(QComboBox* list) { return list->view() && list->view()->isVisible(); }

// Waits up to two seconds for the popup to go, so that the next event does not land in it.
void Close(QComboBox* list) {
  if (!IsOpen(list)) return;
  list->hidePopup();
  QTest::qWaitFor([list] { return !IsOpen(list); }, 2000);
}

}  // namespace

ClosedListSweep SweepClosedLists(QWidget* window, const std::function<QString()>& probe, const QStringList& stepping) {
  ClosedListSweep result;
  const int navigation[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
  const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
  const Wheel wheels[] = {{"wheel up", {0, 120}},    {"wheel down", {0, -120}},  {"wheel left", {120, 0}},
                          {"wheel right", {-120, 0}}, {"fine wheel up", {0, 15}}, {"fine wheel down", {0, -15}}};
  QString typed;
  for (char c = 'a'; c <= 'z'; ++c) typed += QLatin1Char(c);
  for (char c = '0'; c <= '9'; ++c) typed += QLatin1Char(c);

  for (QComboBox* list : window->findChildren<QComboBox*>()) {
    // Asks whether the list would show with the window, so one on a hidden page is left out.
    if (!list->isVisibleTo(window) || !list->isEnabled()) continue;
    const QString name = list->objectName();
    result.swept << name;
    // Each event from the same closed, focused list in the same entry.
    const int start = list->currentIndex();
    // `back` undoes a step the way the operator would, so that what the entry drives follows it back.
    auto check = [&](const QString& what, const std::function<void()>& send, bool mustOpen, int expected = -1,
                     const std::function<void()>& back = {}) {
      // No expected entry given means that the entry must stay as it was.
      if (expected < 0) expected = start;
      list->setCurrentIndex(start);
      list->setFocus();
      const QString before = probe ? probe() : QString();
      send();
      // A list that is not editable gets 18 navigation events, 72 characters and 6 wheel turns, 96
      // in all; an editable one gets 24. The key that steps back is not counted.
      ++result.events;
      // Read before Close, which would hide the answer.
      const bool opened = IsOpen(list);
      Close(list);
      QStringList changed;
      if (list->currentIndex() != expected)
        changed << QStringLiteral("entry %1 -> %2, not %3").arg(list->itemText(start), list->currentText(), list->itemText(expected));
      // Skipped when the entry did not move, as at the ends of the list, where the other arrow
      // would leave the start.
      if (back && list->currentIndex() != start) {
        list->setFocus();
        back();
        if (list->currentIndex() != start) changed << QStringLiteral("the other arrow did not come back to %1").arg(list->itemText(start));
      }
      // Compared after the way back, so a stepping list may change what the probe reads as long as
      // it returns.
      if (probe && probe() != before) changed << QStringLiteral("[%1] -> [%2]").arg(before, probe());
      if (mustOpen && !opened) changed << QStringLiteral("the list did not open");
      if (!mustOpen && opened) changed << QStringLiteral("the list opened");
      if (!changed.isEmpty()) result.failures << name + QStringLiteral(": ") + what + QStringLiteral(": ") + changed.join(", ");
    };
    for (int key : navigation)
      for (Qt::KeyboardModifiers mods : modifiers) {
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
        if (arrow && mods == Qt::NoModifier && stepping.contains(name)) {
          // To the entry above or below, the ends staying as they are, without opening the list.
          const int step = key == Qt::Key_Up ? -1 : 1;
          // With three entries, Down from index 2 gives 3, held to 2: the last entry stays.
          const int to = std::clamp(start + step, 0, list->count() - 1);
          const Qt::Key other = key == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up;
          check(KeyName(key, mods), [&] { QTest::keyClick(list, Qt::Key(key)); }, false, to,
                [&] { QTest::keyClick(list, other); });
          continue;
        }
        // Up and Down must open the list with Shift or Ctrl as well. An empty list has nothing to
        // open, so it is only required to stay closed.
        check(KeyName(key, mods), [&] { QTest::keyClick(list, Qt::Key(key), mods); }, arrow && list->count() > 0);
      }
    if (!list->isEditable())
      for (QChar c : typed)
        for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
          // The character is sent in the case that Shift gives it; digits have none and are sent
          // as they are.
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
    // The last event may have moved the entry, so the list is left as it was found.
    list->setCurrentIndex(start);
  }
  return result;
}

}  // namespace testenv
