/*
 * Checks the WAV code around the synthesizer: saving and encoding samples as 16-bit mono PCM,
 * turning typed names into file names, decoding sound files into mono samples at the maker's rate
 * within length limits, loading from a folder, playing through the interpreter's SND, and trimming
 * recordings. libsndfile acts as a separate reader and writer: it reads back what the code writes,
 * and the files it writes in other formats are fed to DecodeWave. Refusals are checked by how
 * their message begins.
 */
#include "makers/sound_wave.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "../interpreter/harness.h"
#include "makers/sound_synth.h"
#include "platform/folder_file.h"
#include "platform/sound.h"

namespace makers {
namespace {

// Header information and the interleaved samples as read; samples stays empty if the open fails.
struct ReadBack {
  SF_INFO info{};
  std::vector<int16_t> samples;
};

// The file as libsndfile reads it from the disk.
ReadBack ReadWithSndfile(const QString& path) {
  ReadBack back;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &back.info);
  // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot return a value from this helper;
  // a failed open returns the empty result.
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
    // A sample beyond 8000 in absolute value shows the effect did not come back silent.
    EXPECT_TRUE(std::any_of(back.samples.begin(), back.samples.end(), [](int16_t s) { return std::abs(s) > 8000; }))
        << preset.key << " is silent";
  }
  // Nothing but the saved files: no temporary left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), qsizetype(Presets().size()));
}

TEST(SoundWave, EncodingInMemoryGivesTheSameBytesAsTheFile) {
  QTemporaryDir dir;
  // Both 16-bit extremes are included, so any clipping or wrapping would show up in the read-back.
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
  const Result<QByteArray> bytes = EncodeWave(samples, 44100);
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(bytes->startsWith("RIFF"));
  EXPECT_EQ(bytes->mid(8, 4), QByteArray("WAVE"));
  ASSERT_TRUE(SaveWave(dir.path(), "five.wav", samples, 44100).ok());
  QFile file(dir.filePath("five.wav"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // SaveWave must write exactly the bytes EncodeWave returns.
  EXPECT_EQ(file.readAll(), *bytes);
  EXPECT_EQ(ReadWithSndfile(dir.filePath("five.wav")).samples, samples);
}

TEST(SoundWave, SavingOverAFolderFailsAndLeavesItAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken.wav"));
  const std::vector<int16_t> samples(100, 1000);
  // The message begins with the save-failure text; the folder stays, and no file, not even a
  // hidden temporary, is left behind.
  const Status saved = SaveWave(dir.path(), "taken.wav", samples, kSampleRate);
  EXPECT_FALSE(saved.ok());
  EXPECT_TRUE(saved.message().startsWith(QStringLiteral("保存に失敗しました"))) << saved.message().toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("taken.wav")).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(SoundWave, FileNamesFromWhatTheUserTyped) {
  // Typed names are trimmed and get .wav unless they already end with it in any letter case, so
  // my.sound keeps its dot and gains .wav. Empty names, either kind of path separator, dot names,
  // a leading dot and inner spaces, including the ideographic space, are refused.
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
      // A refusal must also carry a non-empty message.
      EXPECT_FALSE(name.ok() || name.message().isEmpty()) << c.typed << ": says why";
    }
  }
}

// A sound file that libsndfile writes in `folder`, as bytes: `frames` holds
// the channels of each frame one after the other.
QByteArray SoundFileBytes(const QString& folder, int format, int rate, int channels, const std::vector<float>& frames) {
  // Every call writes to the same name, so each overwrites the last; the frame count passed to
  // libsndfile is frames.size() divided by channels.
  const QString path = folder + "/written";
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (!file) return {};
  EXPECT_EQ(sf_writef_float(file, frames.data(), sf_count_t(frames.size()) / channels),
            sf_count_t(frames.size()) / channels);
  sf_close(file);
  QFile written(path);
  EXPECT_TRUE(written.open(QIODevice::ReadOnly));
  return written.readAll();
}

// The bytes of a wave file with the size of its data changed to `claimed`.
QByteArray WithDataSize(QByteArray wave, uint32_t claimed) {
  // The first occurrence of "data" is taken as the chunk id, and the four bytes after it are the
  // size, written low byte first, so 0xfffffff0 becomes f0 ff ff ff.
  const qsizetype data = wave.indexOf("data");
  EXPECT_GT(data, 0);
  for (int i = 0; i < 4; ++i) wave[data + 4 + i] = char((claimed >> (8 * i)) & 0xff);
  return wave;
}

TEST(SoundWave, OpenedFilesBecomeMonoSamplesAtTheMakersRate) {
  QTemporaryDir dir;
  std::mt19937 random(7);
  // An explosion variation, long and noisy, must pass through unchanged.
  const std::vector<int16_t> effect = Render(Vary(Preset::kExplosion, random), kSampleRate);
  const std::vector<int16_t> hundred(100, 1234);
  // A FLAC file whose header counts 2^36 - 1 frames (its STREAMINFO sits
  // right after the "fLaC" and the block header; the count is the low four
  // bits of byte 21 and bytes 22 to 25).
  QByteArray huge_flac = SoundFileBytes(dir.path(), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, {0.1f, 0.2f, 0.3f});
  ASSERT_TRUE(huge_flac.startsWith("fLaC"));
  huge_flac[21] = char(huge_flac[21] | 0x0f);
  for (int i = 22; i < 26; ++i) huge_flac[i] = char(0xff);

  // Half the rate doubles the samples by interpolation: 0, 1000, 3000 becomes 0, 500, 1000, 2000,
  // 3000, with the last sample held as 3000. kMaxOpenedSeconds × 1000 samples at 1000 Hz is
  // exactly the limit, and one sample more is refused by length, as is the FLAC header. A header
  // claiming more data than the file has yields the hundred samples actually present.
  const struct {
    const char* what;
    QByteArray bytes;
    std::vector<int16_t> samples;  // empty: refused
    const char* refusal;
  } cases[] = {
      {"16-bit mono at the maker's rate", *EncodeWave(effect, kSampleRate), effect, nullptr},
      {"half the rate: a line between samples",
       *EncodeWave({0, 1000, 3000}, kSampleRate / 2),
       {0, 500, 1000, 2000, 3000, 3000},
       nullptr},
      {"the longest sound opened", *EncodeWave(std::vector<int16_t>(kMaxOpenedSeconds * 1000, 1000), 1000),
       std::vector<int16_t>(size_t(kMaxOpenedSeconds) * kSampleRate, 1000), nullptr},
      {"a header that claims more than the file holds", WithDataSize(*EncodeWave(hundred, kSampleRate), 0xfffffff0),
       hundred, nullptr},
      {"a sample longer than the longest",
       *EncodeWave(std::vector<int16_t>(kMaxOpenedSeconds * 1000 + 1, 1000), 1000),
       {},
       "音が長すぎます"},
      {"a header that counts 2^36 frames", huge_flac, {}, "音が長すぎます"},
      {"no frames", *EncodeWave({}, kSampleRate), {}, "音が入っていません"},
      {"no bytes", QByteArray(), {}, "音声ファイルとして読めません"},
      {"text", QByteArray("this is no sound file, just text"), {}, "音声ファイルとして読めません"},
      {"a header cut short", EncodeWave(effect, kSampleRate)->left(20), {}, "音声ファイルとして読めません"},
  };
  for (const auto& c : cases) {
    // Every case asks for kSampleRate; a refused case must have a message starting with its
    // expected refusal.
    const Result<std::vector<int16_t>> decoded = DecodeWave(c.bytes, kSampleRate);
    if (!c.refusal) {
      ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.message().toStdString();
      EXPECT_EQ(*decoded, c.samples) << c.what;
    } else {
      ASSERT_FALSE(decoded.ok()) << c.what;
      EXPECT_TRUE(decoded.message().startsWith(QString::fromUtf8(c.refusal)))
          << c.what << ": " << decoded.message().toStdString();
    }
  }
}

// A stereo file of floats at 44100 Hz: its two channels mixed, every second
// frame kept.
TEST(SoundWave, StereoFloatsAt44100BecomeMonoAtTheMakersRate) {
  QTemporaryDir dir;
  // Half a second of a 440 Hz sine at 0.6 on the left and 0.2 on the right. The mono result must
  // follow the mean, (0.6 + 0.2) / 2 = 0.4, times 32768 within 2 steps, sampled at kSampleRate
  // with no phase shift.
  const int frames = 44100 / 2;
  const auto tone = [](int i, int rate) { return std::sin(2 * M_PI * 440 * i / rate); };
  std::vector<float> stereo;
  for (int i = 0; i < frames; ++i) {
    stereo.push_back(float(0.6 * tone(i, 44100)));
    stereo.push_back(float(0.2 * tone(i, 44100)));
  }
  const QByteArray bytes = SoundFileBytes(dir.path(), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, stereo);
  const Result<std::vector<int16_t>> decoded = DecodeWave(bytes, kSampleRate);
  ASSERT_TRUE(decoded.ok()) << decoded.message().toStdString();
  ASSERT_EQ(decoded->size(), size_t(kSampleRate / 2));
  for (size_t j = 0; j < decoded->size(); ++j)
    ASSERT_NEAR((*decoded)[j], 0.4 * 32768 * tone(int(j), kSampleRate), 2) << "sample " << j;
  EXPECT_GT(*std::max_element(decoded->begin(), decoded->end()), 13000);
}

TEST(SoundWave, LoadingNamesTheFileThatCannotBeRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(platform::WriteFolderFile(dir.path(), "text.wav", "no sound").ok());
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.wav"));
  // A text file, a folder and an absent file must each fail with a message naming that file; a
  // file saved here loads back unchanged.
  for (const char* name : {"text.wav", "folder.wav", "missing.wav"}) {
    const Result<std::vector<int16_t>> loaded = LoadWave(dir.path(), name, kSampleRate);
    ASSERT_FALSE(loaded.ok()) << name;
    EXPECT_TRUE(loaded.message().contains(name)) << loaded.message().toStdString();
  }
  const std::vector<int16_t> samples = {1, -2, 3};
  ASSERT_TRUE(SaveWave(dir.path(), "three.wav", samples, kSampleRate).ok());
  const Result<std::vector<int16_t>> loaded = LoadWave(dir.path(), "three.wav", kSampleRate);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, samples);
}

// The interpreter's SND takes a saved effect and the sound service plays it.
TEST(SoundWave, SndPlaysASavedEffect) {
  // Skipped when SDL is told to use no audio driver, since playing needs a device.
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
  // No message box appears, and the effect still playing is reported by its full path in the
  // folder.
  EXPECT_EQ(h.BoxTexts(), QStringList{});
  EXPECT_EQ(sound.EffectPlaying(), dir.path() + "/up.wav");
}

}  // namespace
}  // namespace makers

namespace makers {
namespace {

TEST(SoundWave, CutAndLoudPartOfARecording) {
  // Samples 40 to 59 are loud and the rest sit at 10. With a threshold of 100 and a margin of 5,
  // the loud part widens to [35, 65); a margin of 50 stops at both ends. A threshold of 6000,
  // above every sample, finds nothing and gives (0,0), as does an empty recording.
  std::vector<int16_t> recording(100, 10);  // a quiet hiss
  for (size_t i = 40; i < 60; ++i) recording[i] = int16_t(i % 2 ? 5000 : -5000);
  EXPECT_EQ(LoudPart(recording, 100, 5), std::make_pair(size_t(35), size_t(65)));
  EXPECT_EQ(LoudPart(recording, 100, 50), std::make_pair(size_t(0), size_t(100)));  // margins stop at the ends
  EXPECT_EQ(LoudPart(recording, 6000, 5), std::make_pair(size_t(0), size_t(0)));    // nothing loud enough
  EXPECT_EQ(LoudPart({}, 100, 5), std::make_pair(size_t(0), size_t(0)));
  // Cut returns samples start to end with the end excluded, so [40, 60) holds 20 beginning with
  // sample 40, which is −5000. An end past the recording is clamped, and an end before the start
  // gives nothing.
  const std::vector<int16_t> cut = Cut(recording, 40, 60);
  ASSERT_EQ(cut.size(), 20u);
  EXPECT_EQ(cut.front(), -5000);
  EXPECT_EQ(Cut(recording, 90, 200).size(), 10u);  // clamped to the end
  EXPECT_TRUE(Cut(recording, 70, 20).empty());     // an end before the start
}

}  // namespace
}  // namespace makers
