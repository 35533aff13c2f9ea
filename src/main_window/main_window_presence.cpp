// The presence notice and the closing countdown. Nothing switches Timer5 on and Command10 stays
// hidden, so neither runs in the program as shipped.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "dialogs/settings_dialog.h"
#include "main_window/main_window.h"
#include "main_window/closing_countdown_window.h"
#include "main_window/state.h"
#include "online/presence_notice.h"
#include "platform/form_registry.h"
#include "platform/web_browser.h"

namespace main_window {
namespace {
constexpr int kCountdownSteps = 25;

QString OwnCall() { return platform::SingleForm<dialogs::Form2>().Text1->text(); }
}  // namespace

void Form1::Timer5_Timer() {
  Timer5->stop();
  const QString call = OwnCall();
  if (call.isEmpty()) return;
  WebBrowser1->navigate(online::PresenceNoticeUrl(call, MainState().ProgramVersion, true));
  setWindowTitle(QStringLiteral("Tolvaran Dorudiz V") + MainState().ProgramVersion + QStringLiteral("*"));
}

void Form1::Command10_Click() {
  WebBrowser1->navigate(online::MakerRootUrl());
  Timer6->start();
}

void Form1::Timer6_Timer() {
  State& s = MainState();
  // Never reset: a second countdown ends at its first step.
  const int count = ++s.CloseStepCount;
  Form18& w = platform::SingleForm<Form18>();
  w.Label1->setText(QStringLiteral("Aguarde, cerrando Tolvaran Dorudiz2 ...") + QString::number(count) +
                    QStringLiteral("/25"));
  w.ProgressBar1->setValue(std::min(count, w.ProgressBar1->maximum()));
  w.repaint();
  if (count < kCountdownSteps) return;
  Timer6->stop();
  const QString call = OwnCall();
  if (!call.isEmpty()) WebBrowser1->navigate(online::PresenceNoticeUrl(call, s.ProgramVersion, false));
  s.ClosingDone = true;
}

}  // namespace main_window
