#pragma once
// The Morse sender: one queue, one run at a time, timed on the high-resolution clock.
// It never blocks: each step arms a precise timer and returns to the event loop, so the window
// stays responsive and a macro chosen during a send only appends to the queue.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "keyer/morse.h"

namespace keyer {

class CwSender : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void(bool down)> key;         // key line down / up
    std::function<void(QChar ch)> charTaken;    // a character was taken from the queue
    std::function<void(int ppm)> speedChanged;  // a ">" or "<" in the text changed the speed
    std::function<void(bool running)> running;  // a run starts (true) or ends (false)
  };

  explicit CwSender(QObject* parent = nullptr);
  ~CwSender() override;

  // Replaces the hooks; an empty `key` hook keeps the one already set.
  void setHooks(Hooks hooks) {
    if (!hooks.key) hooks.key = std::move(hooks_.key);
    hooks_ = std::move(hooks);
  }
  // 10..40 ppm; a value outside is ignored. Takes effect from the next character.
  void setSpeed(int ppm);
  int speed() const { return speed_; }
  int unitMs() const;

  // Appends text to the queue and starts a run when none is going.
  void send(const QString& text);
  // During a run: finish the current character, then drop the rest. Ignored while idle.
  void abort();
  // Ends a run at once with the key up (window closing).
  void stopNow();

  bool isRunning() const { return running_; }
  bool abortRequested() const { return abortRequested_; }
  // Text still queued (CwSendBuffer).
  QString pending() const { return buffer_.mid(head_); }
  bool keyIsDown() const { return keyDown_; }

  // Runs every step that is due on the high-resolution clock and arms the timer for the next one.
  // The timer calls it; tests call it after moving a virtual clock.
  void pump();
  // High-resolution time of the next step, or a negative value while idle.
  double nextDeadline() const { return running_ ? nextDue_ : -1.0; }

 private:
  void finish();
  void setKey(bool down);

  Hooks hooks_;
  QTimer timer_;
  QString buffer_;
  qsizetype head_ = 0;  // characters of buffer_ already taken
  std::vector<KeyStep> steps_;
  size_t stepIndex_ = 0;
  double nextDue_ = 0.0;
  int speed_ = 20;
  bool running_ = false;
  bool abortRequested_ = false;
  bool keyDown_ = false;
  bool pumping_ = false;
};

}  // namespace keyer
