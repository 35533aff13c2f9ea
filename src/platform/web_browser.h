#pragma once
// Stand-in for the embedded browser used as an HTTP GET client whose page text is read,
// and for the blocking transfer control.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class WebBrowser : public QObject {
  Q_OBJECT
 public:
  enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };
  using QObject::QObject;
  ~WebBrowser() override = default;
  // Starts a GET; a request still running is abandoned and its reply ignored.
  virtual void navigate(const QString& url) = 0;
  virtual void stop() = 0;
  virtual ReadyState readyState() const = 0;
  // The reply's text (HTML tags kept), decoded as UTF-8 or Windows-1252.
  virtual QString pageText() const = 0;
  virtual QString locationUrl() const = 0;
  // The HTTP status of the last page that arrived whole (an error status too); 0 when no whole
  // page arrived: a network failure, a transfer cut short, a time-out, nothing sent yet.
  virtual int httpStatus() const { return 0; }
 signals:
  // The page of the latest navigate() finished. ok is false on a network failure or a transfer
  // cut short (pageText() then is empty and httpStatus() 0) and also on an HTTP error status,
  // whose whole page httpStatus() and pageText() still give.
  void documentComplete(const QString& url, bool ok);
};

std::unique_ptr<WebBrowser> CreateWebBrowser(QObject* parent = nullptr);
using WebBrowserFactory = std::function<std::unique_ptr<WebBrowser>(QObject*)>;
void SetWebBrowserFactory(WebBrowserFactory f);

// A page that arrived whole, with its HTTP status (an error status too).
struct HttpPage {
  int status = 0;
  QByteArray body;
};
// Blocking download with a time-out (the event loop keeps running meanwhile for timers and the
// network, but no key or click is taken until it returns); nullopt on a network error, a transfer
// cut short or the time-out.
std::optional<HttpPage> FetchPage(const QString& url, int timeoutMs = 15000);
// As FetchPage, and nullopt on an HTTP error status too.
std::optional<QByteArray> OpenURL(const QString& url, int timeoutMs = 15000);
using TransferResponder = std::function<std::optional<QByteArray>(const QString& url)>;
void SetTransferResponder(TransferResponder r);

}  // namespace platform
