/*
 * Records microphone samples through SDL's queued capture. Start brings up the audio subsystem and
 * the device, Collect drains the device's queue into samples_, and Stop drains it once more before
 * releasing both. Each StartAudio call is paired with one quit: HasDevice quits at once, and Stop
 * quits through audio_started_.
 */
#include "platform/sound_capture.h"

#include <SDL.h>

namespace {

// Starts SDL's audio subsystem (counted: each start has its quit).
bool StartAudio() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays Qt's
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

SoundRecorder::~SoundRecorder() { Stop(); }

bool SoundRecorder::HasDevice() {
  if (!StartAudio()) return false;
  // The 1 asks for capture devices.
  const bool found = SDL_GetNumAudioDevices(1) > 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return found;
}

bool SoundRecorder::Start(int rate) {
  Stop();
  // The old samples and error are cleared before each new start.
  samples_.clear();
  error_.clear();
  if (!StartAudio()) {
    error_ = QStringLiteral("音声を使えません: ") + QString::fromUtf8(SDL_GetError());
    return false;
  }
  audio_started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  // nullptr picks the default capture device; with no changes allowed, SDL converts the input to
  // mono 16-bit samples at `rate`.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &got, 0);  // SDL converts to what we asked
  if (device_ == 0) {
    error_ = QStringLiteral("マイクを使えません: ") + QString::fromUtf8(SDL_GetError());
    // Stop quits the subsystem that this start took.
    Stop();
    return false;
  }
  // A device opens paused; 0 starts the capture.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

size_t SoundRecorder::Collect() {
  if (device_ == 0) return samples_.size();
  int16_t block[2048];
  for (;;) {
    const Uint32 bytes = SDL_DequeueAudio(device_, block, sizeof block);
    if (bytes == 0) break;
    // The byte count is divided into 16-bit samples.
    samples_.insert(samples_.end(), block, block + bytes / sizeof(int16_t));
  }
  return samples_.size();
}

void SoundRecorder::Stop() {
  if (device_ != 0) {
    Collect();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (audio_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started_ = false;
  }
}
