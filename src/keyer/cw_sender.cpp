#include "keyer/cw_sender.h"

#include <cmath>

#include "platform/clock.h"

namespace keyer {
namespace {
// A step that comes later than this starts a new time base instead of bunching the next steps.
constexpr double kMaxLateSeconds = 0.010;
}  // namespace

CwSender::CwSender(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &CwSender::pump);
}

CwSender::~CwSender() {
  timer_.stop();
  if (keyDown_ && hooks_.key) hooks_.key(false);
}

void CwSender::setSpeed(int ppm) {
  if (UnitMsForSpeed(ppm)) speed_ = ppm;
}

int CwSender::unitMs() const { return UnitMsForSpeed(speed_).value_or(60); }

void CwSender::send(const QString& text) {
  buffer_ += text;
  if (running_) return;
  running_ = true;
  abortRequested_ = false;
  steps_.clear();
  stepIndex_ = 0;
  nextDue_ = platform::HighResSeconds();
  if (hooks_.running) hooks_.running(true);
  pump();
}

void CwSender::abort() {
  if (running_) abortRequested_ = true;
}

void CwSender::stopNow() {
  if (running_) finish();
}

void CwSender::setKey(bool down) {
  keyDown_ = down;
  if (hooks_.key) hooks_.key(down);
}

void CwSender::pump() {
  if (pumping_ || !running_) return;
  pumping_ = true;
  const double now = platform::HighResSeconds();
  if (now - nextDue_ > kMaxLateSeconds) nextDue_ = now;
  while (running_ && nextDue_ <= now) {
    if (stepIndex_ < steps_.size()) {
      const KeyStep step = steps_[stepIndex_++];
      if (step.key == KeyStep::Key::Down) setKey(true);
      if (step.key == KeyStep::Key::Up) setKey(false);
      nextDue_ += step.waitMs / 1000.0;
      continue;
    }
    // The character is finished: an abort takes effect here.
    if (abortRequested_ || head_ >= buffer_.size()) {
      finish();
      break;
    }
    const QChar ch = buffer_.at(head_++);
    if (head_ >= 4096 && head_ * 2 >= buffer_.size()) {
      buffer_.remove(0, head_);
      head_ = 0;
    }
    if (hooks_.charTaken) hooks_.charTaken(ch);
    if (IsSpeedCommand(ch)) {
      const int next = SpeedAfterCommand(speed_, ch);
      speed_ = next;
      if (hooks_.speedChanged) hooks_.speedChanged(next);
      continue;
    }
    steps_ = CharacterSteps(ch, unitMs());
    stepIndex_ = 0;
  }
  if (running_) {
    const double wait = nextDue_ - platform::HighResSeconds();
    timer_.start(std::max(0, int(std::ceil(wait * 1000.0 - 1e-9))));
  }
  pumping_ = false;
}

void CwSender::finish() {
  timer_.stop();
  buffer_.clear();
  head_ = 0;
  steps_.clear();
  stepIndex_ = 0;
  abortRequested_ = false;
  if (keyDown_) setKey(false);
  running_ = false;
  if (hooks_.running) hooks_.running(false);
}

}  // namespace keyer
