#pragma once
// Test doubles for the online services: a browser that answers from a script, and a loopback
// HTTP server for the tests that go through the real network stack.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <functional>
#include <optional>

#include "platform/web_browser.h"

namespace onlinetest {

// Every browser made while it lives answers through `respond` (nullopt: never answers).
class ScriptedBrowsers {
 public:
  using Responder = std::function<std::optional<QString>(const QString& url)>;
  ScriptedBrowsers();
  ~ScriptedBrowsers();
  Responder respond;
  QStringList urls;  // every navigation, in order
};

// Answers GET requests with canned pages chosen by path; records every request line.
class LoopbackServer : public QObject {
 public:
  LoopbackServer();
  QString base() const;  // "http://127.0.0.1:port"
  // How a page is sent: whole, or its transfer broken after the status line, with the
  // Content-Length of the whole page announced.
  enum class Delivery {
    Whole,
    CutShort,     // the first half of the body, then the connection is closed
    HeadersOnly,  // the connection is closed right after the headers
  };
  static constexpr Delivery kBrokenDeliveries[] = {Delivery::CutShort, Delivery::HeadersOnly};
  static const char* Name(Delivery d);
  // The page for every request whose path starts with the prefix.
  void page(const QString& pathPrefix, const QByteArray& body, const QByteArray& contentType = "text/html; charset=utf-8",
            const QByteArray& status = "200 OK", Delivery delivery = Delivery::Whole);
  // The page for every request whose target holds the text anywhere (a callsign in the query).
  void pageFor(const QString& text, const QByteArray& body, const QByteArray& contentType, const QByteArray& status,
               Delivery delivery = Delivery::Whole);
  // Requests under this prefix get no answer at all.
  void silent(const QString& pathPrefix) { silent_ << pathPrefix; }
  QStringList requests;  // the request targets ("/php/...?..."), as sent

 private:
  void serve(QTcpSocket* socket);
  QTcpServer server_;
  struct Page {
    QString prefix;
    QByteArray body, type, status;
    Delivery delivery;
    bool anywhere = false;  // the text may stand anywhere in the target, not only at its start
  };
  QList<Page> pages_;
  QStringList silent_;
};

// The error page a web server sends of its own when the service behind it fails: HTML without any
// word of the service, under its status ("500 Internal Server Error", "502 Bad Gateway",
// "503 Service Unavailable").
QByteArray ServerErrorPage(const QByteArray& status);
inline const QByteArray kServerErrorStatuses[] = {"500 Internal Server Error", "502 Bad Gateway",
                                                  "503 Service Unavailable"};

// Runs the event loop until the condition holds or the time runs out. The time only ends a wait
// for something that never comes: a loaded machine may take many seconds over a run.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 60000);

}  // namespace onlinetest

// Readable failures.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
