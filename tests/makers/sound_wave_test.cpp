#include "makers/sound_wave.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../interpreter/harness.h"
#include "makers/sound_synth.h"
#include "platform/sound.h"

namespace makers {
namespace {

struct ReadBack {
  SF_INFO info{};
  std::vector<int16_t> samples;
};

// The file as libsndfile reads it from the disk.
ReadBack ReadWithSndfile(const QString& path) {
  ReadBack back;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &back.info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (!file) return back;
  back.samples.resize(size_t(back.info.frames * back.info.channels));
  EXPECT_EQ(sf_read_short(file, back.samples.data(), sf_count_t(back.samples.size())), sf_count_t(back.samples.size()));
  sf_close(file);
  return back;
}

TEST(SoundWave, SavedEffectReadsBackAs16BitPcmWithEverySample) {
  QTemporaryDir dir;
  std::mt19937 random(3);
  for (const PresetInfo& preset : Presets()) {
    const std::vector<int16_t> samples = Render(Vary(preset.preset, random), kSampleRate);
    const QString name = QString::fromUtf8(preset.key) + ".wav";
    ASSERT_TRUE(SaveWave(dir.path(), name, samples, kSampleRate).ok());
    const ReadBack back = ReadWithSndfile(dir.filePath(name));
    EXPECT_EQ(back.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << preset.key;
    EXPECT_EQ(back.info.channels, 1);
    EXPECT_EQ(back.info.samplerate, kSampleRate);
    EXPECT_EQ(back.info.frames, sf_count_t(samples.size()));
    EXPECT_EQ(back.samples, samples) << preset.key;
    EXPECT_TRUE(std::any_of(back.samples.begin(), back.samples.end(), [](int16_t s) { return std::abs(s) > 8000; }))
        << preset.key << " is silent";
  }
  // Nothing but the saved files: no temporary left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(Presets().size()));
}

TEST(SoundWave, EncodingInMemoryGivesTheSameBytesAsTheFile) {
  QTemporaryDir dir;
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
  const Result<QByteArray> bytes = EncodeWave(samples, 44100);
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(bytes->startsWith("RIFF"));
  EXPECT_EQ(bytes->mid(8, 4), QByteArray("WAVE"));
  ASSERT_TRUE(SaveWave(dir.path(), "five.wav", samples, 44100).ok());
  QFile file(dir.filePath("five.wav"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), *bytes);
  EXPECT_EQ(ReadWithSndfile(dir.filePath("five.wav")).samples, samples);
}

TEST(SoundWave, SavingOverAFolderFailsAndLeavesItAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken.wav"));
  const std::vector<int16_t> samples(100, 1000);
  const Status saved = SaveWave(dir.path(), "taken.wav", samples, kSampleRate);
  EXPECT_FALSE(saved.ok());
  EXPECT_TRUE(saved.message().startsWith(QStringLiteral("保存に失敗しました"))) << saved.message().toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("taken.wav")).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(SoundWave, FileNamesFromWhatTheUserTyped) {
  const struct {
    const char* typed;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"coin", "coin.wav"},
      {"  coin.wav ", "coin.wav"},
      {"Coin.WAV", "Coin.WAV"},
      {"my.sound", "my.sound.wav"},
      {"ジャンプ", "ジャンプ.wav"},
      {"", nullptr},
      {"   ", nullptr},
      {"../coin.wav", nullptr},
      {"sub/coin.wav", nullptr},
      {"a\\b.wav", nullptr},
      {".", nullptr},
      {"..", nullptr},
      {".hidden.wav", nullptr},
      {"two words.wav", nullptr},
      {"全角\u3000空白", nullptr},
  };
  for (const auto& c : cases) {
    const Result<QString> name = WaveFileName(QString::fromUtf8(c.typed));
    if (c.name) {
      ASSERT_TRUE(name.ok()) << c.typed;
      EXPECT_EQ(*name, QString::fromUtf8(c.name));
    } else {
      EXPECT_FALSE(name.ok()) << c.typed;
      EXPECT_FALSE(name.ok() || name.message().isEmpty()) << c.typed << ": says why";
    }
  }
}

// The interpreter's SND takes a saved effect and the sound service plays it.
TEST(SoundWave, SndPlaysASavedEffect) {
  if (qEnvironmentVariable("SDL_AUDIODRIVER") == "none") GTEST_SKIP() << "run without an audio device";
  QTemporaryDir dir;
  std::mt19937 random(5);
  SoundParams long_enough = Vary(Preset::kPowerUp, random);
  long_enough.sustain_s = 1;  // still playing when it is looked at
  ASSERT_TRUE(SaveWave(dir.path(), "up.wav", Render(long_enough), kSampleRate).ok());
  MixerSound sound;
  ASSERT_TRUE(sound.HasDevice());
  Harness h;
  h.folder = dir.path();
  h.sound = &sound;
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(TaskText("SND", {{"S1", "up.wav"}}), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{});
  EXPECT_EQ(sound.EffectPlaying(), dir.path() + "/up.wav");
}

}  // namespace
}  // namespace makers

namespace makers {
namespace {

TEST(SoundWave, CutAndLoudPartOfARecording) {
  std::vector<int16_t> recording(100, 10);  // a quiet hiss
  for (size_t i = 40; i < 60; ++i) recording[i] = int16_t(i % 2 ? 5000 : -5000);
  EXPECT_EQ(LoudPart(recording, 100, 5), std::make_pair(size_t(35), size_t(65)));
  EXPECT_EQ(LoudPart(recording, 100, 50), std::make_pair(size_t(0), size_t(100)));  // margins stop at the ends
  EXPECT_EQ(LoudPart(recording, 6000, 5), std::make_pair(size_t(0), size_t(0)));    // nothing loud enough
  EXPECT_EQ(LoudPart({}, 100, 5), std::make_pair(size_t(0), size_t(0)));
  const std::vector<int16_t> cut = Cut(recording, 40, 60);
  ASSERT_EQ(cut.size(), 20u);
  EXPECT_EQ(cut.front(), -5000);
  EXPECT_EQ(Cut(recording, 90, 200).size(), 10u);  // clamped to the end
  EXPECT_TRUE(Cut(recording, 70, 20).empty());     // an end before the start
}

}  // namespace
}  // namespace makers
