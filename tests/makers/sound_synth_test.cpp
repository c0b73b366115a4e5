/*
 * Checks the sound-effect synthesizer: the sample count a set of parameters renders to, that each
 * wave shape sounds at its pitch, how slide and the attack-sustain-decay envelope shape the
 * result, that output is repeatable and depends on the noise seed, that Clamped keeps every
 * parameter in range, and that Vary draws in-range preset variations from a given generator. Peak
 * and Rms measure loudness as fractions of 32767. Crossings counts upward zero crossings, one per
 * period of a periodic wave, and serves as the pitch measure.
 */
#include "makers/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace makers {
namespace {

// Largest absolute sample over [from, to), with to capped at the vector's size.
double Peak(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  double peak = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(double(samples[i])));
  return peak / 32767;
}

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return std::sqrt(sum / double(samples.size())) / 32767;
}

// Sign changes from below to above zero between two sample indexes.
int Crossings(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int count = 0;
  for (size_t i = from + 1; i < to; ++i) count += samples[i - 1] < 0 && samples[i] >= 0;
  return count;
}

// No attack and a 10 ms decay, so nearly the whole sound plays at full volume for the pitch
// checks.
SoundParams Tone(WaveShape shape, double hz, double seconds) {
  SoundParams p;
  p.shape = shape;
  p.pitch_hz = hz;
  p.attack_s = 0;
  p.sustain_s = seconds;
  p.decay_s = 0.01;
  p.volume = 1;
  return p;
}

TEST(SoundSynth, LengthIsAttackSustainAndDecayAtTheRate) {
  const struct {
    double attack, sustain, decay;
    int rate;
  } cases[] = {{0, 0, 0.01, 22050}, {0.01, 0.1, 0.2, 22050}, {0.5, 1, 0.25, 44100}, {1, 2, 2, 8000}};
  for (const auto& c : cases) {
    SoundParams p;
    p.attack_s = c.attack;
    p.sustain_s = c.sustain;
    p.decay_s = c.decay;
    // Length is (attack + sustain + decay) × rate rounded to the nearest sample, for example (0.5
    // + 1 + 0.25) × 44100 = 77175.
    const int expected = int(std::lround((c.attack + c.sustain + c.decay) * c.rate));
    EXPECT_EQ(SampleCount(p, c.rate), expected);
    EXPECT_EQ(Render(p, c.rate).size(), size_t(expected)) << c.attack << " " << c.sustain << " " << c.decay;
  }
}

TEST(SoundSynth, EveryShapeSoundsAtItsPitch) {
  for (int shape = 0; shape < kWaveShapeCount; ++shape) {
    // 441 Hz at 44100 Hz is exactly 100 samples per period.
    const std::vector<int16_t> samples = Render(Tone(WaveShape(shape), 441, 1), 44100);
    EXPECT_GT(Rms(samples), 0.25) << WaveShapeName(WaveShape(shape)).toStdString();
    EXPECT_GT(Peak(samples), 0.9);
    if (WaveShape(shape) != WaveShape::kNoise) {
      // 441 periods in the first second, give or take one.
      EXPECT_NEAR(Crossings(samples, 0, 44100), 441, 1) << WaveShapeName(WaveShape(shape)).toStdString();
    }
  }
}

TEST(SoundSynth, SlideMovesThePitchTheWayItSays) {
  for (double octaves : {1.0, -1.0}) {
    // The first and last tenths are centred 0.9 of the sound apart, so their crossing counts
    // should differ by a factor of 2^(±0.9), about 1.87 or 0.54.
    SoundParams p = Tone(WaveShape::kSine, 400, 1.99);
    p.slide_octaves = octaves;
    const std::vector<int16_t> samples = Render(p, 22050);
    const size_t tenth = samples.size() / 10;
    const int start = Crossings(samples, 0, tenth);
    const int end = Crossings(samples, samples.size() - tenth, samples.size());
    // A whole octave over the sound: the last tenth is near twice (or half) the first.
    EXPECT_NEAR(double(end) / start, std::exp2(octaves * 0.9), 0.15) << octaves;
  }
}

TEST(SoundSynth, EnvelopeRisesAndFallsFromSilence) {
  // A 0.1 s attack, 0.1 s sustain and 0.3 s decay at 22050 Hz make 11025 samples; the attack ends
  // at 2205 and the sustain at 4410. Sample 6000 is (6000−4410)/6615 ≈ 24% into the decay, leaving
  // 0.76 of full for a straight fall, and sample 9500 is about 77% in, leaving 0.23.
  SoundParams p = Tone(WaveShape::kSquare, 500, 0.1);
  p.attack_s = 0.1;
  p.decay_s = 0.3;
  p.volume = 0.5;
  const std::vector<int16_t> samples = Render(p, 22050);
  ASSERT_EQ(samples.size(), 11025u);
  EXPECT_LT(Peak(samples, 0, 100), 0.03);                       // the first moments are quiet
  EXPECT_GT(Peak(samples, 1000, 1100), Peak(samples, 0, 100));  // rising in the attack
  EXPECT_NEAR(Peak(samples, 2205, 4410), 0.5, 0.01);            // full volume in the sustain
  EXPECT_NEAR(Peak(samples, 6000, 6100), 0.5 * 0.76, 0.02);     // falling in the decay
  EXPECT_NEAR(Peak(samples, 9500, 9600), 0.5 * 0.23, 0.02);
  EXPECT_LT(Peak(samples, samples.size() - 20, samples.size()), 0.01);  // to silence at the end
}

// The same parameters render identical samples, and changing only noise_seed changes them.
TEST(SoundSynth, SameParametersSameSamplesAndTheNoiseSeedMatters) {
  SoundParams p = Tone(WaveShape::kNoise, 200, 0.2);
  p.noise = 0.5;
  EXPECT_EQ(Render(p), Render(p));
  SoundParams other = p;
  other.noise_seed = p.noise_seed + 1;
  EXPECT_NE(Render(p), Render(other));
}

TEST(SoundSynth, NumbersOutOfBoundsAreClamped) {
  // Every field is pushed outside its range, or made NaN or infinite. Clamped must bring each
  // ParamRanges member within its bounds, map the unknown shape to square, and send NaN to the
  // lower bound.
  SoundParams p;
  p.pitch_hz = 1e9;
  p.slide_octaves = -100;
  p.attack_s = -1;
  p.sustain_s = 1e12;  // no endless sound
  p.decay_s = std::numeric_limits<double>::quiet_NaN();
  p.noise = 7;
  p.vibrato_depth = -3;
  p.vibrato_hz = std::numeric_limits<double>::infinity();
  p.volume = 2;
  p.shape = WaveShape(17);
  const SoundParams c = Clamped(p);
  for (const ParamRange& range : ParamRanges()) {
    EXPECT_GE(c.*range.member, range.min) << range.key;
    EXPECT_LE(c.*range.member, range.max) << range.key;
  }
  EXPECT_EQ(c.shape, WaveShape::kSquare);
  EXPECT_EQ(c.decay_s, ParamRanges()[4].min);  // NaN takes the lower bound
  // Render is given the raw parameters, yet it renders exactly the clamped length, which stays no
  // longer than five seconds.
  const std::vector<int16_t> samples = Render(p);
  EXPECT_EQ(samples.size(), size_t(SampleCount(c)));
  EXPECT_LE(samples.size(), size_t(5 * kSampleRate));
}

TEST(SoundSynth, PresetsGiveFreshVariationsInsideTheBounds) {
  // For each preset, twenty draws from one generator seeded with 7 must stay in range, peak above
  // 0.3, last at most 1.5 s and differ from the draw before. A fresh generator seeded the same way
  // must replay the same sequence.
  for (const PresetInfo& info : Presets()) {
    std::mt19937 random(7);
    std::vector<SoundParams> seen;
    for (int i = 0; i < 20; ++i) {
      const SoundParams p = Vary(info.preset, random);
      for (const ParamRange& range : ParamRanges()) {
        EXPECT_GE(p.*range.member, range.min) << info.key << " " << range.key;
        EXPECT_LE(p.*range.member, range.max) << info.key << " " << range.key;
      }
      const std::vector<int16_t> samples = Render(p);
      EXPECT_GT(Peak(samples), 0.3) << info.key;
      EXPECT_LE(samples.size(), size_t(kSampleRate * 1.5)) << info.key << ": an effect stays short";
      if (!seen.empty()) {
        EXPECT_NE(p, seen.back()) << info.key << ": each press gives another";
      }
      seen.push_back(p);
    }
    // The same generator state gives the same variations.
    std::mt19937 again(7);
    for (const SoundParams& p : seen) EXPECT_EQ(Vary(info.preset, again), p) << info.key;
  }
}

// What tells the presets apart: coins and jumps rise, lasers and hits fall, explosions hiss.
TEST(SoundSynth, PresetsKeepTheirCharacter) {
  // One generator is shared by all six presets, so each round checks fresh draws of every one.
  std::mt19937 random(11);
  for (int i = 0; i < 10; ++i) {
    EXPECT_GT(Vary(Preset::kJump, random).slide_octaves, 0.5);
    EXPECT_GE(Vary(Preset::kCoin, random).slide_octaves, 0);
    EXPECT_LT(Vary(Preset::kLaser, random).slide_octaves, -1);
    EXPECT_LT(Vary(Preset::kHit, random).slide_octaves, 0);
    EXPECT_EQ(Vary(Preset::kExplosion, random).shape, WaveShape::kNoise);
    const SoundParams blip = Vary(Preset::kBlip, random);
    EXPECT_LT(blip.attack_s + blip.sustain_s + blip.decay_s, 0.15);
  }
}

}  // namespace
}  // namespace makers
