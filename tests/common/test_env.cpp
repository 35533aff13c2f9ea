#include "common/test_env.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "platform/program_folder.h"

namespace testenv {
namespace {

// The window that was active when a modal window showed, to be given the keyboard back after it.
class FocusGapAfterModals : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow() || !w->isModal()) return false;
    if (event->type() == QEvent::Show) below_[w] = QApplication::activeWindow();
    if (event->type() == QEvent::Hide && below_.contains(w)) {
      LeaveFocusGap(below_.take(w));
    }
    return false;
  }

 private:
  QHash<QWidget*, QPointer<QWidget>> below_;
};

// The answer of a scripted dialog: the box took the keyboard and gave it back through the gap.
void ScriptedModalClosed() { LeaveFocusGap(QApplication::activeWindow()); }

}  // namespace

void LeaveFocusGap(QWidget* windowBelow) {
  QPointer<QWidget> below = windowBelow;
  if (!below) return;
  QApplication::setActiveWindow(nullptr);
  QTimer::singleShot(0, [below] {
    QWidget* active = QApplication::activeWindow();
    if (below && below->isVisible() && (!active || !active->isVisible())) QApplication::setActiveWindow(below);
  });
}

void InstallFocusGapAfterModals() {
  static FocusGapAfterModals* filter = nullptr;
  if (filter) return;
  filter = new FocusGapAfterModals;
  qApp->installEventFilter(filter);
}

TempProgramFolder::TempProgramFolder() { platform::SetProgramFolder(dir_.path()); }
TempProgramFolder::~TempProgramFolder() = default;

ScriptedDialogs::ScriptedDialogs() {
  platform::SetMsgBoxResponder([this](const platform::MsgBoxCall& c) {
    messages.push_back(c);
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
