#include "online/web_request.h"

#include <QTimer>

#include "platform/web_browser.h"

namespace online {

WebRequest::WebRequest(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (browser_) browser_->stop();
    finish(WebReply{WebReply::TimedOut, {}, 0});
  });
}

WebRequest::~WebRequest() { cancel(); }

void WebRequest::get(const QString& url, int timeoutMs, Callback done) {
  cancel();
  // A fresh browser each time: nothing the previous page still sends can reach this request.
  browser_ = platform::CreateWebBrowser(nullptr);
  done_ = std::move(done);
  platform::WebBrowser* b = browser_.get();
  connect(b, &platform::WebBrowser::documentComplete, this, [this, b](const QString&, bool ok) {
    if (b != browser_.get()) return;
    // A page that arrived whole is the reply, under an error status too (httpStatus() is then
    // set); a network failure or a transfer cut short, before or after the status line, is none.
    const int status = b->httpStatus();
    const bool wholePage = ok || status > 0;
    finish(wholePage ? WebReply{WebReply::Ok, b->pageText(), status} : WebReply{WebReply::Failed, {}, 0});
  });
  timer_->start(timeoutMs);
  b->navigate(url);
}

void WebRequest::cancel() {
  timer_->stop();
  done_ = nullptr;
  if (browser_) {
    browser_->disconnect(this);
    browser_->stop();
    browser_.release()->deleteLater();
  }
}

void WebRequest::finish(const WebReply& reply) {
  timer_->stop();
  Callback done = std::move(done_);
  done_ = nullptr;
  if (browser_) {
    browser_->disconnect(this);
    browser_.release()->deleteLater();
  }
  if (done) done(reply);
}

}  // namespace online
