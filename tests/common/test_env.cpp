#include "common/test_env.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "platform/program_folder.h"

namespace testenv {
namespace {

// What a window manager does with the keyboard as windows come and go. A window that shows takes
// it from the active one through a moment in which no window is active (the platform then
// activates the new window); a window that hides while it has the keyboard, or a modal window that
// closes, gives it back through the same gap to the window that was active when it showed.
class DesktopActivation : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow() || !takesKeyboard(w)) return false;
    if (event->type() == QEvent::Show) {
      // The keyboard goes back to the window that had it, or, shown while none had it, to the
      // window this one belongs to.
      QWidget* active = QApplication::activeWindow();
      QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
      below_[w] = active && active != w ? active : owner;
      if (active && active != w) QApplication::setActiveWindow(nullptr);
    }
    if (event->type() == QEvent::Hide && below_.contains(w)) {
      QPointer<QWidget> below = below_.take(w);
      QWidget* active = QApplication::activeWindow();
      if (w->isModal() || !active || active == w) LeaveFocusGap(below);
    }
    return false;
  }

 private:
  static bool takesKeyboard(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
  }
  QHash<QWidget*, QPointer<QWidget>> below_;
};

// The answer of a scripted dialog: the box took the keyboard and gave it back through the gap.
void ScriptedModalClosed() { LeaveFocusGap(platform::BoxOwner()); }

}  // namespace

void LeaveFocusGap(QWidget* windowBelow) {
  QPointer<QWidget> below = windowBelow;
  if (!below) return;
  QApplication::setActiveWindow(nullptr);
  QTimer::singleShot(0, below, [below] {
    QWidget* active = QApplication::activeWindow();
    if (below && below->isVisible() && (!active || !active->isVisible())) {
      below->activateWindow();  // the platform's own record of the active window follows
      QApplication::setActiveWindow(below);
    }
  });
}

void InstallFocusGapAfterModals() {
  static DesktopActivation* filter = nullptr;
  if (filter) return;
  filter = new DesktopActivation;
  qApp->installEventFilter(filter);
}

TempProgramFolder::TempProgramFolder() { platform::SetProgramFolder(dir_.path()); }
TempProgramFolder::~TempProgramFolder() = default;

ScriptedDialogs::ScriptedDialogs() {
  platform::SetMsgBoxResponder([this](const platform::MsgBoxCall& c) {
    messages.push_back(c);
    if (onMessage) onMessage(c);
    ScriptedModalClosed();
    if (!msgAnswers.empty()) {
      int a = msgAnswers.front();
      msgAnswers.pop_front();
      return a;
    }
    const int buttons = c.style & 7;
    const bool second = (c.style & platform::vbDefaultButton2) != 0;
    switch (buttons) {
      case platform::vbYesNo: return second ? int(platform::vbNo) : int(platform::vbYes);
      case platform::vbYesNoCancel: return second ? int(platform::vbNo) : int(platform::vbYes);
      case platform::vbOKCancel: return second ? int(platform::vbCancel) : int(platform::vbOK);
      default: return int(platform::vbOK);
    }
  });
  platform::SetInputBoxResponder([this](const platform::InputBoxCall& c) {
    inputs.push_back(c);
    ScriptedModalClosed();
    if (inputAnswers.empty()) return QString();
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
  });
  platform::SetFileDialogResponder([this](const platform::FileDialogCall& c) {
    fileDialogs.push_back(c);
    ScriptedModalClosed();
    if (fileAnswers.empty()) return QString();
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  });
  platform::SetShellRecorder([this](const platform::ShellCall& c) {
    shellCalls.push_back(c);
    return true;
  });
}

ScriptedDialogs::~ScriptedDialogs() {
  platform::SetMsgBoxResponder(nullptr);
  platform::SetInputBoxResponder(nullptr);
  platform::SetFileDialogResponder(nullptr);
  platform::SetShellRecorder(nullptr);
}

QStringList ScriptedDialogs::messageTexts() const {
  QStringList out;
  for (const auto& m : messages) out << m.text;
  return out;
}

}  // namespace testenv
