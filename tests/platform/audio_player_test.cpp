// The real media player, through the backend the program chooses. The machine running the tests
// may have no audio output: then the voice CQ and "Reproducir" say so and key nothing. A backend
// that cannot work here (the GStreamer one without its plugins) crashes this test.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "common/test_env.h"
#include "dialogs/ptt_line.h"
#include "dialogs/settings_dialog.h"
#include "keyer/keyer_fakes.h"
#include "main_window/voice_caller.h"
#include "platform/audio_player.h"
#include "platform/form_registry.h"
#include "platform/media_backend.h"

namespace platform {
namespace {

TEST(MediaBackend, TheUsersChoiceElseFfmpegWhenInstalled) {
  struct Case {
    QString user;
    QStringList installed;
    QString chosen;
  };
  const Case cases[] = {{"", {"gstreamer", "ffmpeg"}, "ffmpeg"}, {"", {"ffmpeg"}, "ffmpeg"},
                        {"", {"gstreamer"}, ""},                 {"", {}, ""},
                        {"gstreamer", {"gstreamer", "ffmpeg"}, "gstreamer"}, {" ffmpeg ", {}, "ffmpeg"}};
  for (const Case& c : cases)
    EXPECT_EQ(ChosenMediaBackend(c.user, c.installed), c.chosen) << c.user.toStdString() << c.installed.join(',').toStdString();
}

// A 0.3 s tone, 8 kHz mono 16-bit PCM.
void WriteWav(const QString& path) {
  const int rate = 8000, samples = 2400;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QDataStream s(&f);
  s.setByteOrder(QDataStream::LittleEndian);
  const quint32 data = samples * 2;
  s.writeRawData("RIFF", 4);
  s << quint32(36 + data);
  s.writeRawData("WAVEfmt ", 8);
  s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
  s.writeRawData("data", 4);
  s << data;
  for (int i = 0; i < samples; ++i) s << qint16(8000 * std::sin(2 * M_PI * 600 * i / rate));
}

TEST(RealAudioPlayer, PlaysAShortWavOrSaysThereIsNoOutputWithoutKeying) {
  // As the program does before its first player.
  const QString backend = ChooseMediaBackend();
  if (InstalledMediaBackends().contains("ffmpeg")) EXPECT_EQ(backend, "ffmpeg");
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  keyertest::RecordingPorts ports;
  ASSERT_TRUE(dialogs::OpenPttPort("COM4"));
  const QString wav = folder.file("cq.wav");
  WriteWav(wav);

  std::unique_ptr<AudioPlayer> player = CreateAudioPlayer();
  ASSERT_TRUE(player->open(wav));
  EXPECT_NEAR(double(player->lengthMs()), 300.0, 40.0);

  main_window::VoiceCaller caller({[] { return QStringLiteral("RTS"); }, {}, {}});
  dialogs::Form2& settings = SingleForm<dialogs::Form2>();
  settings.Label6->setText(wav);
  if (AudioOutputAvailable()) {
    QSignalSpy done(player.get(), &AudioPlayer::done);
    player->play();
    EXPECT_TRUE(done.wait(20000)) << "the file did not play to its end";
    // The voice CQ keys PTT while the file plays and drops it at its end.
    caller.start(wav);
    EXPECT_TRUE(caller.keyed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caller.keyed(); }, 20000));
    EXPECT_EQ(ports.log.named, (QStringList{"COM4 RTS 1", "COM4 RTS 0"}));
    settings.Command6->click();
    EXPECT_FALSE(settings.Command6->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.Command6->isEnabled(); }, 20000));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join(" | ").toStdString();
  } else {
    // No output: said in Spanish, nothing keyed, nothing played.
    caller.start(wav);
    EXPECT_FALSE(caller.keyed());
    EXPECT_FALSE(caller.playing());
    settings.Command6->click();
    EXPECT_TRUE(settings.Command6->isEnabled());
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{NoAudioOutputMessage(), NoAudioOutputMessage()}));
    EXPECT_FALSE(ports.log.named.join(' ').contains(" 1"));
  }
  ResetAllForms();
  dialogs::ClosePttPort();
}

}  // namespace
}  // namespace platform
