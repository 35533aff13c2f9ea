// Keys typed before a box came up, or in the burst of typing under way when it came up, never
// answer it; a key pressed after a pause does, the first time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <vector>

#include "platform/held_keys.h"
#include "platform/typed_ahead.h"

namespace platform {
namespace {

void Press(QWidget* target, int key, const QString& text, quint64 time, QEvent::Type type = QEvent::KeyPress) {
  QKeyEvent e(type, key, Qt::NoModifier, text);
  e.setTimestamp(time);
  QApplication::sendEvent(target, &e);
}

// A box shown at the desktop's time 5000, each key alone (no key event before it): keys pressed
// before that (and their releases) do not reach any of its controls; keys pressed at or after it
// do, and so do keys of other windows and keys without a time. Without a known time nothing is
// held back.
TEST(TypedAhead, KeysPressedBeforeTheBoxCameUpDoNotReachIt) {
  WatchDesktopKeyTimes();
  QDialog box;
  auto* edit = new QLineEdit(&box);
  QLineEdit other;
  SetDesktopTimeProbe([] { return quint64(5000); });
  IgnoreKeysTypedBefore(&box);
  const struct {
    quint64 time;
    bool reaches;
  } cases[] = {{1, false}, {4999, false}, {5000, true}, {5001, true}, {0, true}};
  for (const auto& c : cases) {
    SetDesktopTimeProbe([] { return quint64(5000); });  // forgets the keys of the case before
    edit->clear();
    other.clear();
    Press(edit, Qt::Key_A, "a", c.time);
    Press(edit, Qt::Key_A, "a", c.time + 20, QEvent::KeyRelease);
    Press(&other, Qt::Key_B, "b", c.time);
    EXPECT_EQ(edit->text(), c.reaches ? "a" : "") << c.time;
    EXPECT_EQ(other.text(), "b") << c.time;
  }
  QDialog unknown;
  auto* later = new QLineEdit(&unknown);
  SetDesktopTimeProbe([] { return quint64(0); });
  IgnoreKeysTypedBefore(&unknown);
  Press(later, Qt::Key_C, "c", 10);
  EXPECT_EQ(later->text(), "c");
  SetDesktopTimeProbe(nullptr);
}

// Records the key events that reach it, as a box's button would get them.
class KeySink : public QWidget {
 public:
  using QWidget::QWidget;
  struct Seen {
    QEvent::Type type;
    int key;
    bool repeat;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      const auto* k = static_cast<QKeyEvent*>(e);
      seen.push_back({e->type(), k->key(), k->isAutoRepeat()});
      return true;
    }
    return QWidget::event(e);
  }
};

void PrintTo(const KeySink::Seen& s, std::ostream* os) {
  *os << (s.type == QEvent::KeyPress ? "press " : "release ") << s.key << (s.repeat ? " (repeat)" : "");
}

// One key event typed at the desktop, at its desktop time.
struct Typed {
  QEvent::Type type;
  int key;
  quint64 time;
  bool repeat = false;   // half of a held key's repeat
  bool reaches = false;  // whether the box must see it
};

bool g_stillDown = false;  // the key of the release being sent is still held

// Sends a key event as the toolkit delivers it: a press is first offered as a shortcut, and the
// offer is taken (no shortcut fires) when the box takes no notice of the press. A repeat is
// marked as one, or (as on a loaded desktop) only told by its time and the key still being down.
void Deliver(QWidget* to, const Typed& t, bool marked = true, bool* shortcutTaken = nullptr) {
  const quint64 stamp = quint32(t.time);  // the desktop's clock has 32 bits
  const bool mark = t.repeat && marked;
  if (t.type == QEvent::KeyPress) {
    QKeyEvent over(QEvent::ShortcutOverride, t.key, Qt::NoModifier, QString(), mark);
    over.setTimestamp(stamp);
    over.ignore();
    QApplication::sendEvent(to, &over);
    if (shortcutTaken) *shortcutTaken = over.isAccepted();
  }
  QKeyEvent e(t.type, t.key, Qt::NoModifier, QString(), mark);
  e.setTimestamp(stamp);
  g_stillDown = t.repeat;
  QApplication::sendEvent(to, &e);
  g_stillDown = false;
}

enum class Repeats { MarkedPairs, UnmarkedPairs, MarkedPressesOnly };

struct Timing {
  qint64 gap;       // between the presses of the burst
  int before;       // keys of the burst typed before the box came up (at least one)
  int after;        // keys typed on after it
  qint64 boxDelay;  // from the last press before the box to the box
  qint64 hold;      // the last key typed on held this long (with the desktop's repeats), or 0
  qint64 pause;     // from the latest key event to the answer
  bool altS;        // the answer is Alt+S (Alt pressed a moment before), not Enter
  Repeats repeats;  // how the desktop gives a held key's repeats
};

// The key events of one timing from `base`: the keys typed before the box (into the window
// below), the box's time, and the keys that go to the box, each marked whether it must reach it.
struct Stream {
  std::vector<Typed> below, box;
  quint64 shown = 0;
};

Stream Build(const Timing& c, quint64 base) {
  const qint64 P = qint64(kTypingPauseMs);
  Stream s;
  quint64 t = base;
  auto tap = [&](std::vector<Typed>& to, int key) {
    to.push_back({QEvent::KeyPress, key, t});
    to.push_back({QEvent::KeyRelease, key, t + quint64(c.gap / 2)});
    t += quint64(c.gap);
  };
  for (int i = 0; i < c.before; ++i) tap(s.below, Qt::Key_A + i);
  s.shown = t - quint64(c.gap) + quint64(c.boxDelay);
  // Typed on at the burst's pace, whether the box is up yet or not: none of it answers the box.
  for (int i = 0; i < c.after; ++i) {
    const int key = Qt::Key_K + i;
    if (i < c.after - 1 || c.hold == 0) {
      tap(s.box, key);
      continue;
    }
    s.box.push_back({QEvent::KeyPress, key, t});
    for (qint64 r = 660; r < c.hold; r += 40) {  // the desktop's repeat delay and rate
      if (c.repeats != Repeats::MarkedPressesOnly) s.box.push_back({QEvent::KeyRelease, key, t + quint64(r), true});
      s.box.push_back({QEvent::KeyPress, key, t + quint64(r), true});
    }
    s.box.push_back({QEvent::KeyRelease, key, t + quint64(c.hold)});
  }
  const std::vector<Typed>& latest = s.box.empty() ? s.below : s.box;
  const quint64 at = latest.back().time + quint64(c.pause);
  // The answer after a pause, when the box is up; Enter is held long enough to repeat once. Alt
  // only changes the key after it: it is no typing, and reaches the box once the box is up.
  const bool answers = c.pause >= P && at >= s.shown;
  std::vector<Typed> answer = {{QEvent::KeyPress, Qt::Key_Return, at, false, answers},
                               {QEvent::KeyRelease, Qt::Key_Return, at + 700, true, answers},
                               {QEvent::KeyPress, Qt::Key_Return, at + 700, true, answers},
                               {QEvent::KeyRelease, Qt::Key_Return, at + 1400, false, answers}};
  if (c.repeats == Repeats::MarkedPressesOnly) answer.erase(answer.begin() + 1);
  const bool altUp = at - 80 >= s.shown;
  const std::vector<Typed> altS = {{QEvent::KeyPress, Qt::Key_Alt, at - 80, false, altUp},
                                       {QEvent::KeyPress, Qt::Key_S, at, false, answers},
                                       {QEvent::KeyRelease, Qt::Key_S, at + 90, false, answers},
                                       {QEvent::KeyRelease, Qt::Key_Alt, at + 150, false, altUp}};
  const std::vector<Typed>& last = c.altS ? altS : answer;
  s.box.insert(s.box.end(), last.begin(), last.end());
  return s;
}

bool StampsZero(const Stream& s) {
  for (const auto* v : {&s.below, &s.box})
    for (const Typed& k : *v)
      if (quint32(k.time) == 0) return true;
  return quint32(s.shown) == 0;
}

// The rule on a sweep of key timings, also across the wrap of the desktop's clock: keys typed in
// the window below before the box came up; the burst typed on after it (each gap below the pause),
// its last key perhaps held with repeats and released after the pause; then, a pause after the
// latest key event, Enter or Alt+S: it reaches the box only when the pause was at least
// kTypingPauseMs, and its release and repeats go with it.
TEST(TypedAhead, OnlyAKeyAfterAPauseInTheTypingAnswersTheBox) {
  WatchDesktopKeyTimes();
  SetKeyDownProbe([](const QKeyEvent*) { return g_stillDown; });
  const qint64 P = qint64(kTypingPauseMs);
  std::vector<Timing> timings;
  for (qint64 gap : {qint64(3), qint64(30), qint64(120), qint64(250), P - 1})
    for (int before : {1, 4})
      for (int after : {0, 1, 5})
        for (qint64 boxDelay : {qint64(0), qint64(10), P - 1, P + 200})
          for (qint64 hold : {qint64(0), qint64(600), qint64(700), qint64(1500)})
            for (qint64 pause : {P - 100, P - 1, P, P + 1, qint64(900), qint64(4000)})
              for (bool altS : {false, true})
                for (Repeats repeats : {Repeats::MarkedPairs, Repeats::UnmarkedPairs, Repeats::MarkedPressesOnly})
                  if ((after > 0 || hold == 0) && (repeats == Repeats::MarkedPairs || hold > 0 || !altS))
                    timings.push_back({gap, before, after, boxDelay, hold, pause, altS, repeats});
  for (quint64 wrapAt : {quint64(0), quint64(1) << 32}) {
    for (size_t i = 0; i < timings.size(); ++i) {
      const Timing& c = timings[i];
      // Far from the wrap, or starting 0..6 s before it (each timing crosses it at another place).
      quint64 base = wrapAt == 0 ? 100000 * (i + 1) : wrapAt - 300 - (i * 37) % 6000;
      Stream s = Build(c, base);
      while (StampsZero(s)) s = Build(c, ++base);  // time 0 means "no time" to the toolkit
      const QString what = QString("gap %1, %2 before, %3 after, box +%4, held %5, pause %6, %7, %8, from %9")
                               .arg(c.gap).arg(c.before).arg(c.after).arg(c.boxDelay).arg(c.hold).arg(c.pause)
                               .arg(c.altS ? "Alt+S" : "Enter", QStringList{"repeats in marked pairs", "repeats in unmarked pairs",
                                                                            "marked repeated presses"}[int(c.repeats)])
                               .arg(base);
      QWidget below;
      // Releases long before, so that no release of an earlier timing makes a press look like a repeat.
      for (int key : {int(Qt::Key_Return), int(Qt::Key_S), int(Qt::Key_Alt)})
        Deliver(&below, {QEvent::KeyRelease, key, base - 50000});
      for (int key = Qt::Key_A; key <= Qt::Key_O; ++key) Deliver(&below, {QEvent::KeyRelease, key, base - 50000});
      quint64 now = 0;
      SetDesktopTimeProbe([&now] { return now; });  // forgets the keys of the timing before
      for (const Typed& k : s.below) Deliver(&below, k);
      QDialog box;
      auto* button = new KeySink(&box);
      now = quint32(s.shown);
      IgnoreKeysTypedBefore(&box);
      std::vector<KeySink::Seen> want;
      for (const Typed& k : s.box) {
        bool shortcutTaken = false;
        Deliver(button, k, c.repeats != Repeats::UnmarkedPairs, &shortcutTaken);
        if (k.type == QEvent::KeyPress)
          EXPECT_EQ(shortcutTaken, !k.reaches) << what.toStdString() << ": shortcut at " << k.time - base;
        if (k.reaches) want.push_back({k.type, k.key, k.repeat && c.repeats != Repeats::UnmarkedPairs});
      }
      EXPECT_EQ(button->seen, want) << what.toStdString();
      if (HasFailure()) break;
    }
  }
  SetKeyDownProbe(nullptr);
  SetDesktopTimeProbe(nullptr);
}

// A box that comes up with no key typed before it: the first press answers it.
TEST(TypedAhead, WithNoTypingBeforeTheBoxTheFirstPressAnswersIt) {
  WatchDesktopKeyTimes();
  SetDesktopTimeProbe([] { return quint64(9000); });
  QDialog box;
  auto* button = new KeySink(&box);
  IgnoreKeysTypedBefore(&box);
  Deliver(button, {QEvent::KeyPress, Qt::Key_Return, 9001});
  Deliver(button, {QEvent::KeyRelease, Qt::Key_Return, 9080});
  const std::vector<KeySink::Seen> want = {{QEvent::KeyPress, Qt::Key_Return, false},
                                           {QEvent::KeyRelease, Qt::Key_Return, false}};
  EXPECT_EQ(button->seen, want);
  SetDesktopTimeProbe(nullptr);
}

}  // namespace
}  // namespace platform
