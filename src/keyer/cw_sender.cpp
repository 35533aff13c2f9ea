#include "keyer/cw_sender.h"

#include <vector>

#include "keyer/morse.h"
#include "platform/serial_line.h"

namespace keyer {

CwSender::CwSender(KeyLine key, std::unique_ptr<platform::DeadlineClock> clock, QObject* parent)
    : QObject(parent), key_(std::move(key)), clock_(clock ? std::move(clock) : platform::CreateDeadlineClock()) {
  thread_ = std::thread([this] { keyingLoop(); });
}

CwSender::~CwSender() {
  stopNow();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  workCv_.notify_all();
  clock_->wake();
  thread_.join();
}

void CwSender::setSpeed(int ppm) {
  if (UnitForSpeed(ppm)) speed_.store(ppm);
}

void CwSender::send(const QString& text) {
  {
    std::lock_guard lock(mutex_);
    queue_ += text;
    running_ = true;
  }
  workCv_.notify_all();
}

void CwSender::abort() {
  std::lock_guard lock(mutex_);
  if (running_) abortRequested_ = true;
}

void CwSender::stopNow() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopRequested_ = true;
    queue_.clear();
    head_ = 0;
    if (keyDown_) setKeyLocked(false);
  }
  clock_->wake();
}

bool CwSender::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

QString CwSender::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.mid(head_);
}

bool CwSender::keyIsDown() const {
  std::lock_guard lock(mutex_);
  return keyDown_;
}

void CwSender::setKeyLocked(bool down) {
  keyDown_ = down;
  if (key_) key_(down);
}

bool CwSender::sleepTo(platform::DeadlineClock::Time deadline) {
  // A wake() left over from an earlier stop ends a sleep early: sleep again unless stopping now.
  while (!clock_->sleepUntil(deadline))
    if (stopRequested_) return false;
  return !stopRequested_;
}

void CwSender::keyingLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workCv_.wait(lock, [this] { return quit_ || running_; });
    if (quit_) return;
    runOnce(lock);
  }
}

void CwSender::runOnce(std::unique_lock<std::mutex>& lock) {
  // The window is told of progress only after the edge due at the same moment: the key first.
  struct Note {
    enum Kind { Started, Taken, Speed } kind;
    QChar ch;
    int ppm;
  };
  std::vector<Note> notes{{Note::Started, QChar(), 0}};
  const auto tell = [&] {
    for (const Note& n : notes) {
      if (n.kind == Note::Started) emit runStarted();
      if (n.kind == Note::Taken) emit characterTaken(n.ch);
      if (n.kind == Note::Speed) emit speedChanged(n.ppm);
    }
    notes.clear();
  };
  // The run's time base: every later edge is this plus the ideal length of what came before.
  platform::DeadlineClock::Time deadline = clock_->now();
  bool stopped = false;
  while (!stopped) {
    // Between characters: an abort or the end of the queue ends the run.
    if (stopRequested_ || abortRequested_ || head_ >= queue_.size() || platform::LinesDroppedForGood()) break;
    const QChar ch = queue_.at(head_++);
    if (head_ >= 4096 && head_ * 2 >= queue_.size()) {
      queue_.remove(0, head_);
      head_ = 0;
    }
    notes.push_back({Note::Taken, ch, 0});
    if (IsSpeedCommand(ch)) {
      const int next = SpeedAfterCommand(speed_.load(), ch);
      speed_.store(next);
      notes.push_back({Note::Speed, QChar(), next});
      continue;
    }
    const std::chrono::nanoseconds unit = *UnitForSpeed(speed_.load());
    for (const KeyStep& step : CharacterSteps(ch, 1)) {  // lengths in units
      if (step.key != KeyStep::Key::None) setKeyLocked(step.key == KeyStep::Key::Down);
      tell();
      deadline += unit * step.waitMs;
      lock.unlock();
      stopped = !sleepTo(deadline);
      lock.lock();
      // The program ends on a signal, whose handler has dropped the lines: no edge after it.
      if (stopped || stopRequested_ || platform::LinesDroppedForGood()) {
        stopped = true;
        break;
      }
    }
  }
  if (keyDown_) setKeyLocked(false);
  tell();
  // An abort or the end drops what is left; after a stop the queue holds only text sent since.
  if (!stopRequested_) {
    queue_.clear();
    head_ = 0;
  }
  abortRequested_ = false;
  stopRequested_ = false;
  running_ = head_ < queue_.size();
  emit runEnded();
}

}  // namespace keyer
