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
  // The HTTP status of the last page the server sent (an error status too); 0 when no page
  // arrived (a network failure, a time-out, nothing sent yet).
  virtual int httpStatus() const { return 0; }
 signals:
  // The page of the latest navigate() finished. ok is false on a network failure and also on an
  // HTTP error status, whose page httpStatus() and pageText() still give.
  void documentComplete(const QString& url, bool ok);
};

std::unique_ptr<WebBrowser> CreateWebBrowser(QObject* parent = nullptr);
using WebBrowserFactory = std::function<std::unique_ptr<WebBrowser>(QObject*)>;
void SetWebBrowserFactory(WebBrowserFactory f);

// Blocking download with a time-out (the event loop keeps running meanwhile);
// nullopt on a network error, an HTTP error status or the time-out.
std::optional<QByteArray> OpenURL(const QString& url, int timeoutMs = 15000);
using TransferResponder = std::function<std::optional<QByteArray>(const QString& url)>;
void SetTransferResponder(TransferResponder r);

}  // namespace platform
