/*
 * Turns a description of a held key into synthetic Qt key events, with timestamps from one shared
 * millisecond clock, g_time, that moves forward from hold to hold. HoldPatterns and BoxHolds build
 * the tables of cases; HoldKey and HoldThroughABox play one case, and their events go out through
 * SendKey. While a hold is played, a key-down probe is installed that reads a local `held` flag,
 * so the code under test can ask whether the key is still down. The probes must be removed before
 * the function that owns the flag returns.
 */
#include "common/held_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/held_keys.h"
#include "platform/typed_ahead.h"

namespace testenv {
namespace {

quint64 g_time = 1000;  // the desktop's clock, in milliseconds

void Send(QWidget* window, QEvent::Type type, int key, const QString& text, bool marked, quint64 time) {
  SendKey(window, type, key, time, marked, text);
}

QString StyleName(RepeatStyle s) {
  switch (s) {
    case RepeatStyle::X11Marked: return QStringLiteral("release and press marked");
    case RepeatStyle::X11Unmarked: return QStringLiteral("release and press unmarked");
    case RepeatStyle::X11Mixed: return QStringLiteral("release and press, marked by turns");
    case RepeatStyle::PressOnly: return QStringLiteral("press only");
  }
  return {};
}

}  // namespace

// The shortcut check, then the focused control (and its parents when it does not take the key).
void SendKey(QWidget* window, QEvent::Type type, int key, quint64 time, bool marked, const QString& text) {
  // Looked up anew for each event, so when a press moves the focus, the next repeat goes to the
  // newly focused control.
  QWidget* target = window->window()->focusWidget();
  if (!target) target = window->window();
  // A press that a shortcut takes ends here and never reaches the control. Releases skip this
  // check.
  if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(target, time, key, Qt::NoModifier, text, marked)) return;
  QKeyEvent e(type, key, Qt::NoModifier, 0, 0, 0, text, marked);
  e.setTimestamp(time);
  QApplication::sendEvent(target, &e);
}

quint64& DesktopTime() { return g_time; }

QList<HoldPattern> HoldPatterns() {
  QList<HoldPattern> patterns{{QStringLiteral("a tap"), 0, RepeatStyle::X11Marked, true}};
  // 1 and 3: a hold just past the repeat delay; 23 and 60: 1.5 s at 25 and 2.5 s at 40 a second.
  for (int repeats : {1, 3, 23, 60})
    for (RepeatStyle style : {RepeatStyle::X11Marked, RepeatStyle::X11Unmarked, RepeatStyle::X11Mixed, RepeatStyle::PressOnly})
      for (bool loop : {true, false})
        patterns << HoldPattern{QStringLiteral("%1 repeats, %2, %3")
                                    .arg(repeats)
                                    .arg(StyleName(style), loop ? QStringLiteral("idle program") : QStringLiteral("busy program")),
                                repeats, style, loop};
  return patterns;
}

// Times for 3 repeats, counted from the press: repeats at 500, 540 and 580 ms, release at 627. A
// tap skips the loop and is released at 507.
void HoldKey(QWidget* window, int key, const HoldPattern& pattern, const QString& text) {
  bool held = true;
  platform::SetKeyDownProbe([&held, key](const QKeyEvent* e) { return held && e->key() == key; });
  // The gap of a second keeps this press apart in time from the hold played before it.
  g_time += 1000;
  Send(window, QEvent::KeyPress, key, text, false, g_time);
  g_time += 500;  // the repeat delay
  for (int i = 0; i < pattern.repeats; ++i) {
    if (pattern.loopBetweenRepeats) QCoreApplication::processEvents();  // each one handled as it comes
    const bool marked = pattern.style == RepeatStyle::X11Marked || pattern.style == RepeatStyle::PressOnly ||
                        (pattern.style == RepeatStyle::X11Mixed && i % 2 == 0);
    // The release and the press of one repeat share a timestamp; the clock moves on only after
    // both.
    if (pattern.style != RepeatStyle::PressOnly) Send(window, QEvent::KeyRelease, key, text, marked, g_time);
    Send(window, QEvent::KeyPress, key, text, marked, g_time);
    g_time += 40;
  }
  // Cleared before the real release goes out, so the probe says "up" for that one, while it still
  // says "down" for the releases that belong to repeats, marked or not.
  held = false;
  g_time += 7;
  Send(window, QEvent::KeyRelease, key, text, false, g_time);
  platform::SetKeyDownProbe(nullptr);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QList<BoxHold> BoxHolds() {
  QList<BoxHold> holds;
  for (bool dropped : {true, false})
    for (RepeatStyle style : {RepeatStyle::X11Marked, RepeatStyle::X11Unmarked, RepeatStyle::PressOnly})
      for (bool byMouse : {false, true})
        for (bool releasedBefore : {false, true})
          holds << BoxHold{QStringLiteral("%1 by the box, %2, answered by %3, let go %4 the answer")
                               .arg(dropped ? QStringLiteral("dropped") : QStringLiteral("taken"), StyleName(style),
                                    byMouse ? QStringLiteral("the mouse") : QStringLiteral("Return"),
                                    releasedBefore ? QStringLiteral("before") : QStringLiteral("after")),
                           dropped, style, byMouse, releasedBefore};
  return holds;
}

// With no box up, the queued lambda returns early and the result is 0.
int HoldThroughABox(QWidget* window, int key, const BoxHold& hold, int bringUp) {
  bool held = false;
  platform::SetKeyDownProbe([&held, key](const QKeyEvent* e) { return held && e->key() == key; });
  platform::WatchDesktopKeyTimes();
  g_time += 2000;
  const quint64 pressed = g_time;
  const quint64 shown = pressed + 5;  // the box comes up a moment after the key that brings it
  // The clock answer stays fixed at 5 ms after the press, so a key pressed at 30 ms counts as 25
  // ms after it.
  platform::SetDesktopTimeProbe([shown] { return shown; });
  const auto repeat = [&](QWidget* to, int count) {
    for (int i = 0; i < count; ++i, g_time += 40) {
      if (hold.style != RepeatStyle::PressOnly)
        SendKey(to, QEvent::KeyRelease, key, g_time, hold.style == RepeatStyle::X11Marked);
      SendKey(to, QEvent::KeyPress, key, g_time, hold.style != RepeatStyle::X11Unmarked);
    }
  };
  int boxes = 0;
  // Queued before the key is sent, because a modal box runs its own event loop inside the SendKey
  // call below. The lambda runs in that loop, while the box is up.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ++boxes;
    g_time = pressed + (hold.dropped ? 30 : 800);
    held = true;
    SendKey(box, QEvent::KeyPress, key, g_time);
    // In the dropped case this release at 70 ms comes after the new key's press at 30 ms, so the
    // two keys overlap as in fast typing.
    SendKey(box, QEvent::KeyRelease, bringUp, pressed + 70);
    g_time += 500;  // the repeat delay
    repeat(box, 8);
    if (hold.releasedBefore) {
      held = false;
      SendKey(box, QEvent::KeyRelease, key, g_time);
    }
    if (hold.byMouse) {
      QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
    } else {
      g_time += 600;  // a pause in the typing: Return answers
      SendKey(box, QEvent::KeyPress, Qt::Key_Return, g_time);
    }
    // A box the answer left up is closed, uncounted, so that the test goes on.
    if (box->isVisible()) {
      --boxes;
      box->reject();
    }
  });
  SendKey(window, QEvent::KeyPress, bringUp, pressed);
  // The press of Return closed the box, so its release lands in the window below, 80 ms later and
  // before the repeats that start at 100 ms.
  if (!hold.byMouse) SendKey(window, QEvent::KeyRelease, Qt::Key_Return, g_time + 80);
  if (!hold.releasedBefore) {
    g_time += 100;
    repeat(window, 8);
    held = false;
    SendKey(window, QEvent::KeyRelease, key, g_time);
  }
  // If no box ran an event loop, the queued lambda gets its turn here, while the locals it refers
  // to still exist.
  QCoreApplication::processEvents();
  platform::SetDesktopTimeProbe(nullptr);
  platform::SetKeyDownProbe(nullptr);
  return boxes;
}

}  // namespace testenv
