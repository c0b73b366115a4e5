/*
 * Converts mono 16-bit samples to and from WAV bytes held in memory, using libsndfile's virtual
 * I/O over a MemoryFile. Decoding mixes all channels to one and resamples linearly to the
 * requested rate. The rest checks a typed file name, cuts a range of samples, finds the loud part
 * of a sound, and joins encode or decode to the folder file read and write.
 */
#include "makers/sound_wave.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/folder_file.h"

namespace makers {

namespace {

// The file libsndfile writes into (a growing block of memory) or reads from.
struct MemoryFile {
  QByteArray bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<MemoryFile*>(user)->bytes.size(); }

// Seeking past the end is allowed; a later Write fills the gap with zeros.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to += file->position;
  if (whence == SEEK_END) to += file->bytes.size();
  if (to < 0) return -1;
  file->position = to;
  return to;
}

sf_count_t Read(void* into, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  // Reads at or past the end return 0 rather than failing.
  const sf_count_t available = std::max<sf_count_t>(0, file->bytes.size() - file->position);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
  if (n > 0) std::memcpy(into, file->bytes.constData() + file->position, size_t(n));
  file->position += n;
  return n;
}

sf_count_t Write(const void* from, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  if (count <= 0) return 0;
  const sf_count_t end = file->position + count;
  if (end > file->bytes.size()) file->bytes.resize(qsizetype(end), '\0');
  std::memcpy(file->bytes.data() + file->position, from, size_t(count));
  file->position = end;
  return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

Error SoundError(SNDFILE* file) {
  // For a failed open the file is null, and libsndfile then reports the error of that open.
  return Error{QStringLiteral("音声データを作れませんでした: ") + QString::fromUtf8(sf_strerror(file))};
}

const QString kUnreadable = QStringLiteral("音声ファイルとして読めません");
const QString kNoSound = QStringLiteral("音が入っていません");

// Above this the file is taken for a broken one: no sound file needs it, and
// a sound of kMaxOpenedSeconds at such a rate would take long to read.
constexpr int kMaxFileRate = 1'000'000;

// The frames read at a time: this many samples, whatever the channels.
constexpr sf_count_t kChunkSamples = 16384;

// Scales by 32768 so that -1.0 maps to -32768; +1.0 gives 32768, which the clamp turns into 32767.
// Non-finite values become silence.
int16_t ToSample(double value) {
  if (!std::isfinite(value)) return 0;
  return int16_t(std::clamp<long>(std::lround(value * 32768.0), -32768, 32767));
}

}  // namespace

Result<QByteArray> EncodeWave(const std::vector<int16_t>& samples, int rate) {
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  MemoryFile memory;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
  if (!file) return SoundError(nullptr);
  const sf_count_t written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
  if (written != sf_count_t(samples.size())) {
    const Error error = SoundError(file);
    sf_close(file);
    return error;
  }
  // A failure of sf_close is reported as well, not only a short write.
  if (sf_close(file) != 0) return SoundError(nullptr);
  return std::move(memory.bytes);
}

Result<std::vector<int16_t>> DecodeWave(const QByteArray& bytes, int rate) {
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  MemoryFile memory{bytes};
  SF_INFO info{};
  // The deleter closes the file on every return below.
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open_virtual(&io, SFM_READ, &info, &memory), sf_close);
  if (!file || info.channels < 1 || info.samplerate < 1 || info.samplerate > kMaxFileRate || rate < 1)
    return Error{kUnreadable};
  if (info.frames <= 0) return Error{kNoSound};
  // The limit is in seconds of the file's own rate, checked before any frame is read.
  if (info.frames > sf_count_t(kMaxOpenedSeconds) * info.samplerate)
    return Error{QStringLiteral("音が長すぎます（開けるのは %1 秒までです）").arg(kMaxOpenedSeconds)};

  // Where output sample j lies among the file's frames.
  const auto position = [&info, rate](size_t j) { return double(j) * info.samplerate / rate; };
  // For example, 44100 frames at 44100 Hz give 22050 samples at 22050.
  const size_t count = std::max<size_t>(1, size_t(info.frames * rate / info.samplerate));
  std::vector<int16_t> samples;
  samples.reserve(count);
  // The chunk holds whole frames. For three channels that is 5461 frames, or 16383 floats.
  const sf_count_t chunk_frames = std::max<sf_count_t>(1, kChunkSamples / info.channels);
  std::vector<float> chunk(size_t(chunk_frames * info.channels));
  double before = 0;     // the mixed frame before frame `index`
  sf_count_t index = 0;  // the frames read so far
  while (index < info.frames) {
    const sf_count_t got = sf_readf_float(file.get(), chunk.data(), std::min(chunk_frames, info.frames - index));
    if (got <= 0) break;  // a file shorter than its header says keeps what it has
    for (sf_count_t f = 0; f < got; ++f, ++index) {
      double mixed = 0;
      for (int c = 0; c < info.channels; ++c) mixed += chunk[size_t(f * info.channels + c)];
      // Channels are averaged, so a stereo pair of 1.0 and -1.0 mixes to 0.
      mixed /= info.channels;
      // The output samples from the frame before up to this one.
      for (double at = position(samples.size()); index > 0 && at < double(index); at = position(samples.size()))
        samples.push_back(ToSample(before + (mixed - before) * (at - double(index - 1))));
      before = mixed;
    }
  }
  // No frame could be read at all.
  if (index == 0) return Error{kNoSound};
  // The last frame lasts to the end.
  samples.resize(std::max<size_t>(1, size_t(index * rate / info.samplerate)), ToSample(before));
  return samples;
}

Result<QString> WaveFileName(const QString& typed) {
  QString name = typed.trimmed();
  if (name.isEmpty()) return Error{QStringLiteral("ファイル名を入れてください")};
  // Any path separator, "." or "..", is refused, so the name stays inside the folder.
  if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
    return Error{QStringLiteral("ファイル名にフォルダは入れられません: ") + name};
  if (name.startsWith(u'.')) return Error{QStringLiteral("「.」で始まるファイル名は使えません: ") + name};
  // Both the ASCII space and the ideographic space U+3000 are refused.
  if (name.contains(u' ') || name.contains(u'\u3000'))
    return Error{QStringLiteral("ファイル名に空白は入れられません: ") + name};
  // "jump" becomes "jump.wav"; "Jump.WAV" is kept as typed.
  if (!name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)) name += QStringLiteral(".wav");
  return name;
}

std::vector<int16_t> Cut(const std::vector<int16_t>& samples, size_t from, size_t to) {
  to = std::min(to, samples.size());
  // Both ends are clamped, so an out-of-range or reversed range gives a shorter or empty vector,
  // never an error.
  from = std::min(from, to);
  return {samples.begin() + qsizetype(from), samples.begin() + qsizetype(to)};
}

std::pair<size_t, size_t> LoudPart(const std::vector<int16_t>& samples, int threshold, size_t margin) {
  const auto loud = [threshold](int16_t s) { return std::abs(int(s)) > threshold; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  if (first == samples.end()) return {0, 0};
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
  const size_t start = size_t(first - samples.begin());
  // For example, 100 samples loud from 10 to 19 give start 10 and end 20 (one past the last), and
  // a margin of 5 turns that into {5, 25}.
  const size_t end = samples.size() - size_t(last - samples.rbegin());
  // A sound with no sample above the threshold gives {0, 0}.
  return {start > margin ? start - margin : 0, std::min(samples.size(), end + margin)};
}

Status SaveWave(const QString& folder, const QString& name, const std::vector<int16_t>& samples, int rate) {
  const Result<QByteArray> wave = EncodeWave(samples, rate);
  TRY(wave);
  return platform::WriteFolderFile(folder, name, *wave);
}

Result<std::vector<int16_t>> LoadWave(const QString& folder, const QString& name, int rate) {
  // The read is limited to kMaxSoundFileBytes.
  const Result<QByteArray> bytes = platform::ReadFolderFile(folder, name, kMaxSoundFileBytes);
  TRY(bytes);
  Result<std::vector<int16_t>> samples = DecodeWave(*bytes, rate);
  // The file name is appended to any decode error, so the message says which file failed.
  if (!samples) return Error{samples.message() + QStringLiteral(": ") + name};
  return samples;
}

}  // namespace makers
