#pragma once
// The voice CQ: plays the recorded call while the transmitter is keyed. The caller alone holds
// PTT, through a guard, so the transmitter drops on every way out: the end of the call, Esc, a
// new start, a playback error, an exception, the caller's window going away.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/audio_player.h"

namespace dialogs {
class PttGuard;
}

namespace main_window {

class VoiceCaller : public QObject {
  Q_OBJECT
 public:
  // pttPin: the PTT line of the settings ("RTS" or "DTR"); tx: told when PTT goes on and off
  // (the window's own "Tx" indicator); progress receives the played fraction (0..1).
  struct Hooks {
    std::function<QString()> pttPin;
    std::function<void(bool on)> tx;
    std::function<void(double)> progress;
  };
  explicit VoiceCaller(Hooks hooks, QObject* parent = nullptr);
  // Drops PTT and stops, without telling the (maybe half-destroyed) window.
  ~VoiceCaller() override;

  // Ends any playback and drops PTT, then plays `file` from its start and keys the transmitter
  // once the file is loaded (never before this returns unless the player loads at once). A file
  // that cannot be opened (or has no length) plays nothing and keys nothing; without an audio
  // output the user is told and nothing is keyed.
  void start(const QString& file);
  // Drops PTT (even when nothing plays), stops and closes.
  void stop();
  bool playing() const { return player_ && player_->isPlaying(); }
  // A start waits for its file to load.
  bool loading() const { return waiting_; }
  bool keyed() const { return ptt_ != nullptr; }

 private:
  void loaded();
  void finished();
  void failed();
  void releasePtt();
  void stopPlayback();
  QString pin() const;
  void tick();

  Hooks hooks_;
  std::unique_ptr<platform::AudioPlayer> player_;
  std::unique_ptr<dialogs::PttGuard> ptt_;
  bool waiting_ = false;  // a file is loading for a start: it plays and keys once loaded
  QTimer progressTimer_;
};

}  // namespace main_window
