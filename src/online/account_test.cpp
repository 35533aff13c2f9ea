/*
 * Sends the login typed in the settings dialog to the LdA service and shows the answer, or a
 * connection message, in the dialog's label. One Run at a time holds the request, the timer
 * connection and a guarded pointer to the dialog. Whichever comes first, the reply or the
 * fifteenth tick, calls Run::end, which shuts off the other and gives the button back. The Run
 * object itself stays until the next test or a reset, because both callbacks refer to it.
 */
#include "online/account_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "dialogs/settings_dialog.h"
#include "online/replies.h"
#include "online/service_urls.h"
#include "online/url_escape.h"
#include "online/web_request.h"

namespace online {
namespace {
constexpr int kGiveUpTicks = 15;

struct Run {
  // Becomes null when the dialog is destroyed, so the callbacks test it before they touch a
  // widget.
  QPointer<dialogs::Form2> form;
  WebRequest request;
  QMetaObject::Connection tick;

  // Stops both ways a test can finish. It may be called again on a run that has ended, and with
  // the dialog gone it still disconnects and cancels.
  void end() {
    QObject::disconnect(tick);
    request.cancel();
    dialogs::WebWaitTicks = 0;
    if (!form) return;
    form->Timer1->stop();
    form->Command4->setEnabled(true);
  }
};
// Never destroyed at exit: a request still running must not be aborted after the application is gone.
std::unique_ptr<Run>& g_run = *new std::unique_ptr<Run>();

void SetLabel(dialogs::Form2& form, const QString& text, const char* color) {
  form.Label3->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
  form.Label3->setText(text);
}
}  // namespace

void TestLdaAccount(dialogs::Form2& form) {
  // The old run must end before it is replaced: its timer callback holds a reference to the Run
  // destroyed on the next line.
  if (g_run) g_run->end();
  g_run = std::make_unique<Run>();
  Run& run = *g_run;
  run.form = &form;
  // Keeps the text and only takes back the red of an earlier failure.
  SetLabel(form, form.Label3->text(), "black");
  form.ProgressBar1->setRange(0, kGiveUpTicks);
  form.ProgressBar1->setValue(0);
  dialogs::WebWaitTicks = 0;
  form.Timer1->start();
  form.Command4->setEnabled(false);

  const QString user = form.user_lda->text();
  const QString call = form.Text1->text();
  // Each value is escaped, so a "&" or "=" typed in a field cannot split the query.
  const QString url = Services().lda + QStringLiteral("/php/tolvaran_c2.php?user=") + EncodeQueryValue(user) +
                      QStringLiteral("&pass=") + EncodeQueryValue(form.pass_lda->text()) +
                      QStringLiteral("&micall=") + EncodeQueryValue(call);
  // The password is never shown.
  SetLabel(form, QStringLiteral("user=") + user + QStringLiteral("\nmicall=") + call + QStringLiteral("\n"), "black");

  // The dialog's timer counts the seconds; the wait gives up at the fifteenth.
  run.tick = QObject::connect(form.Timer1, &QTimer::timeout, &form, [&run] {
    if (!run.form) return;
    run.form->ProgressBar1->setValue(std::min(dialogs::WebWaitTicks, kGiveUpTicks));
    if (dialogs::WebWaitTicks < kGiveUpTicks) return;
    dialogs::Form2& f = *run.form;
    run.end();
    f.ProgressBar1->setValue(0);
    SetLabel(f, QStringLiteral("No parace haber conexión con internet!"), "red");
  });
  // A day in milliseconds (86,400,000) leaves it to the tick count to end the wait.
  run.request.get(url, 24 * 3600 * 1000, [&run](const WebReply& reply) {
    if (!run.form) return run.end();
    dialogs::Form2& f = *run.form;
    run.end();
    // Ok means that a reply arrived, not that the service worked: an error page is told apart by
    // its status and by whether the text holds the service's own words.
    if (reply.outcome == WebReply::Ok) {
      const QString text = VisibleText(reply.text);
      if (IsServerErrorPage(reply.status, HoldsServiceWords(text)))
        SetLabel(f, ServerErrorText(QStringLiteral("LdA"), reply.status), "red");
      else
        SetLabel(f, Shown(text), "black");
    } else {
      // The bar goes back to 0 when no answer came; after an answer it keeps its last value.
      f.ProgressBar1->setValue(0);
      SetLabel(f, QStringLiteral("No parace haber conexión con internet!"), "red");
    }
  });
}

void ResetAccountTest() {
  // Ending comes before the release, since the timer connection would otherwise outlive the Run it
  // refers to.
  if (g_run) g_run->end();
  g_run.reset();
}

}  // namespace online
