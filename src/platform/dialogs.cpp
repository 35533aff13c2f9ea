#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/exit_signals.h"

#include "platform/typed_ahead.h"

namespace platform {
namespace {
MsgBoxResponder g_msg;
InputBoxResponder g_input;
FileDialogResponder g_file;
QPointer<QWidget> g_parent;
QPointer<QWidget> g_lastActive;
int g_openBoxes = 0;

// Follows the window that has the keyboard, so a box opened while none has it (the moment after
// a box closed or a window hid, before the window manager gives the keyboard back) still knows
// which window it belongs over.
void followActiveWindow() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
    if (!window) return;
    // Modal windows are found on the modal stack while they are up; remembered here are the
    // windows the boxes come back to.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == window && !w->isModal() && w->windowType() != Qt::Popup &&
          w->windowType() != Qt::ToolTip)
        g_lastActive = w;
  });
}
Q_COREAPP_STARTUP_FUNCTION(followActiveWindow)

// Counts the boxes up, the scripted ones of the tests included.
struct OpenBox {
  OpenBox() { ++g_openBoxes; }
  ~OpenBox() { --g_openBoxes; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
};

QMessageBox::StandardButton toButton(int result) {
  switch (result) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

std::vector<int> buttonsOf(int style) {
  switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

// The answer of a box closed without a button (its loop ended, or never shown because the
// program is ending): the one that goes no further.
int closedAnswer(const std::vector<int>& buttons) {
  for (int b : {vbCancel, vbNo, vbAbort})
    if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) return b;
  return vbOK;
}
}  // namespace

void SetDialogParent(QWidget* parent) { g_parent = parent; }

QWidget* BoxOwner() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  if (g_lastActive && g_lastActive->isVisible()) return g_lastActive.data();
  return g_parent.data();
}

bool BoxOpen() { return g_openBoxes > 0; }

bool ModalBoxOpen() { return g_openBoxes > 0 || QApplication::activeModalWidget() != nullptr; }

void SetMsgBoxResponder(MsgBoxResponder r) { g_msg = std::move(r); }
void SetInputBoxResponder(InputBoxResponder r) { g_input = std::move(r); }
void SetFileDialogResponder(FileDialogResponder r) { g_file = std::move(r); }

int MsgBox(const QString& text, int style, const QString& title) {
  const QString t = title.isEmpty() ? kProgramTitle : title;
  const std::vector<int> buttons = buttonsOf(style);
  // A program ending on a signal asks nothing more: the box answers as if closed.
  if (EndSignal()) return closedAnswer(buttons);
  const OpenBox open;
  if (g_msg) return g_msg({text, style, t});

  QMessageBox box(BoxOwner());
  box.setWindowTitle(t);
  box.setText(text);
  switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  QMessageBox::StandardButtons sb;
  for (int b : buttons) sb |= toButton(b);
  box.setStandardButtons(sb);
  const size_t def = static_cast<size_t>((style >> 8) & 3);
  if (def < buttons.size()) box.setDefaultButton(toButton(buttons[def]));
  if (std::find(buttons.begin(), buttons.end(), vbCancel) != buttons.end())
    box.setEscapeButton(QMessageBox::Cancel);
  else if (buttons.size() == 2 && buttons[1] == vbNo)
    box.setEscapeButton(QMessageBox::No);
  // Keys already typed when the box comes up were meant for the window: they never answer it.
  IgnoreKeysTypedBefore(&box);
  const int r = box.exec();
  // Ended by the program's ending, whatever was clicked meanwhile.
  if (EndSignal()) return closedAnswer(buttons);
  for (int b : buttons)
    if (r == toButton(b)) return b;
  return closedAnswer(buttons);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  const QString t = title.isEmpty() ? kProgramTitle : title;
  if (EndSignal()) return {};
  const OpenBox open;
  if (g_input) return g_input({prompt, t, defaultText});
  bool ok = false;
  QString s = QInputDialog::getText(BoxOwner(), t, prompt, QLineEdit::Normal, defaultText, &ok);
  return ok && !EndSignal() ? s : QString();
}

static QString fileDialog(FileDialogKind kind, const QString& title, const QString& filter, const QString& dir) {
  if (EndSignal()) return {};
  const OpenBox open;
  if (g_file) return g_file({kind, title, filter, dir});
  const auto opts = QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite;
  const QString chosen = kind == FileDialogKind::Open
                             ? QFileDialog::getOpenFileName(BoxOwner(), title, dir, filter, nullptr, opts)
                             : QFileDialog::getSaveFileName(BoxOwner(), title, dir, filter, nullptr, opts);
  return EndSignal() ? QString() : chosen;
}

QString GetOpenFileName(const QString& title, const QString& filter, const QString& dir) {
  return fileDialog(FileDialogKind::Open, title, filter, dir);
}
QString GetSaveFileName(const QString& title, const QString& filter, const QString& dir) {
  return fileDialog(FileDialogKind::Save, title, filter, dir);
}

}  // namespace platform
