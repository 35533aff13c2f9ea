#pragma once
// A recording audio player for the voice caller's tests.
#include <QStringList>
#include <memory>

#include "platform/audio_player.h"

namespace entrytest {

struct AudioLog {
  QStringList calls;  // "open:<file>", "play", "stop", "close"
  qint64 length = 3000;
  QStringList playable;  // files that open
  platform::AudioPlayer* current = nullptr;
  bool loadLater = false;  // loaded() from the event loop, as the real player does
};

// A player shares its log: the window that owns it may outlive the test's FakeAudio.
class FakeAudioPlayer : public platform::AudioPlayer {
 public:
  FakeAudioPlayer(std::shared_ptr<AudioLog> log, QObject* parent)
      : platform::AudioPlayer(parent), log_(std::move(log)) {
    log_->current = this;
  }
  ~FakeAudioPlayer() override {
    if (log_->current == this) log_->current = nullptr;
  }
  // A playable file loads at once unless the log defers it to the event loop's next turn.
  bool open(const QString& file) override {
    log_->calls << "open:" + file;
    open_ = log_->playable.contains(file);
    if (!open_) return false;
    if (log_->loadLater)
      QMetaObject::invokeMethod(this, [this] { if (open_) emit loaded(); }, Qt::QueuedConnection);
    else
      emit loaded();
    return true;
  }
  void play() override { log_->calls << "play"; playing_ = open_; }
  void stop() override { log_->calls << "stop"; playing_ = false; }
  void close() override { log_->calls << "close"; playing_ = false; open_ = false; }
  bool isPlaying() const override { return playing_; }
  qint64 positionMs() const override { return playing_ ? log_->length / 2 : 0; }
  qint64 lengthMs() const override { return open_ ? log_->length : 0; }
  void finish() {
    playing_ = false;
    emit done();
  }
  void fail() {
    playing_ = false;
    emit failed();
  }

 private:
  std::shared_ptr<AudioLog> log_;
  bool open_ = false;
  bool playing_ = false;
};

// Installs the fake for the life of the object, on a machine that has an audio output unless
// `outputs` says otherwise.
class FakeAudio {
 public:
  FakeAudio() {
    platform::SetAudioPlayerFactory([this](QObject* parent) {
      ++built;
      return std::unique_ptr<platform::AudioPlayer>(new FakeAudioPlayer(shared_, parent));
    });
    platform::SetAudioOutputProbe([this] { return outputs; });
  }
  ~FakeAudio() {
    platform::SetAudioPlayerFactory(nullptr);
    platform::SetAudioOutputProbe(nullptr);
  }
  void finish() {
    if (log.current) static_cast<FakeAudioPlayer*>(log.current)->finish();
  }
  void fail() {
    if (log.current) static_cast<FakeAudioPlayer*>(log.current)->fail();
  }

 private:
  std::shared_ptr<AudioLog> shared_ = std::make_shared<AudioLog>();

 public:
  AudioLog& log = *shared_;
  bool outputs = true;
  int built = 0;  // players made
};

}  // namespace entrytest
