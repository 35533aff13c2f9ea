#pragma once
// The voice CQ of the main window: plays the recorded call while the transmitter is keyed.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/audio_player.h"

namespace main_window {

class VoiceCaller : public QObject {
  Q_OBJECT
 public:
  // pttOn/pttOff key and unkey the configured line; progress receives the played fraction (0..1).
  struct Hooks {
    std::function<void()> pttOn;
    std::function<void()> pttOff;
    std::function<void(double)> progress;
  };
  explicit VoiceCaller(Hooks hooks, QObject* parent = nullptr);
  ~VoiceCaller() override;

  // Ends any playback, then plays `file` from its start and keys the transmitter. A file that
  // cannot be opened (or has no length) plays nothing and leaves the transmitter as it was.
  void start(const QString& file);
  // Unkeys, stops and closes, whatever is playing.
  void stop();
  bool playing() const { return player_ && player_->isPlaying(); }

 private:
  void finished();
  void tick();

  Hooks hooks_;
  std::unique_ptr<platform::AudioPlayer> player_;
  QTimer progressTimer_;
  bool keyed_ = false;
};

}  // namespace main_window
