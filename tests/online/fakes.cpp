/*
 * Replaces the network side of the online code with scripted answers. While a ScriptedBrowsers
 * lives, the browser factory makes FakeBrowser objects that report each navigation to it through
 * g_script and complete later from the event loop. LoopbackServer instead answers real sockets on
 * the local host from a list of registered pages. Both need a running event loop, which WaitFor
 * turns until a condition holds.
 */
#include "online/fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace onlinetest {
namespace {
// Set by the ScriptedBrowsers constructor and cleared by its destructor, so two of them must not
// overlap: the second takes over, and the end of either clears it.
ScriptedBrowsers* g_script = nullptr;

class FakeBrowser : public platform::WebBrowser {
 public:
  using WebBrowser::WebBrowser;
  void navigate(const QString& url) override {
    location_ = url;
    state_ = Loading;
    // Numbers the navigations, so that an answer queued for an earlier one can be told apart and
    // dropped.
    ++generation_;
    if (!g_script) return;
    g_script->urls << url;
    const auto answer = g_script->respond ? g_script->respond(url) : std::optional<QString>();
    // Without an answer the browser stays in Loading, as with a server that never replies.
    if (!answer) return;
    const int gen = generation_;
    // The zero timer delivers the page after navigate has returned, and `this` as context cancels
    // it if the browser is destroyed first.
    QTimer::singleShot(0, this, [this, gen, text = *answer] {
      // A stop() leaves the generation alone but ends Loading, so both conditions are needed to
      // discard a stale answer.
      if (gen != generation_ || state_ != Loading) return;
      text_ = text;
      state_ = Complete;
      emit documentComplete(location_, true);
    });
  }
  void stop() override {
    if (state_ == Loading) state_ = Uninitialized;
  }
  ReadyState readyState() const override { return state_; }
  QString pageText() const override { return text_; }
  QString locationUrl() const override { return location_; }

 private:
  ReadyState state_ = Uninitialized;
  QString text_, location_;
  int generation_ = 0;
};
}  // namespace

ScriptedBrowsers::ScriptedBrowsers() {
  g_script = this;
  platform::SetWebBrowserFactory([](QObject* parent) { return std::make_unique<FakeBrowser>(parent); });
}
ScriptedBrowsers::~ScriptedBrowsers() {
  platform::SetWebBrowserFactory(nullptr);
  g_script = nullptr;
}

LoopbackServer::LoopbackServer() {
  // Port 0 lets the system pick a free port, which base() then reads back.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

QString LoopbackServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void LoopbackServer::page(const QString& pathPrefix, const QByteArray& body, const QByteArray& contentType,
                          const QByteArray& status, Delivery delivery) {
  pages_.append({pathPrefix, body, contentType, status, delivery});
}

void LoopbackServer::pageFor(const QString& text, const QByteArray& body, const QByteArray& contentType,
                             const QByteArray& status, Delivery delivery) {
  pages_.append({text, body, contentType, status, delivery, true});
}

void LoopbackServer::serve(QTcpSocket* socket) {
  // Peeking leaves a partial request in the buffer, so the next readyRead sees it again from the
  // start until the blank line has arrived.
  const QByteArray head = socket->peek(64 * 1024);
  if (!head.contains("\r\n\r\n")) return;
  socket->readAll();
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
  requests << target;
  // A silent request is already recorded in `requests`, but its connection stays open without a
  // byte sent.
  for (const QString& p : silent_)
    if (target.startsWith(p)) return;
  Page page{{}, "not found", "text/plain", "404 Not Found", Delivery::Whole};
  // The first registered match wins, so a narrow prefix must be added before a wider one that also
  // covers it.
  for (const Page& p : pages_) {
    if (p.anywhere ? target.contains(p.prefix) : target.startsWith(p.prefix)) {
      page = p;
      break;
    }
  }
  QByteArray sent = page.body;
  if (page.delivery == Delivery::CutShort) sent.truncate(page.body.size() / 2);
  if (page.delivery == Delivery::HeadersOnly) sent.clear();
  // Content-Length always announces the whole body: a 10-byte page cut short sends 5 bytes under a
  // length of 10, which lets the client notice the loss.
  socket->write("HTTP/1.1 " + page.status + "\r\nContent-Type: " + page.type + "\r\nContent-Length: " +
                QByteArray::number(page.body.size()) + "\r\nConnection: close\r\n\r\n" + sent);
  socket->disconnectFromHost();
}

const char* LoopbackServer::Name(Delivery d) {
  switch (d) {
    case Delivery::Whole: return "whole";
    case Delivery::CutShort: return "cut short of its length";
    case Delivery::HeadersOnly: return "closed after the headers";
  }
  return "";
}

QByteArray ServerErrorPage(const QByteArray& status) {
  // "502 Bad Gateway" gives "Bad Gateway"; without a blank, indexOf returns -1 and the whole
  // status is used.
  const QByteArray reason = status.mid(status.indexOf(' ') + 1);
  return "<!DOCTYPE html>\n<html><head><title>" + status + "</title></head>\n<body>\n<h1>" + reason +
         "</h1>\n<p>The server encountered an internal error or misconfiguration and was unable to complete "
         "your request.</p>\n<hr>\n<address>httpd at 127.0.0.1 Port 80</address>\n</body></html>\n";
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the clock, so one that already holds succeeds without any event
  // being processed.
  while (!condition()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace onlinetest
