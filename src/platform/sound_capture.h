#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// Recording from the microphone through SDL's audio capture: mono 16-bit
// samples at the rate asked for, whatever the device gives (SDL converts).
class SoundRecorder {
 public:
  SoundRecorder() = default;
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // Whether the audio system offers a device to record from.
  static bool HasDevice();

  // Opens the capture device and starts recording; false (with Error()
  // saying why) when there is none. A recording in progress is dropped.
  bool Start(int rate);
  // Takes what the device has recorded since the last call; returns how
  // many samples the recording holds now.
  size_t Collect();
  // Ends the recording and closes the device; the samples stay.
  void Stop();

  bool Recording() const { return device_ != 0; }
  const std::vector<int16_t>& Samples() const { return samples_; }
  const QString& Error() const { return error_; }

 private:
  uint32_t device_ = 0;
  bool audio_started_ = false;
  std::vector<int16_t> samples_;
  QString error_;
};
