// The real media player, through the backend the program chooses. The machine running the tests
// may have no audio output: then the voice CQ and "Reproducir" say so and key nothing. A backend
// that cannot work here (the GStreamer one without its plugins) crashes this test.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QProcess>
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

// Every choice a desktop may hold in QT_MEDIA_BACKEND, against every set of installed backends,
// with and without GStreamer's plugins: only a backend that can play here is ever passed on.
TEST(MediaBackend, OnlyABackendThatCanPlayIsPassedOn) {
  const QStringList choices = {"", " ", "ffmpeg", " FFmpeg ", "gstreamer", "GStreamer", "darwin", "windows",
                               "android", "bogus", "qnx"};
  const QStringList backends = {"ffmpeg", "gstreamer", "android"};
  for (int mask = 0; mask < (1 << backends.size()); ++mask) {
    QStringList installed;
    for (int b = 0; b < backends.size(); ++b)
      if (mask & (1 << b)) installed << backends[b];
    for (const bool gstreamerPlays : {false, true}) {
      const QStringList usable = UsableMediaBackends(installed, gstreamerPlays);
      EXPECT_EQ(usable.contains("gstreamer"), installed.contains("gstreamer") && gstreamerPlays);
      for (const QString& choice : choices) {
        const QString chosen = ChosenMediaBackend(choice, usable);
        const QString what = choice + " / " + installed.join(',') + (gstreamerPlays ? " / plays" : " / no plugins");
        const QString wanted = choice.trimmed().toLower();
        if (usable.contains(wanted))
          EXPECT_EQ(chosen, wanted) << what.toStdString();
        else if (usable.contains("ffmpeg"))
          EXPECT_EQ(chosen, "ffmpeg") << what.toStdString();
        else if (usable.isEmpty())
          EXPECT_EQ(chosen, "") << what.toStdString();
        else
          EXPECT_TRUE(usable.contains(chosen)) << what.toStdString();
      }
    }
  }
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
  const QStringList usable = UsableMediaBackends(InstalledMediaBackends(), GStreamerCanPlay());
  EXPECT_TRUE(backend.isEmpty() ? usable.isEmpty() : usable.contains(backend)) << backend.toStdString();
  EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), backend.toLocal8Bit());
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  keyertest::RecordingPorts ports;
  ASSERT_TRUE(dialogs::OpenPttPort("COM4"));
  const QString wav = folder.file("cq.wav");
  WriteWav(wav);

  std::unique_ptr<AudioPlayer> player = CreateAudioPlayer();
  // Opening does not wait for the file: its length comes with loaded().
  QSignalSpy loaded(player.get(), &AudioPlayer::loaded);
  ASSERT_TRUE(player->open(wav));
  ASSERT_TRUE(loaded.count() == 1 || loaded.wait(20000));
  EXPECT_NEAR(double(player->lengthMs()), 300.0, 40.0);
  EXPECT_FALSE(player->open(folder.file("missing.wav")));

  main_window::VoiceCaller caller({[] { return QStringLiteral("RTS"); }, {}, {}});
  dialogs::Form2& settings = SingleForm<dialogs::Form2>();
  settings.Label6->setText(wav);
  if (AudioOutputAvailable()) {
    QSignalSpy done(player.get(), &AudioPlayer::done);
    player->play();
    EXPECT_TRUE(done.wait(20000)) << "the file did not play to its end";
    // The voice CQ keys PTT while the file plays and drops it at its end.
    caller.start(wav);
    EXPECT_TRUE(QTest::qWaitFor([&] { return caller.keyed(); }, 20000));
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

// The same run in a fresh process under each media backend a desktop may name, one that cannot
// play here and one the library does not know among them: none crashes or aborts.
TEST(RealAudioPlayer, NoBackendSettingOfTheDesktopEndsTheProgram) {
  if (qEnvironmentVariableIsSet("AUDIO_PLAYER_TEST_CHILD")) GTEST_SKIP() << "the child run";
  for (const char* setting : {"", "gstreamer", "GStreamer", "ffmpeg", "bogus", "android"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("AUDIO_PLAYER_TEST_CHILD", "1");
    if (*setting)
      env.insert("QT_MEDIA_BACKEND", setting);
    else
      env.remove("QT_MEDIA_BACKEND");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=RealAudioPlayer.PlaysAShortWavOrSaysThereIsNoOutputWithoutKeying"});
    ASSERT_TRUE(child.waitForStarted(20000)) << setting;
    ASSERT_TRUE(child.waitForFinished(120000)) << setting;
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << setting << "\n" << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << setting << "\n" << out.toStdString();
  }
}

}  // namespace
}  // namespace platform
