/*
 * Plays one local audio file through Qt's media player behind the AudioPlayer interface. open()
 * only starts the load; the player's status and error signals later become loaded(), done() or
 * failed(). Two flags, opening_ and playRequested_, tie the calls to those signals, so a play()
 * during loading is held until the file is ready. A factory and a probe, when set, take the place
 * of the real player and of the output check.
 */
#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "platform/media_backend.h"

namespace platform {
namespace {
AudioPlayerFactory g_factory;

class QtAudioPlayer : public AudioPlayer {
 public:
  explicit QtAudioPlayer(QObject* parent) : AudioPlayer(parent) {
    player_.setAudioOutput(&output_);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::LoadedMedia && opening_) {
        // Cleared before the signal, so a handler that calls play() starts at once and a later
        // LoadedMedia status is not announced as a new load.
        opening_ = false;
        emit loaded();
        // Checked afresh because a loaded() handler may have called stop(), close() or open() in
        // the meantime.
        if (playRequested_ && player_.mediaStatus() == QMediaPlayer::LoadedMedia) player_.play();
      }
      if (s == QMediaPlayer::EndOfMedia) emit done();
      // After stop() both flags are down, so a late error of an abandoned file is not reported.
      if (s == QMediaPlayer::InvalidMedia && (playRequested_ || opening_)) fail();
    });
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e) {
      if (e != QMediaPlayer::NoError && (playRequested_ || opening_)) fail();
    });
  }
  ~QtAudioPlayer() override {
    // Whatever the backend reports while it goes reaches nobody.
    player_.disconnect(this);
  }
  bool open(const QString& file) override {
    if (!QFileInfo::exists(file)) return false;
    // From no source at all, so that the same file again is loaded (and reported) again.
    player_.setSource(QUrl());
    // Raised before the source is set, so that a status reported from within setSource() already
    // counts as this load's.
    opening_ = true;
    player_.setSource(QUrl::fromLocalFile(file));
    return true;
  }
  void play() override {
    playRequested_ = true;
    if (!opening_) player_.play();
  }
  void stop() override {
    playRequested_ = false;
    // A load still under way is given up too: its loaded() will not be emitted.
    opening_ = false;
    player_.stop();
  }
  void close() override {
    stop();
    player_.setSource(QUrl());
  }
  bool isPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
  qint64 positionMs() const override { return player_.position(); }
  qint64 lengthMs() const override { return player_.duration(); }

 private:
  QMediaPlayer player_;
  QAudioOutput output_;
  void fail() {
    // Lowered before the signal, so that a handler may call open() again without its new load
    // being cancelled here.
    opening_ = false;
    emit failed();
  }

  bool opening_ = false;        // open() asked, loaded() not yet told
  bool playRequested_ = false;
};
std::function<bool()> g_outputProbe;
}  // namespace

bool AudioOutputAvailable() {
  if (g_outputProbe) return g_outputProbe();
  // Without a backend that can play, even asking the media library for its outputs may crash.
  return MediaBackendUsable() && !QMediaDevices::audioOutputs().isEmpty();
}

void SetAudioOutputProbe(std::function<bool()> probe) { g_outputProbe = std::move(probe); }

QString NoAudioOutputMessage() {
  return QStringLiteral("No se encontró ninguna salida de audio en este equipo: el archivo no se puede reproducir.");
}

std::unique_ptr<AudioPlayer> CreateAudioPlayer(QObject* parent) {
  if (g_factory) return g_factory(parent);
  return std::make_unique<QtAudioPlayer>(parent);
}

void SetAudioPlayerFactory(AudioPlayerFactory f) { g_factory = std::move(f); }

}  // namespace platform
