#include "online/lda_check_run.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "contest_exchange/contest_analysis_window.h"
#include "dialogs/settings_dialog.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "online/lda_check.h"
#include "online/replies.h"
#include "online/web_request.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/main_log_ops.h"

namespace online {
namespace {
using contest_exchange::Form13;
using main_window::MainState;

std::vector<LdaCheckRow> ReadLogRows(const QString& logName) {
  store::Statement st = store::Db().prepare(
      QStringLiteral("SELECT [id],[MyCall],[Estacion],[Modo],[Banda],[Fecha],[Hora],[RSE],[LdA],[Nombre_Sat],"
                     "[Argento] FROM Tabla1 WHERE [Nombre Log]=? ORDER BY ") +
      store::DateKeySql() + QStringLiteral(" ASC, ") + store::TimeKeySql() + QStringLiteral(" ASC, [id] ASC"));
  st.bind(1, logName);
  std::vector<LdaCheckRow> rows;
  while (st.step())
    rows.push_back(LdaCheckRow{st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6),
                               st.text(7), st.text(8), st.text(9), st.text(10)});
  return rows;
}

Form13& AnalysisWindow() { return platform::SingleForm<Form13>(); }

class LdaCheckRun : public QObject {
 public:
  LdaCheckRun(std::vector<LdaCheckEntry> entries, QString user, QString password)
      : entries_(std::move(entries)), user_(std::move(user)), password_(std::move(password)) {}

  void start() {
    form1_ = main_window::OpenMainForm();
    if (form1_) {
      connect(form1_->Timer10, &QTimer::timeout, this, [this] {
        if (waitingForTick_) {
          waitingForTick_ = false;
          sendNext();
        }
      });
      form1_->Timer10->start();
    }
    sendNext();
  }
  bool running() const { return !done_; }

 private:
  void sendNext() {
    if (next_ >= entries_.size()) return finish(true);
    const LdaCheckEntry& e = entries_[next_++];
    MainState().UploadTickElapsed = false;
    request_.get(LdaCheckUrl(user_, password_, e), LdaCheckReplyTimeoutMs,
                 [this](const WebReply& reply) { onReply(reply); });
  }

  void onReply(const WebReply& reply) {
    if (reply.outcome != WebReply::Ok) return noConnection();
    const LdaCheckEntry& e = entries_[next_ - 1];
    const LdaCheckVerdict v = ReadLdaCheckReply(VisibleText(reply.text), int(next_), e.station, reply.status);
    QListWidget* list = AnalysisWindow().List1;
    QString line = v.line;
    if (v.error) {
      ++errors_;
    } else if (v.status > 0) {
      // One write with the reply's final meaning; a failed write is said and not counted as done.
      if (!store::SetQsoLdAStatus(e.id, v.status)) {
        ++errors_;
        line += QStringLiteral(" (no se pudo guardar el estado)");
      } else if (v.stored) {
        ++stored_;
      } else if (v.status == 1) {
        ++notConfirmed_;
      }
    }
    list->addItem(line);
    if (!v.error) list->setCurrentRow(list->count() - 1);
    // A refused account would refuse every other QSO too.
    if (v.accountRefused) return finish(true);
    // The next request waits for a tick of the pacing timer after this one was sent.
    if (!form1_ || MainState().UploadTickElapsed) {
      QTimer::singleShot(0, this, [this] { sendNext(); });
    } else {
      waitingForTick_ = true;
    }
  }

  void noConnection() {
    stopTimer();
    done_ = true;
    platform::MsgBox(QStringLiteral("No parace haber conexión con internet!"), platform::vbExclamation);
    AnalysisWindow().hide();
  }

  void finish(bool reload) {
    stopTimer();
    done_ = true;
    QListWidget* list = AnalysisWindow().List1;
    const QStringList report = LdaCheckReport(notConfirmed_, stored_, errors_);
    if (!report.isEmpty()) {
      list->addItems(report);
      list->setCurrentRow(list->count() - 1);
    }
    if (reload && form1_) {
      form1_->ListView2->clear();
      main_window::LoadLogPage(MainState().CurrentLogName, 1);
    }
  }

  void stopTimer() {
    waitingForTick_ = false;
    if (form1_) form1_->Timer10->stop();
  }

  std::vector<LdaCheckEntry> entries_;
  QString user_, password_;
  QPointer<main_window::Form1> form1_;
  size_t next_ = 0;
  bool waitingForTick_ = false;
  bool done_ = false;
  int notConfirmed_ = 0, stored_ = 0, errors_ = 0;
  WebRequest request_;
};

// Never destroyed at exit: a request still running must not be aborted after the application is gone.
std::unique_ptr<LdaCheckRun>& g_run = *new std::unique_ptr<LdaCheckRun>();
}  // namespace

void UploadAndCheckLda() {
  // A second start while one runs would send every QSO twice.
  if (LdaCheckRunning()) return;
  auto& settings = platform::SingleForm<dialogs::Form2>();
  const QString user = settings.user_lda->text();
  const QString password = settings.pass_lda->text();
  if (user.isEmpty() || password.isEmpty()) {
    platform::MsgBox(user.isEmpty() ? QStringLiteral("Falta configurar el usuario de LdA!")
                                    : QString::fromUtf8("Falta configurar la contraseña de LdA!"),
                     platform::vbExclamation);
    // Shown beside the main window, so the account can be typed in while the log stays usable.
    settings.setModal(false);
    settings.show();
    return;
  }
  AnalysisWindow().List1->clear();
  const QString logName = MainState().CurrentLogName;
  LdaCheckSelection selection;
  try {
    selection = SelectLdaCheckEntries(ReadLogRows(logName));
  } catch (const store::DbError& e) {
    platform::MsgBox(e.message(), platform::vbOKOnly);
    return;
  }
  const QString nothing = LdaCheckNothingToSend(selection, logName);
  if (!nothing.isEmpty()) {
    platform::MsgBox(nothing, platform::vbExclamation);
    return;
  }
  Form13& analysis = AnalysisWindow();
  try {
    analysis.Form_Activate();
  } catch (const std::exception&) {
    // The contest list is the analysis window's own; the progress list does not need it.
  }
  analysis.show();
  if (platform::MsgBox(LdaCheckQuestion(selection, logName),
                       platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2) != platform::vbYes) {
    analysis.hide();
    return;
  }
  selection.entries.resize(size_t(selection.toSend()));
  // The account is read again: the settings may have changed while the question was open.
  g_run = std::make_unique<LdaCheckRun>(std::move(selection.entries), settings.user_lda->text(),
                                        settings.pass_lda->text());
  g_run->start();
}

bool LdaCheckRunning() { return g_run && g_run->running(); }

void ResetLdaCheck() { g_run.reset(); }

}  // namespace online
