#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

// The rules of the sound-effect maker, free of widgets: the few numbers that
// describe one effect, how they become 16-bit samples, and the presets that
// give a fresh variation of a kind of effect on every press.
namespace makers {

enum class WaveShape { kSquare, kSaw, kSine, kNoise };
inline constexpr int kWaveShapeCount = 4;

// The name of each shape as the maker shows it, in WaveShape order.
QString WaveShapeName(WaveShape shape);

// One effect. Times are in seconds; the sound lasts attack + sustain + decay.
struct SoundParams {
  WaveShape shape = WaveShape::kSquare;
  double pitch_hz = 440;     // the pitch at the start
  double slide_octaves = 0;  // how far the pitch moves by the end: + up, - down
  double attack_s = 0.01;    // rises from silence to full volume
  double sustain_s = 0.1;    // stays at full volume
  double decay_s = 0.2;      // falls back to silence
  double noise = 0;          // 0..1: how much hiss mixes into the tone
  double vibrato_depth = 0;  // 0..1: how far the pitch wobbles (1 is half an octave either way)
  double vibrato_hz = 0;     // how fast it wobbles
  double volume = 0.6;       // 0..1: the loudest sample
  uint32_t noise_seed = 1;   // the same parameters always give the same samples

  bool operator==(const SoundParams&) const = default;
};

// The numeric parameters, each with its caption, unit and bounds: the one
// table the maker's sliders and the clamping read.
struct ParamRange {
  double SoundParams::*member;
  const char* key;      // the slider's objectName
  const char* caption;  // Japanese, as the maker shows it
  const char* unit;
  double min, max;
  int decimals;      // digits shown after the point
  bool logarithmic;  // a slider moves by equal ratios (pitch) rather than equal steps
};
inline constexpr int kParamCount = 9;
const std::array<ParamRange, kParamCount>& ParamRanges();

// The parameters with every number inside its bounds (and none NaN).
SoundParams Clamped(SoundParams params);

inline constexpr int kSampleRate = 22050;

// The number of samples `params` give at `rate` samples a second.
int SampleCount(const SoundParams& params, int rate = kSampleRate);

// Renders the effect to mono 16-bit samples at `rate` samples a second. The
// parameters are clamped first; the result depends on them alone.
std::vector<int16_t> Render(const SoundParams& params, int rate = kSampleRate);

enum class Preset { kCoin, kJump, kHit, kExplosion, kLaser, kPowerUp, kBlip };
inline constexpr int kPresetCount = 7;

struct PresetInfo {
  Preset preset;
  const char* key;      // the button's objectName and the suggested file name
  const char* caption;  // Japanese, as the button shows it
};
const std::array<PresetInfo, kPresetCount>& Presets();

// A fresh variation of `preset`, drawn from `random`: each call gives other
// numbers, all inside the bounds of ParamRanges().
SoundParams Vary(Preset preset, std::mt19937& random);

}  // namespace makers
