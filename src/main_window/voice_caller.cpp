#include "main_window/voice_caller.h"

#include <exception>

#include "dialogs/ptt_line.h"
#include "platform/dialogs.h"
#include "platform/exception_text.h"

namespace main_window {

VoiceCaller::VoiceCaller(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
  progressTimer_.setInterval(200);
  connect(&progressTimer_, &QTimer::timeout, this, &VoiceCaller::tick);
}

VoiceCaller::~VoiceCaller() {
  // The player stops as it goes, telling nothing to this half-destroyed caller; PTT first,
  // without telling the window.
  if (player_) player_->disconnect(this);
  hooks_ = {};
  ptt_.reset();
}

QString VoiceCaller::pin() const { return hooks_.pttPin ? hooks_.pttPin() : QStringLiteral("DTR"); }

void VoiceCaller::releasePtt() {
  if (!ptt_) return;
  ptt_.reset();
  if (hooks_.tx) hooks_.tx(false);
}

void VoiceCaller::stopPlayback() {
  waiting_ = false;
  progressTimer_.stop();
  if (player_) {
    player_->stop();
    player_->close();
  }
}

void VoiceCaller::start(const QString& file) {
  // A new start ends the call before it, PTT included, whatever comes of this one.
  releasePtt();
  stopPlayback();
  if (file.isEmpty()) return;
  if (!player_) {
    if (!platform::AudioOutputAvailable()) {
      platform::MsgBox(platform::NoAudioOutputMessage(), platform::vbExclamation);
      return;
    }
    player_ = platform::CreateAudioPlayer(this);
    connect(player_.get(), &platform::AudioPlayer::loaded, this, &VoiceCaller::loaded);
    connect(player_.get(), &platform::AudioPlayer::done, this, &VoiceCaller::finished);
    connect(player_.get(), &platform::AudioPlayer::failed, this, &VoiceCaller::failed);
  }
  // The call goes out once the file is loaded (at once, or later from the event loop): this
  // handler returns first, so the key that started it is done with before anything is keyed.
  waiting_ = true;
  if (!player_->open(file)) waiting_ = false;
}

void VoiceCaller::loaded() {
  if (!waiting_) return;
  waiting_ = false;
  try {
    if (player_->lengthMs() <= 0) {
      stopPlayback();
      return;
    }
    player_->play();
    ptt_ = std::make_unique<dialogs::PttGuard>(pin());
    if (hooks_.tx) hooks_.tx(true);
    progressTimer_.start();
  } catch (const std::exception& e) {
    ptt_.reset();
    stopPlayback();
    platform::MsgBox(QStringLiteral("No se pudo reproducir el llamado de CQ:\r\n") + platform::ExceptionText(e),
                     platform::vbCritical);
  }
}

void VoiceCaller::stop() {
  // Esc drops the line even when this caller did not raise it.
  if (ptt_) {
    releasePtt();
  } else {
    dialogs::PttOff(pin());
    if (hooks_.tx) hooks_.tx(false);
  }
  stopPlayback();
}

void VoiceCaller::finished() {
  // The call has been sent: release the transmitter instead of leaving it keyed until Esc.
  progressTimer_.stop();
  if (hooks_.progress) hooks_.progress(1.0);
  releasePtt();
}

void VoiceCaller::failed() {
  // Nothing goes out any more (or never will): the transmitter must not stay keyed on silence.
  releasePtt();
  stopPlayback();
}

void VoiceCaller::tick() {
  if (!player_ || !player_->isPlaying()) return;
  const qint64 len = player_->lengthMs();
  if (len > 0 && hooks_.progress) hooks_.progress(double(player_->positionMs()) / double(len));
}

}  // namespace main_window
