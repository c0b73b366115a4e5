#include "makers/sound_wave.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/folder_file.h"

namespace makers {

namespace {

// The file libsndfile writes into: a growing block of memory.
struct MemoryFile {
  QByteArray bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<MemoryFile*>(user)->bytes.size(); }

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
  return Error{QStringLiteral("音声データを作れませんでした: ") + QString::fromUtf8(sf_strerror(file))};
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
  if (sf_close(file) != 0) return SoundError(nullptr);
  return std::move(memory.bytes);
}

Result<QString> WaveFileName(const QString& typed) {
  QString name = typed.trimmed();
  if (name.isEmpty()) return Error{QStringLiteral("ファイル名を入れてください")};
  if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
    return Error{QStringLiteral("ファイル名にフォルダは入れられません: ") + name};
  if (name.startsWith(u'.')) return Error{QStringLiteral("「.」で始まるファイル名は使えません: ") + name};
  if (name.contains(u' ') || name.contains(u'\u3000'))
    return Error{QStringLiteral("ファイル名に空白は入れられません: ") + name};
  if (!name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)) name += QStringLiteral(".wav");
  return name;
}

std::vector<int16_t> Cut(const std::vector<int16_t>& samples, size_t from, size_t to) {
  to = std::min(to, samples.size());
  from = std::min(from, to);
  return {samples.begin() + qsizetype(from), samples.begin() + qsizetype(to)};
}

std::pair<size_t, size_t> LoudPart(const std::vector<int16_t>& samples, int threshold, size_t margin) {
  const auto loud = [threshold](int16_t s) { return std::abs(int(s)) > threshold; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  if (first == samples.end()) return {0, 0};
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
  const size_t start = size_t(first - samples.begin());
  const size_t end = samples.size() - size_t(last - samples.rbegin());
  return {start > margin ? start - margin : 0, std::min(samples.size(), end + margin)};
}

Status SaveWave(const QString& folder, const QString& name, const std::vector<int16_t>& samples, int rate) {
  const Result<QByteArray> wave = EncodeWave(samples, rate);
  TRY(wave);
  return platform::WriteFolderFile(folder, name, *wave);
}

}  // namespace makers
