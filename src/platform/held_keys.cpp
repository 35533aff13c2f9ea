/*
 * Tells the repeats of a held key from real presses and releases. A filter on the application
 * object records the time of each key's last release, and a press is compared with that time. A
 * release is checked against the key's present state, taken from the X server or the test probe.
 * The recorder is made on first use and knows nothing of earlier releases.
 */
#include "platform/held_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {
namespace {

std::function<bool(const QKeyEvent*)> g_keyDownProbe;

// The time of each key's last release, from every release the program gets, wherever it goes.
class ReleaseTimes : public QObject {
 public:
  using QObject::QObject;
  QHash<int, quint64> times;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Events without a time are not recorded, and IsRepeatPress rejects a time of 0 too, so two
      // untimed events never pair up.
      if (key->timestamp() != 0) times.insert(key->key(), key->timestamp());
    }
    return QObject::eventFilter(watched, event);
  }
};

ReleaseTimes* Releases() {
  // The application owns the recorder; the QPointer turns null when it goes, and a later
  // application gets a new one.
  static QPointer<ReleaseTimes> releases;
  if (!releases && QCoreApplication::instance()) {
    releases = new ReleaseTimes(QCoreApplication::instance());
    // Application filters run before a widget's own, so a release that RepeatsKeptOut eats is
    // still recorded.
    QCoreApplication::instance()->installEventFilter(releases);
  }
  return releases;
}

bool DownOnXServer(const QKeyEvent* release) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  const quint32 code = release->nativeScanCode();
  if (!c || code == 0 || code > 255) return false;
  xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  if (!reply) return false;
  // The reply holds one bit per key code, eight to a byte: code 38 is bit 6 of byte 4.
  const bool down = reply->keys[code / 8] & (1u << (code % 8));
  std::free(reply);
  return down;
}

class RepeatsKeptOut : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) return IsRepeatPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease) return IsRepeatRelease(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool IsRepeatPress(const QKeyEvent* press) {
  if (press->isAutoRepeat()) return true;
  ReleaseTimes* releases = Releases();
  if (!releases || press->timestamp() == 0) return false;
  const auto last = releases->times.constFind(press->key());
  // After a release at 5000, a press at 5000 is a repeat and one at 5040 is new.
  return last != releases->times.cend() && *last == press->timestamp();
}

bool IsRepeatRelease(const QKeyEvent* release) {
  Releases();
  if (release->isAutoRepeat()) return true;
  return g_keyDownProbe ? g_keyDownProbe(release) : DownOnXServer(release);
}

void OnlyFirstPressAndRealRelease(QWidget* control) {
  // Starts the recording now, so that releases before the control's first key are already known.
  Releases();
  control->installEventFilter(new RepeatsKeptOut(control));
}

void SetKeyDownProbe(std::function<bool(const QKeyEvent*)> probe) { g_keyDownProbe = std::move(probe); }

}  // namespace platform
