/*
 * Plays music and effects through SDL_mixer, on an audio device that AudioOpen opens once. Each
 * Play call stops its own channel's sound first, loads from the given bytes, and records the path
 * only once playback has started, so the Playing queries report nothing for a file that failed.
 */
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// The audio device is opened on first use and kept for the whole session.
bool AudioOpen() {
  // The static runs the opening once, and a failure is remembered, so later calls never retry it.
  static const bool open = [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays Qt's
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    // Effects use only this one channel; SDL_mixer plays music on its own stream.
    Mix_AllocateChannels(MixerSound::kEffectChannel + 1);
    return true;
  }();
  return open;
}

}  // namespace

MixerSound::MixerSound(std::function<void()> beep) : beep_(std::move(beep)) {}

MixerSound::~MixerSound() { StopAll(); }

bool MixerSound::HasDevice() { return AudioOpen(); }

void MixerSound::Beep() {
  if (beep_) beep_();
}

void MixerSound::PlayMusic(const QString& path, const QByteArray& wave) {
  StopMusic();
  if (!AudioOpen() || wave.isEmpty()) return;
  music_wave_ = wave;
  // The 1 hands the stream to the mixer to close along with the music.
  music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(music_wave_.constData(), int(music_wave_.size())), 1);
  if (!music_) {
    music_wave_.clear();
    return;
  }
  if (Mix_PlayMusic(music_, -1) != 0) {
    StopMusic();
    return;
  }
  music_path_ = path;
}

void MixerSound::PlayEffect(const QString& path, const QByteArray& wave) {
  StopEffect();
  if (!AudioOpen() || wave.isEmpty()) return;
  // An effect chunk is decoded whole, so the bytes need not outlive this call.
  effect_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.constData(), int(wave.size())), 1);
  if (!effect_) return;
  if (Mix_PlayChannel(kEffectChannel, effect_, 0) < 0) {
    StopEffect();
    return;
  }
  effect_path_ = path;
}

void MixerSound::StopAll() {
  StopMusic();
  StopEffect();
}

void MixerSound::StopMusic() {
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  music_wave_.clear();
  music_path_.clear();
}

void MixerSound::StopEffect() {
  if (effect_) {
    Mix_HaltChannel(kEffectChannel);
    Mix_FreeChunk(effect_);
    effect_ = nullptr;
  }
  effect_path_.clear();
}

QString MixerSound::MusicPlaying() const { return music_ && Mix_PlayingMusic() ? music_path_ : QString(); }

QString MixerSound::EffectPlaying() const {
  // Also checks that the channel is still playing this very chunk.
  return effect_ && Mix_Playing(kEffectChannel) && Mix_GetChunk(kEffectChannel) == effect_ ? effect_path_ : QString();
}
