#pragma once
#include <QString>
#include <functional>

#include "model/services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// Wave files through SDL_mixer: the music channel loops one file, the effect
// channel plays one file once; each new sound replaces the one of its own
// channel only. Without an audio device the run goes on in silence, and a
// file that does not play is passed over.
class MixerSound : public SoundOut {
 public:
  // `beep` sounds the system beep (the interpreter has no widgets; the
  // editor passes QApplication::beep).
  explicit MixerSound(std::function<void()> beep = {});
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  void Beep() override;
  void PlayMusic(const QString& path, const QByteArray& wave) override;
  void PlayEffect(const QString& path, const QByteArray& wave) override;
  void StopAll() override;

  // What plays now (empty when nothing does), for tests and diagnostics.
  QString MusicPlaying() const;
  QString EffectPlaying() const;
  // Whether an audio device could be opened.
  bool HasDevice();

  static constexpr int kEffectChannel = 0;

 private:
  void StopMusic();
  void StopEffect();

  std::function<void()> beep_;
  Mix_Music* music_ = nullptr;
  Mix_Chunk* effect_ = nullptr;
  QByteArray music_wave_;  // the music streams from these bytes while it plays
  QString music_path_, effect_path_;
};
