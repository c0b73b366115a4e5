/*
 * Tests MixerSound's two channels against a real audio device: music that loops and effects that
 * play once. The fixture skips every test when SDL's audio driver is "none", so the timed checks
 * run only where sound can actually play. MusicPlaying and EffectPlaying report the path last
 * given to a channel, or an empty string once that channel has stopped or was handed bytes that
 * are not a wave. The last tests hand the same MixerSound to the interpreter harness and check
 * what a run plays and stops.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "../interpreter/harness.h"
#include "platform/sound.h"

namespace {

const QString kFixtures = TAVRIN_PLATFORM_FIXTURES;
const QString kTone = kFixtures + "/tone.wav";  // 1.5 s
const QString kBlip = kFixtures + "/blip.wav";  // 50 ms

void Sleep(int ms) { QThread::msleep(ms); }

// A wave file's bytes, as the interpreter hands them over; empty when missing.
QByteArray Wave(const QString& path) {
  QFile file(path);
  // A file that is missing or cannot be read gives empty bytes, which the missing.wav case relies
  // on.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Sound : testing::Test {
  MixerSound sound;
  void SetUp() override {
    if (qEnvironmentVariable("SDL_AUDIODRIVER") == "none") GTEST_SKIP() << "run without an audio device";
    ASSERT_TRUE(sound.HasDevice());
  }
};

TEST_F(Sound, MusicLoopsAndEffectPlaysOnce) {
  sound.PlayMusic(kBlip, Wave(kBlip));
  sound.PlayEffect(kBlip, Wave(kBlip));
  EXPECT_EQ(sound.MusicPlaying(), kBlip);
  EXPECT_EQ(sound.EffectPlaying(), kBlip);
  // After 400 ms the 50 ms effect has surely ended, while the looping music still reports the
  // blip.
  Sleep(400);  // eight times the blip
  EXPECT_EQ(sound.MusicPlaying(), kBlip);
  EXPECT_EQ(sound.EffectPlaying(), QString());
}

TEST_F(Sound, EachChannelReplacesOnlyItsOwnSound) {
  sound.PlayMusic(kTone, Wave(kTone));
  sound.PlayEffect(kTone, Wave(kTone));
  sound.PlayEffect(kBlip, Wave(kBlip));
  EXPECT_EQ(sound.EffectPlaying(), kBlip);
  EXPECT_EQ(sound.MusicPlaying(), kTone);
  sound.PlayMusic(kBlip, Wave(kBlip));
  EXPECT_EQ(sound.MusicPlaying(), kBlip);
  EXPECT_EQ(sound.EffectPlaying(), kBlip);
  sound.StopAll();
  EXPECT_EQ(sound.MusicPlaying(), QString());
  EXPECT_EQ(sound.EffectPlaying(), QString());
}

TEST_F(Sound, FileThatIsNoWaveIsPassedOver) {
  sound.PlayMusic(kTone, Wave(kTone));
  // Bytes that are not a wave also stop the tone already on the music channel, so both channels
  // end up empty.
  sound.PlayMusic(kFixtures + "/text.wav", Wave(kFixtures + "/text.wav"));
  sound.PlayEffect(kFixtures + "/text.wav", Wave(kFixtures + "/text.wav"));
  sound.PlayEffect(kFixtures + "/missing.wav", Wave(kFixtures + "/missing.wav"));
  EXPECT_EQ(sound.MusicPlaying(), QString());
  EXPECT_EQ(sound.EffectPlaying(), QString());
}

// In a run, a wave file that is not a wave plays nothing and stops nothing.
TEST_F(Sound, RunWithAFileThatIsNoWaveGoesOn) {
  QTemporaryDir dir;
  QFile::copy(kFixtures + "/text.wav", dir.filePath("text.wav"));
  Harness h;
  h.folder = dir.path();
  h.sound = &sound;
  // The finish message is the only message, and the variable made after MUS and SND shows the run
  // went past both.
  EXPECT_EQ(h.RunChain({TaskText("MUS", {{"S1", "text.wav"}}), TaskText("SND", {{"S1", "text.wav"}}),
                        TaskText("VAR", {{"S1", "a"}})}),
            QStringList{"終了しました"});
  EXPECT_TRUE(h.variables.VariableExists("a"));
}

TEST_F(Sound, BeepGoesToTheInjectedFunction) {
  int beeps = 0;
  MixerSound with_beep([&] { ++beeps; });
  with_beep.Beep();
  EXPECT_EQ(beeps, 1);
  // The fixture's sound has no function to call, so Beep must simply return.
  sound.Beep();  // no function: nothing
}

// Checks what plays while the finish message is up.
class WatchingPrompter : public RecordingPrompter {
 public:
  explicit WatchingPrompter(MixerSound& sound) : sound_(sound) {}
  QStringList heard;
  void Message(const QString& title, const QString& text) override {
    RecordingPrompter::Message(title, text);
    // Each entry joins the two bare file names, for example "tone.wav|tone.wav", so the temporary
    // folder does not show.
    heard << QFileInfo(sound_.MusicPlaying()).fileName() + "|" + QFileInfo(sound_.EffectPlaying()).fileName();
  }

 private:
  MixerSound& sound_;
};

TEST_F(Sound, RunKeepsPlayingUntilTheFinishMessageIsClosed) {
  QTemporaryDir dir;
  QFile::copy(kTone, dir.filePath("tone.wav"));
  Harness h;
  h.folder = dir.path();
  h.sound = &sound;
  WatchingPrompter prompter(sound);
  h.Chain({TaskText("MUS", {{"S1", "tone.wav"}}), TaskText("SND", {{"S1", "tone.wav"}})});
  // The disk folder must point at the harness folder for MUS and SND to find tone.wav there.
  h.disk_folder.SetPath(h.folder);
  RunContext run(h.program, h.variables, h.data,
                 RunServices{h.clock, h.pump, prompter, *h.keys, *h.gamepads, sound, h.disk_folder, h.text_face},
                 h.pads);
  RunLoop(run);
  EXPECT_EQ(prompter.heard, QStringList{"tone.wav|tone.wav"});
  EXPECT_EQ(sound.MusicPlaying(), QString());
  EXPECT_EQ(sound.EffectPlaying(), QString());
}

}  // namespace
