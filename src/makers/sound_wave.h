#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/result.h"

// Sound effects as wave files: 16-bit PCM, mono, made in memory by libsndfile
// and written through the checked file layer, so that a failed save never
// leaves a half-written file.
namespace makers {

// The bytes of a wave file holding `samples` at `rate` samples a second.
Result<QByteArray> EncodeWave(const std::vector<int16_t>& samples, int rate);

// The name the maker saves under, from what the user typed: surrounding
// blanks go, ".wav" is added unless the name ends in it. Refused: an empty
// name, a name with a path in it, a hidden name (one starting with "."), and
// blanks inside the name (the effect channel cannot play a path with one).
Result<QString> WaveFileName(const QString& typed);

// Writes the wave file `name` (a bare name) into `folder`, replacing a file
// of that name whole.
Status SaveWave(const QString& folder, const QString& name, const std::vector<int16_t>& samples, int rate);

}  // namespace makers
