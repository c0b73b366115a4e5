/*
 * Turns the numbers of one effect into 16-bit samples and draws fresh variations of the presets.
 * Every entry point first passes the parameters through Clamped, which walks the ParamRanges table
 * by member pointer, so the bounds live only in that table. Render builds each sample from an
 * envelope, a pitch that slides and wobbles, one oscillator shape and a hiss. A noise generator
 * seeded from the parameters drives the hiss, so equal parameters give equal samples. Vary picks a
 * shape and draws each number from the preset's spans with the caller's generator, then clamps the
 * result.
 */
#include "makers/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace makers {

namespace {

// A number between 0 and 1 from a generator, the same on every standard library.
template <typename Engine>
double Unit(Engine& engine) {
  // Both ends can come out, so the result lies in the closed range 0 to 1.
  return double(engine() - Engine::min()) / double(Engine::max() - Engine::min());
}

double Between(std::mt19937& random, double low, double high) { return low + (high - low) * Unit(random); }

// `phase` runs from 0 up to but not including 1 over one period; the noise shape ignores it and
// returns the value held since the last noise step.
double Sample(WaveShape shape, double phase, double held_noise) {
  switch (shape) {
    case WaveShape::kSquare: return phase < 0.5 ? 1.0 : -1.0;
    case WaveShape::kSaw: return 2.0 * phase - 1.0;
    case WaveShape::kSine: return std::sin(2.0 * std::numbers::pi * phase);
    case WaveShape::kNoise: return held_noise;
  }
  return 0;
}

// Noise changes its value this many times per period of the pitch, so that
// a low pitch rumbles and a high one hisses.
constexpr double kNoiseSteps = 16;

// Ranges of one preset: each parameter is drawn between its two numbers.
struct Span {
  double low, high;
};
// The spans follow the member order below, and the table's braces fill them by position, so
// reordering the members silently swaps ranges; a span of {0, 0} fixes that number at zero.
struct PresetRule {
  Preset preset;
  std::vector<WaveShape> shapes;  // one of these, at random
  Span pitch_hz, slide_octaves, attack_s, sustain_s, decay_s, noise, vibrato_depth, vibrato_hz;
};

const std::vector<PresetRule>& PresetRules() {
  using W = WaveShape;
  static const std::vector<PresetRule> rules = {
      {Preset::kCoin,
       {W::kSquare, W::kSine},
       {800, 1500},
       {0.2, 0.7},
       {0, 0.005},
       {0.03, 0.08},
       {0.1, 0.3},
       {0, 0},
       {0, 0},
       {0, 0}},
      {Preset::kJump,
       {W::kSquare, W::kSaw},
       {220, 480},
       {0.8, 1.8},
       {0, 0.01},
       {0.05, 0.12},
       {0.08, 0.2},
       {0, 0},
       {0, 0},
       {0, 0}},
      {Preset::kHit,
       {W::kSquare, W::kNoise, W::kSaw},
       {120, 400},
       {-2, -0.8},
       {0, 0.005},
       {0.01, 0.05},
       {0.06, 0.2},
       {0.2, 0.7},
       {0, 0},
       {0, 0}},
      {Preset::kExplosion,
       {W::kNoise},
       {60, 220},
       {-1.5, 0},
       {0, 0.02},
       {0.08, 0.3},
       {0.3, 0.8},
       {0.2, 0.6},
       {0, 0.3},
       {2, 12}},
      {Preset::kLaser,
       {W::kSaw, W::kSquare, W::kSine},
       {700, 1800},
       {-3.5, -1.5},
       {0, 0.01},
       {0.04, 0.12},
       {0.05, 0.2},
       {0, 0.1},
       {0, 0},
       {0, 0}},
      {Preset::kPowerUp,
       {W::kSquare, W::kSaw, W::kSine},
       {250, 600},
       {1, 2.2},
       {0, 0.02},
       {0.15, 0.4},
       {0.1, 0.3},
       {0, 0},
       {0.04, 0.15},
       {8, 20}},
      {Preset::kBlip,
       {W::kSquare, W::kSine},
       {500, 1300},
       {0, 0},
       {0, 0.005},
       {0.03, 0.07},
       {0.01, 0.05},
       {0, 0},
       {0, 0},
       {0, 0}},
  };
  return rules;
}

}  // namespace

QString WaveShapeName(WaveShape shape) {
  // Indexed by the enum's value, so this order must match WaveShape.
  static const std::array<const char*, kWaveShapeCount> names = {"矩形波", "のこぎり波", "正弦波", "ノイズ"};
  return QString::fromUtf8(names[size_t(shape)]);
}

const std::array<ParamRange, kParamCount>& ParamRanges() {
  using P = SoundParams;
  // Filled by position as member, key, caption, unit, min, max, decimals, logarithmic; only pitch
  // is logarithmic.
  static const std::array<ParamRange, kParamCount> ranges = {{
      {&P::pitch_hz, "Pitch", "音の高さ", "Hz", 20, 4000, 0, true},
      {&P::slide_octaves, "Slide", "高さの変化", "オクターブ", -4, 4, 2, false},
      {&P::attack_s, "Attack", "立ち上がり", "秒", 0, 1, 3, false},
      {&P::sustain_s, "Sustain", "持続", "秒", 0, 2, 3, false},
      {&P::decay_s, "Decay", "減衰", "秒", 0.01, 2, 3, false},
      {&P::noise, "Noise", "ノイズ", "", 0, 1, 2, false},
      {&P::vibrato_depth, "VibratoDepth", "ビブラートの深さ", "", 0, 1, 2, false},
      {&P::vibrato_hz, "VibratoSpeed", "ビブラートの速さ", "Hz", 0, 30, 1, false},
      {&P::volume, "Volume", "音量", "", 0, 1, 2, false},
  }};
  return ranges;
}

SoundParams Clamped(SoundParams params) {
  for (const ParamRange& range : ParamRanges()) {
    double& value = params.*range.member;
    // NaN fails every comparison and would pass through std::clamp unchanged, so it is replaced by
    // the lower bound.
    value = std::isnan(value) ? range.min : std::clamp(value, range.min, range.max);
  }
  if (int(params.shape) < 0 || int(params.shape) >= kWaveShapeCount) params.shape = WaveShape::kSquare;
  return params;
}

int SampleCount(const SoundParams& params, int rate) {
  const SoundParams p = Clamped(params);
  // Zero attack and sustain with the smallest decay still round to a sample count; the max keeps
  // at least one sample for any input.
  return std::max(1, int(std::lround((p.attack_s + p.sustain_s + p.decay_s) * rate)));
}

std::vector<int16_t> Render(const SoundParams& params, int rate) {
  const SoundParams p = Clamped(params);
  const int count = SampleCount(p, rate);
  std::vector<int16_t> samples(size_t(count), 0);
  // A seed of 0 is taken as 1.
  std::minstd_rand noise(p.noise_seed == 0 ? 1 : p.noise_seed);
  const double length = double(count) / rate;
  const double nyquist_margin = rate * 0.45;
  double phase = 0, noise_phase = 0;
  // The first held value is drawn before the loop, so noise has a value from sample 0 onward.
  double held_noise = Unit(noise) * 2 - 1;
  for (int i = 0; i < count; ++i) {
    const double t = double(i) / rate;
    double envelope = 1;
    // With attack 0 the first test never holds, so there is no division by zero; decay has been
    // clamped to at least 0.01.
    if (t < p.attack_s)
      envelope = t / p.attack_s;
    else if (t > p.attack_s + p.sustain_s)
      envelope = std::max(0.0, 1 - (t - p.attack_s - p.sustain_s) / p.decay_s);
    // The slide is spread linearly in octaves over the whole length. For example, pitch 440 with
    // slide 1 ends at 880 Hz. Vibrato depth 1 swings half an octave either way.
    const double octaves =
        p.slide_octaves * t / length + 0.5 * p.vibrato_depth * std::sin(2 * std::numbers::pi * p.vibrato_hz * t);
    // 10 Hz is the floor; the ceiling is 0.45 of the rate, which is 9922.5 Hz at 22050.
    const double hz = std::clamp(p.pitch_hz * std::exp2(octaves), 10.0, nyquist_margin);
    phase += hz / rate;
    phase -= std::floor(phase);
    // At 440 Hz the held value changes 7040 times a second. From about 1378 Hz up at 22050, the
    // cap makes it change on every sample.
    noise_phase += std::min(hz * kNoiseSteps, double(rate)) / rate;
    if (noise_phase >= 1) {
      noise_phase -= std::floor(noise_phase);
      held_noise = Unit(noise) * 2 - 1;
    }
    // The hiss draws from the same generator as the held noise, so the two share one sequence.
    const double hiss = Unit(noise) * 2 - 1;
    const double value = (1 - p.noise) * Sample(p.shape, phase, held_noise) + p.noise * hiss;
    // The loudest sample is ±32767; the clamp keeps a mix with volume 1 from overflowing int16.
    samples[size_t(i)] = int16_t(std::lround(std::clamp(value * envelope * p.volume, -1.0, 1.0) * 32767));
  }
  return samples;
}

const std::array<PresetInfo, kPresetCount>& Presets() {
  static const std::array<PresetInfo, kPresetCount> presets = {{
      {Preset::kCoin, "coin", "コイン"},
      {Preset::kJump, "jump", "ジャンプ"},
      {Preset::kHit, "hit", "ヒット"},
      {Preset::kExplosion, "explosion", "爆発"},
      {Preset::kLaser, "laser", "レーザー"},
      {Preset::kPowerUp, "powerup", "パワーアップ"},
      {Preset::kBlip, "blip", "ピッ"},
  }};
  return presets;
}

SoundParams Vary(Preset preset, std::mt19937& random) {
  const auto& rules = PresetRules();
  const auto rule =
      std::find_if(rules.begin(), rules.end(), [preset](const PresetRule& r) { return r.preset == preset; });
  SoundParams p;
  if (rule == rules.end()) return p;
  // The generator is consumed in a fixed order: shape, the eight numbers, then the seed. Changing
  // that order changes what a given generator state produces.
  p.shape = rule->shapes[size_t(random() % rule->shapes.size())];
  // Volume is not drawn and keeps its default.
  const std::pair<double SoundParams::*, Span> draws[] = {
      {&SoundParams::pitch_hz, rule->pitch_hz},
      {&SoundParams::slide_octaves, rule->slide_octaves},
      {&SoundParams::attack_s, rule->attack_s},
      {&SoundParams::sustain_s, rule->sustain_s},
      {&SoundParams::decay_s, rule->decay_s},
      {&SoundParams::noise, rule->noise},
      {&SoundParams::vibrato_depth, rule->vibrato_depth},
      {&SoundParams::vibrato_hz, rule->vibrato_hz},
  };
  for (const auto& [member, span] : draws) p.*member = Between(random, span.low, span.high);
  // Each variation gets its own noise seed, so presses with equal numbers still hiss differently.
  p.noise_seed = uint32_t(random());
  // Preset spans lie inside the bounds already; clamping guards any span that does not.
  return Clamped(p);
}

}  // namespace makers
