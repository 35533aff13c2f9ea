/*
 * Sends the rows of a search result to LdA or eQSL, one request at a time, and writes the outcomes
 * to the window's reply panel. Upload checks the account, asks the operator and creates an
 * UploadRun, which copies the rows and then passes control back and forth between sendNext and
 * onReply until the rows run out, a stop is requested or the window is gone. The run and its
 * counters are globals shared by both services, so a second upload is refused while one is
 * running. finish marks the end and, if the window still exists, turns the buttons back on and
 * writes the totals.
 */
#include "online/search_upload.h"

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <memory>
#include <vector>

#include "dialogs/settings_dialog.h"
#include "online/replies.h"
#include "online/upload_console.h"
#include "online/upload_values.h"
#include "online/web_request.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"
#include "platform/form_registry.h"
#include "search_export/search_window.h"
#include "search_export/main_link.h"
#include "store/database.h"
#include "store/text_cut.h"

namespace online {
namespace {
using search_export::Form6;
using search_export::SearchResultRow;
namespace se = search_export;

const QString kLine28(28, QLatin1Char('-'));

// A run resets the shared fields and its own service's pair in start, so the other service's
// loaded and duplicate counts stay readable.
UploadCounts g_counts;

// The values are matched to UploadRow's fields by position. All are QString, so a swapped pair
// would compile and send wrong data; keep the order of the struct's declaration.
UploadRow RowValues(const SearchResultRow& r) {
  return UploadRow{r.cellText(se::kColEstacion), r.cellText(se::kColBanda), r.cellText(se::kColFrec),
                   r.cellText(se::kColModo),     r.cellText(se::kColRSe),   r.cellText(se::kColFecha),
                   r.cellText(se::kColHora),     r.cellText(se::kColMiCall), r.cellText(se::kColObs),
                   r.cellText(se::kColSatelite)};
}

enum class Service { Lda, Eqsl };

// One upload from first row to last. The reply callback captures this, so the object must stay in
// place while a request is pending; g_run holds it.
class UploadRun {
 public:
  UploadRun(Form6& form, Service service, QString user, QString password, bool qslmsg)
      : form_(&form), service_(service), user_(std::move(user)), password_(std::move(password)), qslmsg_(qslmsg) {
    // The rows are copied up front, so a new search made during the upload does not change what is
    // sent or shift next_.
    rows_.reserve(form.ResultRows().size());
    for (const SearchResultRow& r : form.ResultRows()) rows_.push_back(RowValues(r));
  }

  void start() {
    UploadConsole& c = ConsoleOf(*form_);
    c.clearLines();
    c.placeOverParent();
    // Both upload buttons wait for the run's end: two runs would share the panel and its counters.
    form_->Command6->setEnabled(false);
    form_->Command8->setEnabled(false);
    // Must be cleared before sendNext: a stop left by an earlier refused account would end this
    // run before its first row.
    g_counts.stopRequested = false;
    g_counts.unanswered = 0;
    g_counts.serverErrors = 0;
    if (service_ == Service::Lda) {
      c.setTitle(QStringLiteral("Respuesta de Log de Argentina ..."));
      c.Command7->setEnabled(false);
      c.AppendUploadLogLine(kBlack, QStringLiteral("Conectando con LdA ..."));
      g_counts.ldaLoaded = g_counts.ldaDuplicates = QStringLiteral("0");
    } else {
      g_counts.eqslLoaded = g_counts.eqslDuplicates = 0;
      c.setTitle(QStringLiteral("Respuesta de Log eQSL ..."));
      c.AppendUploadLogLine(kBlack, QStringLiteral("Conectando con eQSL ..."));
      c.AppendUploadLogLine(kBlack, QString(26, QLatin1Char('-')));
      const auto& link = search_export::MainLink();
      // programVersion may be unset, and the header then carries an empty version. One header
      // serves every record of the run.
      header_ = EqslHeader(link.programVersion ? link.programVersion() : QString());
    }
    c.show();
    // The maximum is at least 1 because a QProgressBar with the range 0 to 0 shows a busy
    // animation instead of progress.
    c.ProgressBar1->setRange(0, std::max<int>(1, int(rows_.size())));
    c.ProgressBar1->setValue(0);
    sendNext();
  }

  bool running() const { return !done_; }

 private:
  // Sends one row, or ends the run. The stop is tested here, after onReply has written its line,
  // so the reply that caused it is still shown and counted.
  void sendNext() {
    if (!form_) return finish(false);
    if (next_ >= rows_.size() || g_counts.stopRequested) return finish(true);
    // next_ moves on before the request goes out, so in onReply it is the 1-based number of the
    // row just answered: 1 after the first row.
    const UploadRow& row = rows_[next_++];
    QString url;
    if (service_ == Service::Lda) {
      url = LdaUploadUrl(user_, password_, row, qslmsg_);
    } else {
      const QString record = EqslRecord(row, qslmsg_);
      // The line shows the record, not the address, since the address also holds the password.
      ConsoleOf(*form_).AppendUploadLogLine(kDarkBlue, store::LeftWhole(record, 75).toString() + QStringLiteral(" ..."));
      url = EqslUploadUrl(header_, record, user_, password_);
    }
    // From the second row on, this call is made inside the previous reply's callback, so
    // WebRequest has to accept a new get from there.
    request_.get(url, UploadReplyTimeoutMs, [this](const WebReply& reply) { onReply(reply); });
  }

  // A row that fails or goes unanswered is counted and reported, then the next one is sent; there
  // is no retry.
  void onReply(const WebReply& reply) {
    if (!form_) return finish(false);
    UploadConsole& c = ConsoleOf(*form_);
    if (reply.outcome != WebReply::Ok) {
      ++g_counts.unanswered;
      c.AppendUploadLogLine(kRed, QStringLiteral("QSO %1: sin respuesta del servidor").arg(next_));
    } else {
      const QString text = VisibleText(reply.text);
      const UploadReplyVerdict v = ClassifyUploadReply(text, reply.status);
      if (v.stop) g_counts.stopRequested = true;
      c.ProgressBar1->setValue(std::min(c.ProgressBar1->value() + 1, c.ProgressBar1->maximum()));
      if (v.serverError) ++g_counts.serverErrors;
      // The LdA counters are kept as text, so adding one goes through a number: "4" becomes 4,
      // then "5".
      if (v.ldaDuplicate) g_counts.ldaDuplicates = QString::number(g_counts.ldaDuplicates.toInt() + 1);
      if (v.ldaLoaded) g_counts.ldaLoaded = QString::number(g_counts.ldaLoaded.toInt() + 1);
      if (v.eqslDuplicate) ++g_counts.eqslDuplicates;
      if (v.eqslLoaded) ++g_counts.eqslLoaded;
      c.AppendUploadLogLine(v.red ? kRed : kDarkGreen,
                            v.serverError ? QStringLiteral("QSO %1: ").arg(next_) +
                                                ServerErrorText(serviceName(), reply.status)
                                          : Shown(text));
    }
    sendNext();
  }

  QString serviceName() const { return service_ == Service::Lda ? QStringLiteral("LdA") : QStringLiteral("eQSL"); }

  // done_ is set before the window is tested, so running() turns false even when the window was
  // closed during the upload.
  void finish(bool closingLines) {
    done_ = true;
    if (!form_) return;
    UploadConsole& c = ConsoleOf(*form_);
    const bool lda = service_ == Service::Lda;
    c.Command7->setEnabled(true);
    // The count is read again here because the results may have changed since the start; with none
    // left the buttons stay off.
    form_->Command6->setEnabled(form_->ResultCount() > 0);
    form_->Command8->setEnabled(form_->ResultCount() > 0);
    if (!closingLines) return;
    c.AppendUploadLogLine(kDarkBlue, kLine28);
    c.AppendUploadLogLine(kDarkBlue, QStringLiteral("QSOs   Cargados: ") +
                                         (lda ? g_counts.ldaLoaded : QString::number(g_counts.eqslLoaded)));
    c.AppendUploadLogLine(kDarkBlue, QStringLiteral("QSOs Duplicados: ") +
                                         (lda ? g_counts.ldaDuplicates : QString::number(g_counts.eqslDuplicates)));
    if (g_counts.serverErrors > 0)
      c.AppendUploadLogLine(kRed, QStringLiteral("QSOs con error del servidor: ") + QString::number(g_counts.serverErrors));
    if (g_counts.unanswered > 0)
      c.AppendUploadLogLine(kRed, QStringLiteral("QSOs sin respuesta: ") + QString::number(g_counts.unanswered));
    c.AppendUploadLogLine(kDarkBlue, lda ? QStringLiteral("Desconectado de LdA.") : QStringLiteral("Desconectado de eQSL."));
    c.AppendUploadLogLine(kDarkBlue, kLine28);
  }

  QPointer<Form6> form_;
  Service service_;
  QString user_, password_, header_;
  bool qslmsg_;
  std::vector<UploadRow> rows_;
  size_t next_ = 0;
  // False from construction on, so a run counts as running even before start is called.
  bool done_ = false;
  // Declared last and therefore destroyed first, while the members its callback uses still exist.
  WebRequest request_;
};

// Never destroyed at exit: a request still running must not be aborted after the application is gone.
std::unique_ptr<UploadRun>& g_run = *new std::unique_ptr<UploadRun>();

void Upload(Form6& form, Service service) {
  if (UploadRunning()) return;
  try {
    auto& settings = platform::SingleForm<dialogs::Form2>();
    const bool lda = service == Service::Lda;
    const QString user = (lda ? settings.Text8 : settings.Text9)->text();
    const QString password = (lda ? settings.Text7 : settings.Text10)->text();
    if (user.isEmpty() || password.isEmpty()) {
      platform::MsgBox(QStringLiteral("Sin configurar Usuario o Contraseña!"), platform::vbExclamation);
      return;
    }
    // Exactly 50 rows go without a question; 51 ask, with Cancel as the default button.
    const int n = form.ResultCount();
    if (n > 50 &&
        platform::MsgBox(QStringLiteral("Más de 50 QSOs para subir!\r\n\r\npuede que domore mucho tiempo, prosigue o "
                                        "Cancela?\r\n\r\nSUGERENCIA: Filre por fecha para subilos en etapas"),
                         platform::vbOKCancel | platform::vbExclamation | platform::vbDefaultButton2) != platform::vbOK)
      return;
    const bool qslmsg = platform::MsgBox(QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"),
                                         platform::vbYesNo | platform::vbQuestion) == platform::vbYes;
    if (n == 0) {
      platform::MsgBox(QStringLiteral("No hay QSOs para exportar!"), platform::vbExclamation);
      return;
    }
    // Replacing the old run is possible here because UploadRunning was false on entry, so its last
    // request has been answered.
    g_run = std::make_unique<UploadRun>(form, service, user, password, qslmsg);
    g_run->start();
  } catch (const store::DbError& e) {
    // The rows are read in the run's constructor, so a failure there comes before start has
    // touched the panel or the buttons.
    g_run.reset();
    search_export::ShowLogReadFailure(e);  // the rows to send could not be read
  } catch (const std::exception& e) {
    platform::MsgBox(platform::ExceptionText(e), platform::vbCritical);
  }
}
}  // namespace

UploadCounts& Counts() { return g_counts; }

void UploadSearchToLda(search_export::Form6& form) { Upload(form, Service::Lda); }
void UploadSearchToEqsl(search_export::Form6& form) { Upload(form, Service::Eqsl); }
bool UploadRunning() { return g_run && g_run->running(); }
// The run is dropped without finish, so no closing lines are written and the buttons are not
// turned on again.
void ResetSearchUpload() {
  g_run.reset();
  g_counts = UploadCounts{};
}

}  // namespace online
