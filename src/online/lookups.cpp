/*
 * Runs callsign lookups as asynchronous web requests and shows the record found in the result
 * panel. QRZ takes two steps: the login reply yields a session key, and a second request sends
 * that key with the callsign kept in g_lookupCall. LdA needs one request, whose reply also fills
 * the labels behind the copy buttons. The HamQTH test shares the QRZ request object and login
 * handling. A missing reply or a server error page ends a lookup with a message box.
 */
#include "online/lookups.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "dialogs/settings_dialog.h"
#include "online/lookup_result_window.h"
#include "online/replies.h"
#include "online/service_urls.h"
#include "online/url_escape.h"
#include "online/web_request.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"

namespace online {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kQrzName = QStringLiteral("QRZ");
const QString kNoConnection = QStringLiteral("No parace haber conexión con internet!");

// Set when a lookup starts and read again when its replies arrive, so it has to stay in place
// between the two QRZ steps.
QString g_lookupCall;
std::function<void(const QString&)> g_diagnostic;
// Never destroyed at exit: a request still running must not be aborted after the application is gone.
std::unique_ptr<WebRequest>& g_qrz = *new std::unique_ptr<WebRequest>();
std::unique_ptr<WebRequest>& g_lda = *new std::unique_ptr<WebRequest>();

// Without a sink the text is dropped.
void Diagnostic(const QString& text) {
  if (g_diagnostic) g_diagnostic(text);
}

// Creates the request on first use, and again after ResetLookups has deleted it.
WebRequest& Request(std::unique_ptr<WebRequest>& r) {
  if (!r) r = std::make_unique<WebRequest>();
  return *r;
}

void NoConnection() { platform::MsgBox(kNoConnection, platform::vbExclamation); }

// True when the reply is no lookup reply at all (none, or the server's own error page); the
// operator has been told which.
bool Unanswered(const WebReply& r, const QString& service) {
  if (r.outcome != WebReply::Ok) {
    NoConnection();
    return true;
  }
  // The second argument tells whether the body carries lookup XML in spite of its status.
  if (IsServerErrorPage(r.status, HoldsLookupXml(r.text))) {
    platform::MsgBox(ServerErrorText(service, r.status), platform::vbExclamation);
    return true;
  }
  return false;
}

void ShowQrzRecord(const QString& reply) {
  Diagnostic(Shown(reply) + kCrLf);
  QString text = QrzRecordText(reply);
  // An empty record text means the reply had no "call" element, which is shown as a callsign not
  // found.
  if (text.isEmpty()) text = g_lookupCall + QStringLiteral(" No está en ") + kQrzName + QStringLiteral("!");
  Form33& panel = platform::SingleForm<Form33>();
  panel.setWindowTitle(QStringLiteral("QRZ"));
  panel.setWidthTwips(5910);
  panel.Text1->setPlainText(text);
  panel.showResult();
}

void OnQrzLogin(const QString& reply) {
  // An error text ends the login even if the reply also holds a key.
  if (const auto error = LoginError(reply)) {
    platform::MsgBox(kQrzName + QStringLiteral(" dice:") + kCrLf + Shown(*error), platform::vbCritical);
    return;
  }
  const auto key = ExtractTag(reply, QStringLiteral("Key"));
  // A missing key and an empty one are treated alike, because the query cannot name a session
  // without it.
  if (!key || key->isEmpty()) {
    Diagnostic(QStringLiteral("vacío!") + kCrLf);
    platform::MsgBox(kQrzName + QStringLiteral(" dice:") + kCrLf + QStringLiteral("no entregó la clave de sesión."),
                     platform::vbCritical);
    return;
  }
  Diagnostic(Shown(*key) + kCrLf);
  // The parameters are separated by ";" here, and both values are escaped before they are joined
  // in.
  const QString url = Services().qrz + QStringLiteral("/xml/current/?s=") + EncodeQueryValue(*key) +
                      QStringLiteral(";callsign=") + EncodeQueryValue(g_lookupCall);
  // This starts the second request from inside the callback of the first, on the same WebRequest
  // object, so WebRequest must accept a new get() at that point.
  Request(g_qrz).get(url, LookupTimeoutMs, [](const WebReply& r) {
    if (Unanswered(r, kQrzName)) return;
    ShowQrzRecord(r.text);
  });
}
}  // namespace

QString& LookupCall() { return g_lookupCall; }
void SetDiagnosticSink(std::function<void(const QString&)> sink) { g_diagnostic = std::move(sink); }

void QrzLookup(const QString& callsign) {
  g_lookupCall = callsign;
  auto& settings = platform::SingleForm<dialogs::Form2>();
  // The account is read from the dialog's fields at each lookup, so a change there counts for the
  // next one.
  const QString user = settings.Text5->text();
  const QString password = settings.Text6->text();
  if (user.isEmpty() || password.isEmpty()) {
    platform::MsgBox(QStringLiteral("Sin configurar Usuario o Contraseña!"), platform::vbExclamation);
    return;
  }
  const QString url = Services().qrz + QStringLiteral("/xml/?username=") + EncodeQueryValue(user) +
                      QStringLiteral(";password=") + EncodeQueryValue(password);
  Request(g_qrz).get(url, LookupTimeoutMs, [](const WebReply& r) {
    if (Unanswered(r, kQrzName)) return;
    OnQrzLogin(r.text);
  });
}

void HamQthLoginTest() {
  g_lookupCall = QLatin1String(kHamQthTestCall);
  const QString url = Services().hamqth + QStringLiteral("/xml.php?u=xy0zq&p=40617395");
  Request(g_qrz).get(url, LookupTimeoutMs, [](const WebReply& r) {
    if (Unanswered(r, QStringLiteral("HamQTH"))) return;
    OnQrzLogin(r.text);
  });
}

void LdaLookup(const QString& callsign, bool fromEditor) {
  g_lookupCall = callsign;
  const QString base = fromEditor ? Services().lda : LdaWebBase();
  const QString url = base + QStringLiteral("/php/tolvaran_lda.php?qrz=") + EncodeQueryValue(callsign);
  // The address and the flag are captured by copy because the callback runs after this function
  // has returned.
  Request(g_lda).get(url, LookupTimeoutMs, [url, fromEditor](const WebReply& r) {
    // Logged before the outcome is checked, so a lookup without a reply leaves its address too.
    Diagnostic(url + kCrLf);
    if (r.outcome == WebReply::Ok) Diagnostic(url + kCrLf + Shown(r.text) + kCrLf);
    if (Unanswered(r, QStringLiteral("LdA"))) return;
    const LdaRecord rec = LdaRecordFromReply(r.text, g_lookupCall);
    Form33& panel = platform::SingleForm<Form33>();
    // Empty values are written as well; otherwise the buttons could copy the data of the station
    // looked up before.
    panel.Label1->setText(rec.nameCopy);
    panel.Label2->setText(rec.emailCopy);
    panel.Label3->setText(rec.gridCopy);
    panel.setWindowTitle(QStringLiteral("Log de Argentina"));
    panel.Text1->setPlainText(rec.text);
    panel.setWidthTwips(fromEditor ? 5800 : 8000);
    panel.showResult();
  });
}

// The diagnostic sink stays set here; ResetOnline clears it.
void ResetLookups() {
  g_qrz.reset();
  g_lda.reset();
  g_lookupCall.clear();
}

}  // namespace online
