#pragma once
// Test environment: a fresh program folder and scripted dialogs for each test.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

#include "platform/dialogs.h"
#include "platform/shell.h"

namespace testenv {

// Points the program folder at a fresh temporary folder for the life of the object.
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

 private:
  QTemporaryDir dir_;
};

// What a desktop does with the keyboard. When a window shows, the active window loses the keyboard
// while no window is active, and only then does the new window become active. After a modal window
// closes, or a window that had the keyboard hides, no window is active and no control has the
// focus for a moment, until the window manager gives the keyboard back to the window below. The
// scripted dialogs leave this gap after each answer; InstallFocusGapAfterModals() makes every real
// window that shows or hides behave so. The window gets the focus back on the next turn of the
// event loop.
void LeaveFocusGap(QWidget* windowBelow);
void InstallFocusGapAfterModals();

// Answers message, input and file dialogs from queues and records every call.
// Without a queued answer: a message box answers its default button, an input box and a
// file dialog answer "" (cancelled).
class ScriptedDialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs();
  void queueMsgAnswer(int answer) { msgAnswers.push_back(answer); }
  void queueInput(const QString& text) { inputAnswers.push_back(text); }
  void queueFile(const QString& path) { fileAnswers.push_back(path); }
  QStringList messageTexts() const;

  std::vector<platform::MsgBoxCall> messages;
  std::vector<platform::InputBoxCall> inputs;
  std::vector<platform::FileDialogCall> fileDialogs;
  std::vector<platform::ShellCall> shellCalls;
  std::deque<int> msgAnswers;
  std::deque<QString> inputAnswers;
  std::deque<QString> fileAnswers;
  // Called with each message while it is up, to look at the windows behind it.
  std::function<void(const platform::MsgBoxCall&)> onMessage;
};

}  // namespace testenv
