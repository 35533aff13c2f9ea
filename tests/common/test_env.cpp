#include "common/test_env.h"

#include "platform/program_folder.h"

namespace testenv {

TempProgramFolder::TempProgramFolder() { platform::SetProgramFolder(dir_.path()); }
TempProgramFolder::~TempProgramFolder() = default;

ScriptedDialogs::ScriptedDialogs() {
  platform::SetMsgBoxResponder([this](const platform::MsgBoxCall& c) {
    messages.push_back(c);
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
    if (inputAnswers.empty()) return QString();
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
  });
  platform::SetFileDialogResponder([this](const platform::FileDialogCall& c) {
    fileDialogs.push_back(c);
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
