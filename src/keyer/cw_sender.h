#pragma once
// The Morse sender: one queue, keyed on a thread of its own. Every key edge is scheduled against
// an absolute deadline on a monotonic clock, so a busy window can neither stretch an element nor
// shift the rest. The window only queues text, sets the speed and stops, through calls that
// never wait for the keying; it hears of the progress through signals delivered on its thread.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace keyer {

class CwSender : public QObject {
  Q_OBJECT
 public:
  // Key line down / up; called on the keying thread (and on the caller's thread by stopNow).
  using KeyLine = std::function<void(bool down)>;

  // The clock is the platform's deadline clock unless one is given.
  explicit CwSender(KeyLine key, std::unique_ptr<platform::DeadlineClock> clock = nullptr,
                    QObject* parent = nullptr);
  // Ends a run with the key up and joins the keying thread.
  ~CwSender() override;

  // 10..40 ppm; a value outside is ignored. Takes effect from the next character.
  void setSpeed(int ppm);
  int speed() const { return speed_.load(); }

  // Appends text to the queue; a run starts when none is going.
  void send(const QString& text);
  // During a run: finish the current character, then drop the rest. Ignored while idle.
  void abort();
  // Ends a run at once: the key is up when this returns (window closing).
  void stopNow();

  bool isRunning() const;
  // Text still queued (CwSendBuffer).
  QString pending() const;
  bool keyIsDown() const;

 signals:
  // Emitted from the keying thread: connect them with a receiver that lives on the window's thread,
  // which then gets them queued, in order (a direct connection would run on the keying thread).
  void runStarted();
  void characterTaken(QChar ch);
  void speedChanged(int ppm);  // a ">" or "<" of the text changed the speed
  void runEnded();

 private:
  void keyingLoop();
  void runOnce(std::unique_lock<std::mutex>& lock);
  // Sleeps to the deadline; false when a stop ended the sleep.
  bool sleepTo(platform::DeadlineClock::Time deadline);
  void setKeyLocked(bool down);

  KeyLine key_;
  std::unique_ptr<platform::DeadlineClock> clock_;
  std::atomic<int> speed_{20};

  // Guards everything below; the keying thread never holds it while sleeping.
  mutable std::mutex mutex_;
  std::condition_variable workCv_;
  QString queue_;
  qsizetype head_ = 0;  // characters of queue_ already taken
  bool running_ = false;
  bool abortRequested_ = false;
  std::atomic<bool> stopRequested_{false};
  bool keyDown_ = false;
  bool quit_ = false;

  std::thread thread_;
};

}  // namespace keyer
