#pragma once
// Message box, input box and file dialogs with the program's title.
// Tests install responders so no window opens and every message is recorded.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

inline const QString kProgramTitle = QStringLiteral("Tolvaran Dorudiz");

// Button and icon styles, combinable as in the classic message box call.
enum MsgStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MsgBoxCall {
  QString text;
  int style = 0;
  QString title;
};
struct InputBoxCall {
  QString prompt;
  QString title;
  QString defaultText;
};
enum class FileDialogKind { Open, Save };
struct FileDialogCall {
  FileDialogKind kind;
  QString title;
  QString filter;
  QString dir;
};

// Shows a modal message box; returns the button pressed (MsgResult).
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = {});
// Shows a modal input box; returns the text, or an empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
// File dialogs; an empty result means cancelled. A save dialog does not ask about overwriting.
QString GetOpenFileName(const QString& title, const QString& filter, const QString& dir = {});
QString GetSaveFileName(const QString& title, const QString& filter, const QString& dir = {});

// Parent for dialogs that are opened without an explicit owner when no window is or was lately
// active.
void SetDialogParent(QWidget* parent);
// The window a box opened now belongs over: the modal window up, else the active window, else (in
// the moment between two windows, when none is active) the one that last had the keyboard and is
// still shown, else the parent set above.
QWidget* BoxOwner();

// True while a message, input or file box is up: a message that a timer would show then waits
// until it is answered.
bool BoxOpen();
// True while such a box or any other modal window is up: work that a timer would start then
// waits until it is closed.
bool ModalBoxOpen();

// Test seams: when set, the responder answers instead of a real dialog.
using MsgBoxResponder = std::function<int(const MsgBoxCall&)>;
using InputBoxResponder = std::function<QString(const InputBoxCall&)>;
using FileDialogResponder = std::function<QString(const FileDialogCall&)>;
void SetMsgBoxResponder(MsgBoxResponder r);
void SetInputBoxResponder(InputBoxResponder r);
void SetFileDialogResponder(FileDialogResponder r);

}  // namespace platform
