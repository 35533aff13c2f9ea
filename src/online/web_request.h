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

struct WebReply {
  enum Outcome { Ok, Failed, TimedOut } outcome = Failed;
  QString text;  // the page as received (Ok only)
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
