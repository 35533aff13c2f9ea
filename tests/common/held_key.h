#pragma once
// A key held down, as a desktop delivers it: the press, then its auto-repeats, then the real
// release. On X11 each repeat is a release and a press at the same server time, marked as repeats
// only when the toolkit saw the press waiting behind the release (on a loaded machine often not);
// elsewhere only the press comes again, marked. The events go the way a desktop's do (the shortcut
// check, then the focused control and on to its parents). While the key is held the test's probe
// answers, as the X server would, that it is down. How many repeats arrive and whether the event
// loop runs between them stands for the repeat rate and the machine's load.
#include <QEvent>
#include <QList>
#include <QString>

class QWidget;

namespace testenv {

enum class RepeatStyle {
  X11Marked,    // release and press, both marked as repeats
  X11Unmarked,  // release and press, neither marked (the press was not seen in time)
  X11Mixed,     // by turns
  PressOnly,    // the press again, marked
};

struct HoldPattern {
  QString name;
  int repeats = 0;
  RepeatStyle style = RepeatStyle::X11Marked;
  bool loopBetweenRepeats = true;  // false: the repeats come one after another, as when they waited in the queue
};

// Short and long holds, slow and fast repeats, every repeat style, an idle and a busy program.
QList<HoldPattern> HoldPatterns();

// Holds `key` on the focused control of `window`'s top-level window and lets it go; the event
// loop runs after the release. A tap is a pattern of no repeats.
void HoldKey(QWidget* window, int key, const HoldPattern& pattern, const QString& text = QString());

// A key held through a message box: pressed in the burst of the key that brought the box up (the
// box drops it) or after a pause (the box takes it), its repeats going to the box; the box answered
// with the mouse, or with Return after a pause; the key let go before the answer, or after it with
// its repeats going on into the window below.
struct BoxHold {
  QString name;
  bool dropped = true;
  RepeatStyle style = RepeatStyle::X11Marked;  // X11Marked, X11Unmarked or PressOnly
  bool byMouse = false;
  bool releasedBefore = false;
};

// Every way of holding a key through a box.
QList<BoxHold> BoxHolds();

// Presses `bringUp` on the focused control of `window`, which must bring up a real message box (no
// responder), and holds `key` through that box as `hold` says. Gives how many boxes came up.
int HoldThroughABox(QWidget* window, int key, const BoxHold& hold, int bringUp = Qt::Key_Return);

// One key event as the desktop delivers it, at the desktop's time `time` in ms, to the focused
// control of `window`'s top-level window.
void SendKey(QWidget* window, QEvent::Type type, int key, quint64 time, bool marked = false,
             const QString& text = QString());

// The desktop's clock that HoldKey moves on; keys sent with SendKey take their times from it too.
quint64& DesktopTime();

}  // namespace testenv
