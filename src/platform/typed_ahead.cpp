#include "platform/typed_ahead.h"

#include <QCoreApplication>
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

// The smallest (arrival - press time) seen: the desktop's clock against ours, with the shortest
// delivery (a key handled while the program was idle).
class KeyTimes : public QObject {
 public:
  using QObject::QObject;
  qint64 offset = std::numeric_limits<qint64>::max();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->timestamp() != 0 && key->spontaneous()) {
        const qint64 lag = MonotonicMs() - qint64(key->timestamp());
        if (lag < offset) offset = lag;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

QPointer<KeyTimes> g_times;

// Sees the keys of the whole program, takes those of one box's window.
class TypedBefore : public QObject {
 public:
  TypedBefore(QWidget* box, quint64 mark) : QObject(box), box_(box), mark_(mark) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    const auto* w = qobject_cast<const QWidget*>(watched);
    if (!w || w->window() != box_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->timestamp() == 0) return false;
    const bool early = key->timestamp() < mark_;
    if (type == QEvent::ShortcutOverride) {
      // Taken here: no shortcut of the box (a button's letter) fires for it.
      if (early) key->accept();
      return early;
    }
    if (type == QEvent::KeyPress) {
      if (early) early_.insert(key->key());
      return early;
    }
    // The release of a key pressed before (a key held while the box came up) goes with it.
    if (!early_.contains(key->key())) return false;
    if (!key->isAutoRepeat()) early_.remove(key->key());
    return true;
  }

 private:
  QWidget* box_;
  quint64 mark_;
  QSet<int> early_;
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

void SetDesktopTimeProbe(std::function<quint64()> probe) { g_probe = std::move(probe); }

}  // namespace platform
