#include "platform/typed_ahead.h"

#include "platform/held_keys.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <chrono>
#include <limits>

namespace platform {
namespace {

std::function<quint64()> g_probe;

qint64 MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Desktop times are milliseconds in 32 bits, which wrap every 49.7 days: compared by difference.
qint64 Since(quint64 earlier, quint64 later) { return qint32(quint32(later) - quint32(earlier)); }

bool IsKey(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// The desktop times of the latest key event seen and of the one before it. One event is seen
// several times (its shortcut check, then each widget it travels up to), all at its own time.
struct LastKeys {
  bool any = false, two = false;
  quint64 last = 0, before = 0;

  void note(quint64 t) {
    if (any && Since(last, t) <= 0) return;
    two = any;
    before = last;
    last = t;
    any = true;
  }

  // How long before the event at `t` the key event before it came; very long when there was none.
  qint64 gapBefore(quint64 t) const {
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    if (!any) return kNone;
    const qint64 d = Since(last, t);
    if (d > 0) return d;
    if (d < 0) return 0;  // out of order: nothing to say it came after a pause
    return two ? Since(before, t) : kNone;
  }
};

LastKeys g_keys;

// Keys that only change other keys: held down before a box's letter (Alt+S), they are no typing.
bool IsModifier(int code) {
  switch (code) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta: case Qt::Key_Alt: case Qt::Key_AltGr:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

// Whether the key event is one of the typing, timed by the desktop (tests' events have no time).
bool IsTyping(const QKeyEvent* key) { return key->timestamp() != 0 && !IsModifier(key->key()); }

// The smallest (arrival - press time) seen: the desktop's clock against ours, with the shortest
// delivery (a key handled while the program was idle). Also notes when the latest keys came.
class KeyTimes : public QObject {
 public:
  using QObject::QObject;
  qint64 offset = std::numeric_limits<qint64>::max();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsKey(event->type())) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (IsTyping(key)) g_keys.note(key->timestamp());
      if (key->timestamp() != 0 && key->spontaneous() && event->type() != QEvent::ShortcutOverride) {
        const qint64 lag = MonotonicMs() - qint64(key->timestamp());
        if (lag < offset) offset = lag;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

QPointer<KeyTimes> g_times;

// Sees the keys of the whole program, takes those of one box's window that do not answer it.
class TypedBefore : public QObject {
 public:
  TypedBefore(QWidget* box, quint64 mark) : QObject(box), box_(box), mark_(mark) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!IsKey(type)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->timestamp() == 0) return false;
    const int code = key->key();
    // Installed after the watcher, so it runs first: the key is noted before it is judged.
    const qint64 gap = IsTyping(key) ? g_keys.gapBefore(key->timestamp()) : std::numeric_limits<qint64>::max();
    if (IsTyping(key)) g_keys.note(key->timestamp());
    const auto* w = qobject_cast<const QWidget*>(watched);
    if (!w || w->window() != box_) return false;
    if (type == QEvent::KeyRelease) {
      // A release goes with its press; the release half of a repeat goes with the held key.
      releasedAt_.insert(code, key->timestamp());
      const bool ignored = ignored_.contains(code);
      if (!ignored && !answered_.contains(code)) return false;
      if (!IsRepeatRelease(key)) (ignored ? ignored_ : answered_).remove(code);
      return ignored;
    }
    // A repeat of a held key (marked, or a press at the very time of the key's release) answers
    // only when the key's first press did. Releases this filter takes reach no filter after it.
    const auto released = releasedAt_.constFind(code);
    const bool repeat = key->isAutoRepeat() || (released != releasedAt_.cend() && *released == key->timestamp());
    const bool ignore = repeat ? !answered_.contains(code)
                               : Since(mark_, key->timestamp()) < 0 || gap < qint64(kTypingPauseMs);
    if (type == QEvent::ShortcutOverride) {
      // Taken here: no shortcut of the box (a button's letter) fires for it.
      if (ignore) key->accept();
      return ignore;
    }
    if (!repeat) (ignore ? ignored_ : answered_).insert(code);
    return ignore;
  }

 private:
  QWidget* box_;
  quint64 mark_;
  QSet<int> ignored_;   // held keys the box takes no notice of
  QSet<int> answered_;  // held keys it took
  QHash<int, quint64> releasedAt_;
};

}  // namespace

void WatchDesktopKeyTimes() {
  if (g_times || !QCoreApplication::instance()) return;
  g_times = new KeyTimes(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(g_times);
}

quint64 DesktopTimeNow() {
  if (g_probe) return g_probe();
  if (!g_times || g_times->offset == std::numeric_limits<qint64>::max()) return 0;
  const qint64 now = MonotonicMs() - g_times->offset;
  return now > 0 ? quint64(now) : 0;
}

void IgnoreKeysTypedBefore(QWidget* box) {
  const quint64 mark = DesktopTimeNow();
  if (mark == 0 || !box) return;
  QCoreApplication::instance()->installEventFilter(new TypedBefore(box, mark));
}

void SetDesktopTimeProbe(std::function<quint64()> probe) {
  g_probe = std::move(probe);
  g_keys = LastKeys();
}

}  // namespace platform
