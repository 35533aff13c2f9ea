#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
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
  void play() override { player_.play(); }
  void stop() override { player_.stop(); }
  void close() override { player_.stop(); player_.setSource(QUrl()); }
  bool isPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
  qint64 positionMs() const override { return player_.position(); }
  qint64 lengthMs() const override { return player_.duration(); }

 private:
  QMediaPlayer player_;
  QAudioOutput output_;
};
}  // namespace

std::unique_ptr<AudioPlayer> CreateAudioPlayer(QObject* parent) {
  if (g_factory) return g_factory(parent);
  return std::make_unique<QtAudioPlayer>(parent);
}

void SetAudioPlayerFactory(AudioPlayerFactory f) { g_factory = std::move(f); }

}  // namespace platform
