#include "main_window/voice_caller.h"

namespace main_window {

VoiceCaller::VoiceCaller(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
  progressTimer_.setInterval(200);
  connect(&progressTimer_, &QTimer::timeout, this, &VoiceCaller::tick);
}

VoiceCaller::~VoiceCaller() = default;

void VoiceCaller::start(const QString& file) {
  if (!player_) {
    player_ = platform::CreateAudioPlayer(this);
    connect(player_.get(), &platform::AudioPlayer::done, this, &VoiceCaller::finished);
  }
  player_->close();
  progressTimer_.stop();
  if (file.isEmpty() || !player_->open(file) || player_->lengthMs() <= 0) return;
  player_->play();
  if (hooks_.pttOn) hooks_.pttOn();
  keyed_ = true;
  progressTimer_.start();
}

void VoiceCaller::stop() {
  if (hooks_.pttOff) hooks_.pttOff();
  keyed_ = false;
  progressTimer_.stop();
  if (player_) {
    player_->stop();
    player_->close();
  }
}

void VoiceCaller::finished() {
  // The call has been sent: release the transmitter instead of leaving it keyed until Esc.
  progressTimer_.stop();
  if (hooks_.progress) hooks_.progress(1.0);
  if (keyed_ && hooks_.pttOff) hooks_.pttOff();
  keyed_ = false;
}

void VoiceCaller::tick() {
  if (!player_ || !player_->isPlaying()) return;
  const qint64 len = player_->lengthMs();
  if (len > 0 && hooks_.progress) hooks_.progress(double(player_->positionMs()) / double(len));
}

}  // namespace main_window
