// A run on a machine with no audio device and no game pad: started with
// SDL_AUDIODRIVER=none, which opens no device, and with no pad attached.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../interpreter/harness.h"
#include "platform/game_pads.h"
#include "platform/sound.h"
#include "platform/sound_capture.h"

namespace {

const QString kFixtures = TAVRIN_PLATFORM_FIXTURES;

TEST(NoDevices, RunGoesOnSilently) {
  ASSERT_EQ(qEnvironmentVariable("SDL_AUDIODRIVER"), "none") << "run this test through ctest";
  MixerSound sound;
  ASSERT_FALSE(sound.HasDevice());
  QTemporaryDir dir;
  QFile::copy(kFixtures + "/tone.wav", dir.filePath("tone.wav"));
  QFile::copy(kFixtures + "/text.wav", dir.filePath("text.wav"));
  Harness h;
  h.folder = dir.path();
  h.sound = &sound;
  SystemGamePads pads;
  h.gamepads = &pads;
  const QStringList boxes =
      h.RunChain({TaskText("MUS", {{"S1", "tone.wav"}}), TaskText("SND", {{"S1", "tone.wav"}}),
                  TaskText("MUS", {{"S1", "text.wav"}}), TaskText("SND", {{"S1", "text.wav"}}), TaskText("BEP"),
                  TaskText("VAR", {{"S1", "p"}}), TaskText("JOY", {{"S1", "p"}, {"S2", "1"}, {"S3", "ボタン01"}})});
  // Sound is passed over; the pad that is not there is refused by JOY only.
  EXPECT_EQ(boxes, QStringList({"ゲームコントローラのリセットが出来ていません", "終了しました"}));
  for (const PadRecord& pad : h.pads) EXPECT_FALSE(pad.ready);
  EXPECT_EQ(sound.MusicPlaying(), QString());
  EXPECT_EQ(sound.EffectPlaying(), QString());
}

// Without a device, recording is refused with a reason, and nothing is kept.
TEST(NoDevices, NothingToRecordFrom) {
  EXPECT_FALSE(SoundRecorder::HasDevice());
  SoundRecorder recorder;
  EXPECT_FALSE(recorder.Start(22050));
  EXPECT_FALSE(recorder.Error().isEmpty());
  EXPECT_FALSE(recorder.Recording());
  EXPECT_TRUE(recorder.Samples().empty());
}

}  // namespace
