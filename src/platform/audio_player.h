#pragma once
// Plays the voice CQ file.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class AudioPlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~AudioPlayer() override = default;
  // Starts opening a file and returns at once, without waiting for it: false when there is no
  // such file. loaded() follows once its length is known, failed() when it cannot be decoded.
  // Nothing waits here, so no handler can run again before its caller returns.
  virtual bool open(const QString& file) = 0;
  // Plays the open file; asked while the file is still loading, it plays once loaded.
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual void close() = 0;
  virtual bool isPlaying() const = 0;
  virtual qint64 positionMs() const = 0;
  virtual qint64 lengthMs() const = 0;
 signals:
  // The file given to open() is loaded: lengthMs() is known (0: nothing to play).
  void loaded();
  // Playback reached the end of the file (not emitted by stop()).
  void done();
  // Opening or playback broke off with an error (the file could not be decoded, the device went
  // away).
  void failed();
};

// Whether the machine has an audio output at all. The media library crashes when a player is
// built without one: ask this first.
bool AudioOutputAvailable();
// Test seam: answers AudioOutputAvailable() instead of the media library (empty: the library).
void SetAudioOutputProbe(std::function<bool()> probe);

// The message shown instead of playing when there is no audio output.
QString NoAudioOutputMessage();

std::unique_ptr<AudioPlayer> CreateAudioPlayer(QObject* parent = nullptr);
using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>(QObject*)>;
void SetAudioPlayerFactory(AudioPlayerFactory f);

}  // namespace platform
