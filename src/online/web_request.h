#pragma once
// One GET through its own browser: the reply, the failure or the time-out reaches the callback
// exactly once, so a late reply can never be taken for the next request's.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace platform {
class WebBrowser;
}

namespace online {

// Any page the server sends whole is the reply, whatever its HTTP status: the services put their
// refusals ("Error de Contraseña!") in pages sent as errors. A network failure, a page cut short
// or the time-out is no reply.
struct WebReply {
  enum Outcome { Ok, Failed, TimedOut } outcome = Failed;
  QString text;    // the page as received (Ok only)
  int status = 0;  // its HTTP status (0 when unknown)
};

class WebRequest : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void(const WebReply&)>;
  explicit WebRequest(QObject* parent = nullptr);
  ~WebRequest() override;
  // Sends the request; a request still running is dropped first (its callback is not called).
  void get(const QString& url, int timeoutMs, Callback done);
  void cancel();
  bool running() const { return bool(done_); }

 private:
  void finish(const WebReply& reply);
  std::unique_ptr<platform::WebBrowser> browser_;
  QTimer* timer_;
  Callback done_;
};

}  // namespace online
