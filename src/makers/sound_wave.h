#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/result.h"

// Sound effects as wave files: 16-bit PCM, mono, made in memory by libsndfile
// and written through the checked file layer, so that a failed save never
// leaves a half-written file. Opening reads any sound file libsndfile reads.
namespace makers {

// The bytes of a wave file holding `samples` at `rate` samples a second.
Result<QByteArray> EncodeWave(const std::vector<int16_t>& samples, int rate);

// The longest sound that is opened for editing.
inline constexpr int kMaxOpenedSeconds = 30;

// The sound in the bytes of a sound file, as 16-bit mono samples at `rate`
// samples a second: the channels mixed, the rate converted by straight
// lines between the file's samples. Refused: bytes that are no sound file,
// a file without sound, and one longer than kMaxOpenedSeconds (known from
// its header before anything is read).
Result<std::vector<int16_t>> DecodeWave(const QByteArray& bytes, int rate);

// The name the maker saves under, from what the user typed: surrounding
// blanks go, ".wav" is added unless the name ends in it. Refused: an empty
// name, a name with a path in it, a hidden name (one starting with "."), and
// blanks inside the name (the effect channel cannot play a path with one).
Result<QString> WaveFileName(const QString& typed);

// The samples from `from` up to `to` (indexes, clamped to the samples).
std::vector<int16_t> Cut(const std::vector<int16_t>& samples, size_t from, size_t to);

// Where the sound of a recording starts and ends: the first and one past
// the last sample louder than `threshold`, with `margin` samples kept on
// either side; {0, 0} when every sample is quieter.
std::pair<size_t, size_t> LoudPart(const std::vector<int16_t>& samples, int threshold, size_t margin);

// Writes the wave file `name` (a bare name) into `folder`, replacing a file
// of that name whole.
Status SaveWave(const QString& folder, const QString& name, const std::vector<int16_t>& samples, int rate);

// Reads the sound file `name` (a bare name) in `folder` as DecodeWave does;
// the messages name the file.
Result<std::vector<int16_t>> LoadWave(const QString& folder, const QString& name, int rate);

}  // namespace makers
