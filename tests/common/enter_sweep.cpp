/*
 * Checks that Enter presses a focused button exactly once, tapped or held, and that Enter in a
 * line edit presses none. The buttons are first cut off from their handlers and then watched by
 * signal spies, whose counts are cleared between trials so that each count belongs to one trial.
 * The window's buttons do nothing afterwards, so it should not be used further.
 */
#include "common/enter_sweep.h"

#include "common/held_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <map>
#include <memory>

namespace testenv {
namespace {
QString NameOf(const QWidget* w) {
  const QString text = qobject_cast<const QAbstractButton*>(w) ? static_cast<const QAbstractButton*>(w)->text() : QString();
  return w->objectName() + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + QLatin1Char('"'));
}
}  // namespace

EnterSweep SweepEnterKeys(QWidget* window) {
  EnterSweep result;
  std::vector<QAbstractButton*> buttons;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // Check boxes and radio buttons are left out.
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
    if (!b->isVisibleTo(window) || !b->isEnabled() || b->focusPolicy() == Qt::NoFocus) continue;
    // Must come before the spies are made, since it would cut their connections as well.
    b->disconnect();  // only the press itself is watched
    buttons.push_back(b);
  }
  std::map<QAbstractButton*, std::unique_ptr<QSignalSpy>> spies;
  for (QAbstractButton* b : buttons) spies[b] = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);

  // A tap, then Enter held down with its repeats marked and unmarked: one press each time.
  QList<HoldPattern> holds;
  // Of the holds with 23 repeats, takes the marked ones that run the event loop between repeats
  // and the unmarked ones that do not.
  for (const HoldPattern& h : HoldPatterns())
    if (h.repeats == 23 && (h.style == RepeatStyle::X11Marked || h.style == RepeatStyle::X11Unmarked) &&
        h.loopBetweenRepeats == (h.style == RepeatStyle::X11Marked))
      holds << h;
  for (QAbstractButton* b : buttons) {
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    // One miss is enough: once false, it stays false through the holds.
    bool once = spies[b]->count() == 1;
    for (const HoldPattern& h : holds) {
      spies[b]->clear();
      if (!b->isVisible() || !b->hasFocus()) b->setFocus();
      HoldKey(b, Qt::Key_Return, h);
      once = once && spies[b]->count() == 1;
    }
    (once ? result.pressed : result.notPressed) << NameOf(b);
    spies[b]->clear();
  }
  // In a dialog, Enter in a box can press the default button. The counts are zero before each box,
  // so any press found comes from that box.
  for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
    if (!box->isVisibleTo(window) || !box->isEnabled()) continue;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    for (QAbstractButton* b : buttons) {
      if (spies[b]->count() > 0) result.pressedFromBoxes << box->objectName() + QStringLiteral(" -> ") + NameOf(b);
      spies[b]->clear();
    }
  }
  return result;
}

}  // namespace testenv
