/*
 * Packs and unpacks games as zip archives with libzip. PackGame checks the entries, writes a JSON
 * manifest listing each file's name, size and SHA-256, and deflates everything into an in-memory
 * buffer. ReadGame opens arbitrary bytes read-only and vets every entry's name, type, compression
 * and declared size before reading any. It then reads the manifest and each listed file against
 * one shared unpacked-size budget, checking sizes and checksums. The same naming rule, entry limit
 * and unpacked limit guard both directions.
 */
#include "app/game_file.h"

#include <zip.h>

#include <sys/stat.h>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/folder_file.h"

namespace {

// Written into every manifest and required exactly on reading; any other value, including a
// missing one that toInt reads as 0, refuses the file.
constexpr int kManifestFormat = 1;
// The manifest is read whole into memory before parsing, so it gets a cap far below the game's
// unpacked limit.
constexpr qint64 kMaxManifestBytes = 256 * 1024;
// Counted in UTF-8 bytes, not characters: a name of 100 kana is 300 bytes and is refused.
constexpr int kMaxNameBytes = 255;

const QString kBroken = QStringLiteral("ゲームファイルが壊れています");

Error Refused(const QString& why) { return Error{QStringLiteral("ゲームファイルを読み込めません: ") + why}; }

// zip_discard closes an archive without writing anything back, which suits both a read-only
// archive and one abandoned while being built.
struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

struct ZipSourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;

// Entries appear in the manifest in the order given, and each size and checksum comes from the
// very bytes being packed.
QByteArray ManifestBytes(const GameManifest& manifest, const std::vector<GameEntry>& entries) {
  QJsonArray files;
  for (const GameEntry& entry : entries)
    files.append(QJsonObject{{QStringLiteral("name"), entry.name},
                             {QStringLiteral("size"), qint64(entry.bytes.size())},
                             {QStringLiteral("sha256"), GameChecksum(entry.bytes)}});
  const QJsonObject root{{QStringLiteral("format"), kManifestFormat},  {QStringLiteral("title"), manifest.title},
                         {QStringLiteral("author"), manifest.author},  {QStringLiteral("start"), manifest.start},
                         {QStringLiteral("tavrin"), manifest.version}, {QStringLiteral("files"), files}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// What the manifest says of one file.
struct Listed {
  QString name;
  qint64 size = 0;
  QString sha256;
};

// Fills `manifest` as it goes, so after a refusal it may hold some fields already read. Names and
// order of the list are kept as they appear in the JSON.
Result<std::vector<Listed>> ParseManifest(const QByteArray& bytes, GameManifest& manifest) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return Refused(kGameManifestName + QStringLiteral(" が読めません"));
  const QJsonObject root = document.object();
  if (root.value(QStringLiteral("format")).toInt() != kManifestFormat)
    return Refused(QStringLiteral("この版のTavrinでは開けない形式です"));
  manifest.title = root.value(QStringLiteral("title")).toString();
  manifest.author = root.value(QStringLiteral("author")).toString();
  manifest.start = root.value(QStringLiteral("start")).toString();
  manifest.version = root.value(QStringLiteral("tavrin")).toString();
  const QJsonValue files = root.value(QStringLiteral("files"));
  if (!files.isArray()) return Refused(kGameManifestName + QStringLiteral(" にファイルの一覧がありません"));
  std::vector<Listed> listed;
  std::set<QString> names;
  for (const QJsonValue& value : files.toArray()) {
    const QJsonObject file = value.toObject();
    // A missing or non-numeric size defaults to -1 and is refused by the check below.
    Listed item{file.value(QStringLiteral("name")).toString(), qint64(file.value(QStringLiteral("size")).toDouble(-1)),
                file.value(QStringLiteral("sha256")).toString()};
    if (!IsGameFileName(item.name))
      return Refused(QStringLiteral("ファイル名として使えない名前があります: ") + item.name);
    if (!names.insert(item.name).second)
      return Refused(QStringLiteral("同じ名前のファイルが2つあります: ") + item.name);
    if (item.size < 0 || item.sha256.size() != 64)
      return Refused(kGameManifestName + QStringLiteral(" の記述が壊れています: ") + item.name);
    listed.push_back(std::move(item));
  }
  // The limit counts the manifest itself: the listed files may number at most kMaxGameEntries - 1,
  // which with manifest.json makes kMaxGameEntries entries, the most ReadGame accepts.
  if (int(listed.size()) >= kMaxGameEntries)
    return Refused(QStringLiteral("ファイルが多すぎます（%1 個まで）").arg(kMaxGameEntries - 1));
  // An empty start is refused outright; otherwise the start must be one of the listed names.
  if (manifest.start.isEmpty() || !names.count(manifest.start))
    return Refused(QStringLiteral("最初に実行するプログラムがありません: ") + manifest.start);
  return listed;
}

// One entry's bytes, counting what is really read against `budget`: no more
// than the declared size (plus one, to see a lie) is ever read.
Result<QByteArray> ReadEntry(zip_t* archive, zip_uint64_t index, const QString& name, qint64 declared, qint64& budget) {
  // Checked before anything is read or allocated: a declared size beyond what remains of the
  // budget refuses the entry.
  if (declared > budget) return Refused(QStringLiteral("展開すると大きすぎます（合計 64 MiB まで）"));
  ZipFile file(zip_fopen_index(archive, index, 0));
  if (!file) return Refused(kBroken + QStringLiteral(": ") + name);
  // One byte more than declared, so an entry longer than its header shows itself. For example,
  // declared 10 and a stream of 11 bytes leaves got at 11, and the size check refuses it.
  QByteArray bytes(declared + 1, Qt::Uninitialized);
  qint64 got = 0;
  // zip_fread may return fewer bytes than asked, so this repeats until the buffer is full or the
  // stream ends with 0.
  while (got < bytes.size()) {
    const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, zip_uint64_t(bytes.size() - got));
    if (n < 0) return Refused(kBroken + QStringLiteral(": ") + name);
    if (n == 0) break;
    got += n;
  }
  if (got != declared) return Refused(kBroken + QStringLiteral("（大きさが違います）: ") + name);
  // Only bytes really read are charged, and only once they matched the declaration.
  budget -= got;
  bytes.truncate(got);
  return bytes;
}

}  // namespace

QString GameChecksum(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Accepts a bare file name: not empty, not a dot entry, not the manifest's own name. It must
// contain no '/', '\\' or ':', no C0 or C1 control character or DEL, and stay within kMaxNameBytes
// of UTF-8.
bool IsGameFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name == kGameManifestName)
    return false;
  if (name.toUtf8().size() > kMaxNameBytes) return false;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == u'/' || u == u'\\' || u == u':') return false;
    // A lone surrogate makes the whole string invalid UTF-16; the whole-string check runs only
    // once a surrogate is met.
    if (c.isSurrogate() && !name.isValidUtf16()) return false;
  }
  return true;
}

// Applies the reader's rules before building anything: fewer than kMaxGameEntries entries, valid
// and distinct names, a total within the unpacked limit, and a start that is one of the entries.
Result<QByteArray> PackGame(const GameManifest& manifest, const std::vector<GameEntry>& entries) {
  const auto error = [](const QString& why) { return Error{QStringLiteral("ゲームを書き出せません: ") + why}; };
  if (int(entries.size()) >= kMaxGameEntries)
    return error(QStringLiteral("ファイルが多すぎます（%1 個まで）").arg(kMaxGameEntries - 1));
  std::set<QString> names;
  qint64 total = 0;
  for (const GameEntry& entry : entries) {
    if (!IsGameFileName(entry.name)) return error(QStringLiteral("ファイル名として使えない名前です: ") + entry.name);
    if (!names.insert(entry.name).second)
      return error(QStringLiteral("同じ名前のファイルが2つあります: ") + entry.name);
    total += entry.bytes.size();
  }
  if (total > kMaxGameUnpackedBytes) return error(QStringLiteral("ファイルが大きすぎます（合計 64 MiB まで）"));
  if (!names.count(manifest.start))
    return error(QStringLiteral("最初に実行するプログラムがありません: ") + manifest.start);

  const QByteArray manifest_bytes = ManifestBytes(manifest, entries);
  zip_error_t zip_error;
  zip_error_init(&zip_error);
  // An empty, growable buffer source that receives the finished archive.
  ZipSource target(zip_source_buffer_create(nullptr, 0, 0, &zip_error));
  zip_error_fini(&zip_error);
  if (!target) return error(QStringLiteral("メモリが足りません"));
  zip_source_keep(target.get());  // the archive frees its reference; the bytes stay here
  zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, nullptr);
  if (!archive) {
    zip_source_free(target.get());  // the reference the archive did not take
    return error(QStringLiteral("書庫を作れません"));
  }
  const auto add = [archive](const QString& name, const QByteArray& bytes) {
    // With freep 0 the source points at the caller's bytes without copying, so `entries` and
    // `manifest_bytes` must live until zip_close has written the archive.
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A source the archive did not take is still ours to free.
      zip_source_free(source);
      return false;
    }
    // Level 9 deflate, and a Unix regular-file mode of 0644 in the upper 16 bits, the form
    // ReadGame's file-type check reads back.
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0 &&
           zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(S_IFREG | 0644) << 16) == 0;
  };
  // The manifest goes first; the && stops adding after the first failure.
  bool added = add(kGameManifestName, manifest_bytes);
  for (const GameEntry& entry : entries) added = added && add(entry.name, entry.bytes);
  if (!added) {
    zip_discard(archive);
    return error(QStringLiteral("書庫を作れません"));
  }
  // zip_close writes the archive into `target`. If it fails, the archive stays open and is
  // discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return error(QStringLiteral("書庫を作れません"));
  }
  // The finished archive's bytes, out of the buffer source.
  if (zip_source_open(target.get()) != 0) return error(QStringLiteral("書庫を作れません"));
  QByteArray bytes;
  char chunk[65536];
  // Copied out in 64 KiB chunks until the source reports its end with 0.
  for (;;) {
    const zip_int64_t n = zip_source_read(target.get(), chunk, sizeof chunk);
    if (n < 0) {
      zip_source_close(target.get());
      return error(QStringLiteral("書庫を作れません"));
    }
    if (n == 0) break;
    bytes.append(chunk, qsizetype(n));
  }
  zip_source_close(target.get());
  return bytes;
}

// The game is packed entirely in memory before `path` is touched, so a refused pack writes
// nothing.
Status WriteGame(const QString& path, const GameManifest& manifest, const std::vector<GameEntry>& entries) {
  const Result<QByteArray> bytes = PackGame(manifest, entries);
  TRY(bytes);
  return platform::WritePickedFile(path, *bytes);
}

Result<Game> ReadGame(const QByteArray& bytes) {
  // The packed size is checked before libzip sees any byte.
  if (bytes.size() > kMaxGameFileBytes) return Refused(QStringLiteral("ファイルが大きすぎます（64 MiB まで）"));
  zip_error_t zip_error;
  zip_error_init(&zip_error);
  // With freep 0 the source reads `bytes` in place, which outlives the archive because both end
  // within this call.
  ZipSource source(zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zip_error));
  if (!source) {
    zip_error_fini(&zip_error);
    return Refused(QStringLiteral("メモリが足りません"));
  }
  // ZIP_CHECKCONS asks libzip to check the archive's consistency while opening it.
  ZipArchive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &zip_error));
  zip_error_fini(&zip_error);
  if (!archive) return Refused(QStringLiteral("ゲームファイル（zip 形式）ではないか、壊れています"));
  source.release();  // the archive owns it now

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return Refused(kBroken);
  // At most kMaxGameEntries entries with the manifest among them, hence kMaxGameEntries - 1 game
  // files in the message.
  if (count > kMaxGameEntries)
    return Refused(QStringLiteral("ファイルが多すぎます（%1 個まで）").arg(kMaxGameEntries - 1));

  // Every entry is looked at before any is read.
  struct Found {
    zip_uint64_t index;
    qint64 size;
  };
  // Keyed by decoded name, which both catches duplicates and lets the manifest's list be matched
  // by name.
  std::map<QString, Found> found;
  qint64 declared_total = 0;
  for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !stat.name) return Refused(kBroken);
    // The name as stored, which must be UTF-8 (libzip would read other
    // bytes as code page 437 and turn control characters into symbols).
    const char* raw_name = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
    if (!raw_name) return Refused(kBroken);
    // Any invalid UTF-8 sequence sets hasError, which refuses the file below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder(QByteArray(raw_name));
    // The manifest's own name passes here although IsGameFileName rejects it; every other name
    // must pass that rule.
    if (decoder.hasError() || (name != kGameManifestName && !IsGameFileName(name)))
      return Refused(QStringLiteral("ファイル名として使えない名前があります: ") + name);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes) != 0) return Refused(kBroken);
    // The Unix mode sits in the upper 16 bits. A mode with no type bits is accepted; any other
    // type than a regular file, a symbolic link for one, is refused.
    const zip_uint32_t mode = attributes >> 16;
    if (system == ZIP_OPSYS_UNIX && (mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
      return Refused(QStringLiteral("普通のファイルではないもの（リンクなど）があります: ") + name);
    if ((attributes & 0x10) != 0)  // the DOS folder bit
      return Refused(QStringLiteral("普通のファイルではないもの（フォルダ）があります: ") + name);
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
      return Refused(QStringLiteral("暗号化されたファイルがあります: ") + name);
    // Only stored and deflated entries are read; an entry whose method libzip does not report is
    // refused too.
    if (!(stat.valid & ZIP_STAT_COMP_METHOD) ||
        (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
      return Refused(QStringLiteral("使えない圧縮方式のファイルがあります: ") + name);
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) return Refused(kBroken);
    if (stat.size > zip_uint64_t(kMaxGameUnpackedBytes))
      return Refused(QStringLiteral("展開すると大きすぎます（合計 64 MiB まで）"));
    // The declared size may be at most kMaxGameRatio times the compressed size. A compressed size
    // of 0 counts as 1, so an empty entry passes, while a non-empty entry stored in 0 bytes is
    // allowed at most kMaxGameRatio bytes.
    if (qint64(stat.size) > kMaxGameRatio * qint64(std::max<zip_uint64_t>(stat.comp_size, 1)))
      return Refused(QStringLiteral("圧縮率が不自然です（zip 爆弾の疑い）: ") + name);
    if (!found.emplace(name, Found{index, qint64(stat.size)}).second)
      return Refused(QStringLiteral("同じ名前のファイルが2つあります: ") + name);
    // Declared sizes are summed before any entry is read, so headers that promise too much refuse
    // the file without inflating a byte.
    declared_total += qint64(stat.size);
    if (declared_total > kMaxGameUnpackedBytes)
      return Refused(QStringLiteral("展開すると大きすぎます（合計 64 MiB まで）"));
  }

  // The manifest is read first and charged against the same budget as the files.
  const auto manifest_entry = found.find(kGameManifestName);
  if (manifest_entry == found.end()) return Refused(kGameManifestName + QStringLiteral(" がありません"));
  if (manifest_entry->second.size > kMaxManifestBytes)
    return Refused(kGameManifestName + QStringLiteral(" が大きすぎます"));
  qint64 budget = kMaxGameUnpackedBytes;
  const Result<QByteArray> manifest_bytes =
      ReadEntry(archive.get(), manifest_entry->second.index, kGameManifestName, manifest_entry->second.size, budget);
  TRY(manifest_bytes);
  Game game;
  const Result<std::vector<Listed>> listed = ParseManifest(*manifest_bytes, game.manifest);
  TRY(listed);
  // Names on each side are distinct. Differing counts look for an archive file the list lacks; if
  // none exists, the loop below finds the listed file that is missing. Equal counts leave any
  // mismatch to that loop too.
  if (listed->size() + 1 != found.size()) {
    std::set<QString> names;
    for (const Listed& item : *listed) names.insert(item.name);
    for (const auto& [name, where] : found)
      if (name != kGameManifestName && !names.count(name))
        return Refused(QStringLiteral("一覧にないファイルがあります: ") + name);
  }
  for (const Listed& item : *listed) {
    const auto entry = found.find(item.name);
    if (entry == found.end()) return Refused(QStringLiteral("一覧にあるファイルがありません: ") + item.name);
    // The header's size must match the manifest before reading, and a mismatch is reported as a
    // checksum failure.
    if (entry->second.size != item.size) return Refused(QStringLiteral("チェックサムが合いません: ") + item.name);
    Result<QByteArray> content = ReadEntry(archive.get(), entry->second.index, item.name, entry->second.size, budget);
    TRY(content);
    // The manifest's digest is lowered first, so uppercase hex is accepted.
    if (GameChecksum(*content) != item.sha256.toLower())
      return Refused(QStringLiteral("チェックサムが合いません: ") + item.name);
    // Entries keep the manifest's order, the order PackGame writes them in.
    game.entries.push_back(GameEntry{item.name, std::move(content).value()});
  }
  return game;
}

Result<Game> ReadGameFile(const QString& path) {
  // Capped at the packed limit while reading; ReadGame checks the same limit again.
  Result<QByteArray> bytes = platform::ReadPickedFile(path, kMaxGameFileBytes);
  TRY(bytes);
  return ReadGame(*bytes);
}
