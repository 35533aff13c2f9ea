#include "platform/leave_checks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <deque>

namespace platform {
namespace {

const char kName[] = "leaveChecks";

// The checks waiting in one window; sees the keys of the whole program before any control's own
// filters, takes none but the one that found a check that warned.
class LeaveChecks : public QObject {
 public:
  explicit LeaveChecks(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kName));
    QCoreApplication::instance()->installEventFilter(this);
  }

  void add(std::function<bool()> check) {
    waiting_.push_back(std::move(check));
    QTimer::singleShot(0, this, [this] { run(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || waiting_.empty()) return false;
    const auto* w = qobject_cast<const QWidget*>(watched);
    return w && w->window() == window_ && run();
  }

 private:
  bool run() {
    bool warned = false;
    while (!waiting_.empty() && !warned) {
      const std::function<bool()> check = std::move(waiting_.front());
      waiting_.pop_front();
      warned = check();
    }
    // Boxes left after the one that warned were left on the way back from it.
    if (warned) waiting_.clear();
    return warned;
  }

  QWidget* window_;
  std::deque<std::function<bool()>> waiting_;
};

}  // namespace

void CheckAfterLeaving(QWidget* window, std::function<bool()> check) {
  auto* checks = static_cast<LeaveChecks*>(window->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
  if (!checks) checks = new LeaveChecks(window);
  checks->add(std::move(check));
}

}  // namespace platform
