// The sound-effect maker's reading of a sound file, on arbitrary bytes: a
// refusal says why; a sound read is never empty and never longer than the
// longest the maker opens.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "makers/sound_synth.h"
#include "makers/sound_wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const Result<std::vector<int16_t>> sound = makers::DecodeWave(bytes, makers::kSampleRate);
  if (!sound) {
    if (sound.message().isEmpty()) std::abort();
    return 0;
  }
  if (sound->empty() || sound->size() > size_t(makers::kMaxOpenedSeconds) * makers::kSampleRate) std::abort();
  return 0;
}
