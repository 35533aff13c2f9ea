#include "platform/web_browser.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "platform/text_file.h"

namespace platform {
namespace {
WebBrowserFactory g_factory;
TransferResponder g_transfer;

QNetworkAccessManager& manager() {
  static QNetworkAccessManager* m = new QNetworkAccessManager();
  return *m;
}

// Whether a body of `received` bytes is as long as the reply's Content-Length says. Qt may take a
// connection closed in the middle of the body for its end, depending on when it notices the close.
bool BodyAsLongAsAnnounced(const QNetworkReply& reply, qint64 received) {
  const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return true;  // the length counts the encoded bytes
  bool ok = false;
  const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
  return !ok || received == length;
}

// Whether a finished reply holds the server's whole page, its body `received` bytes long. Qt
// reports an HTTP error status only once the page has been read to its end, as one of these
// errors; a transfer cut short after the status line (the server closing early, a body shorter
// than its Content-Length) is a network error, or a body shorter than announced, and its partial
// text is no page.
bool PageArrivedWhole(const QNetworkReply& reply, qint64 received) {
  if (!BodyAsLongAsAnnounced(reply, received)) return false;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  switch (reply.error()) {
    case QNetworkReply::NoError:
      return true;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
      return status >= 400;
    default:
      return false;
  }
}

class QtWebBrowser : public WebBrowser {
 public:
  using WebBrowser::WebBrowser;
  void navigate(const QString& url) override {
    stop();
    state_ = Loading;
    text_.clear();
    status_ = 0;
    location_ = url;
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager().get(req);
    current_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
      reply->deleteLater();
      if (reply != current_) return;  // an abandoned request
      current_ = nullptr;
      const QByteArray body = reply->readAll();
      const bool whole = PageArrivedWhole(*reply, body.size());
      const bool ok = whole && reply->error() == QNetworkReply::NoError;
      if (whole) {
        status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        text_ = DecodeUtf8OrCp1252(body);
      }
      state_ = Complete;
      emit documentComplete(location_, ok);
    });
  }
  void stop() override {
    if (current_) {
      QNetworkReply* r = current_;
      current_ = nullptr;
      r->abort();
    }
    if (state_ == Loading) state_ = Uninitialized;
  }
  ReadyState readyState() const override { return state_; }
  QString pageText() const override { return text_; }
  QString locationUrl() const override { return location_; }
  int httpStatus() const override { return status_; }
  ~QtWebBrowser() override { stop(); }

 private:
  QPointer<QNetworkReply> current_;
  ReadyState state_ = Uninitialized;
  int status_ = 0;
  QString text_;
  QString location_;
};
}  // namespace

std::unique_ptr<WebBrowser> CreateWebBrowser(QObject* parent) {
  if (g_factory) return g_factory(parent);
  return std::make_unique<QtWebBrowser>(parent);
}
void SetWebBrowserFactory(WebBrowserFactory f) { g_factory = std::move(f); }
void SetTransferResponder(TransferResponder r) { g_transfer = std::move(r); }

std::optional<HttpPage> FetchPage(const QString& url, int timeoutMs) {
  if (g_transfer) {
    const auto body = g_transfer(url);
    if (!body) return std::nullopt;
    return HttpPage{200, *body};
  }
  QNetworkRequest req{QUrl(url)};
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = manager().get(req);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  // Keys and clicks wait until the page is here: none of them runs a handler a second time, or
  // another one, before this one goes on. Timers, the network and the end on a signal still run.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  std::optional<HttpPage> result;
  if (reply->isFinished()) {
    QByteArray body = reply->readAll();
    if (PageArrivedWhole(*reply, body.size()))
      result = HttpPage{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), std::move(body)};
  } else {
    reply->abort();
  }
  reply->deleteLater();
  return result;
}

std::optional<QByteArray> OpenURL(const QString& url, int timeoutMs) {
  if (g_transfer) return g_transfer(url);
  const auto page = FetchPage(url, timeoutMs);
  if (!page || page->status >= 400) return std::nullopt;
  return page->body;
}

}  // namespace platform
