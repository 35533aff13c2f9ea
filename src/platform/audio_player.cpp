#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {
AudioPlayerFactory g_factory;

class QtAudioPlayer : public AudioPlayer {
 public:
  explicit QtAudioPlayer(QObject* parent) : AudioPlayer(parent) {
    player_.setAudioOutput(&output_);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia) emit done();
      if (s == QMediaPlayer::InvalidMedia && playRequested_) emit failed();
    });
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e) {
      if (e != QMediaPlayer::NoError && playRequested_) emit failed();
    });
  }
  bool open(const QString& file) override {
    if (!QFileInfo::exists(file)) return false;
    player_.setSource(QUrl::fromLocalFile(file));
    // Wait briefly for the length to be known, as the caller reads it right away.
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::InvalidMedia) loop.quit();
    });
    if (player_.mediaStatus() != QMediaPlayer::LoadedMedia) loop.exec();
    return player_.mediaStatus() == QMediaPlayer::LoadedMedia;
  }
  void play() override {
    playRequested_ = true;
    player_.play();
  }
  void stop() override {
    playRequested_ = false;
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
  bool playRequested_ = false;  // errors while only opening are open()'s answer, not a failure
};
std::function<bool()> g_outputProbe;
}  // namespace

bool AudioOutputAvailable() {
  if (g_outputProbe) return g_outputProbe();
  return !QMediaDevices::audioOutputs().isEmpty();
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
