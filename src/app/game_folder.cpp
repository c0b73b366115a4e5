/*
 * Keeps a game's private folder in step with the game. UnpackGame writes the game's files and then
 * a hidden record of each file's SHA-256, so that the next unpacking can tell a file it left
 * untouched from one changed since. ImportGame copies a game into the editor's folder and asks
 * before replacing different content. UnpackGame reads the old record before it writes anything,
 * because it overwrites that record last.
 */
#include "app/game_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/folder_file.h"

namespace {

const QString kRecordName = QStringLiteral(".tavrin-game.json");
constexpr qint64 kMaxRecordBytes = 1024 * 1024;

// What the last unpacking wrote: name → SHA-256. Empty when there is none
// or it cannot be read (every existing file is then kept).
QJsonObject ReadRecord(const QString& folder) {
  const Result<QByteArray> bytes = platform::ReadFolderFile(folder, kRecordName, kMaxRecordBytes);
  if (!bytes.ok()) return {};
  return QJsonDocument::fromJson(*bytes).object();
}

}  // namespace

QString GameFolderName(const GameManifest& manifest) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A zero byte follows each part so that moving text between parts changes the hash: title "ab"
  // with author "c" differs from title "a" with author "bc".
  for (const QString& part : {manifest.title, manifest.author, manifest.start}) {
    hash.addData(part.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
  }
  return QStringLiteral("games/") + QString::fromLatin1(hash.result().toHex().left(16));
}

Status UnpackGame(const Game& game, const QString& folder) {
  if (!QDir().mkpath(folder)) return Error{QStringLiteral("フォルダを作れません: ") + folder};
  const QJsonObject last = ReadRecord(folder);
  QJsonObject record;
  for (const GameEntry& entry : game.entries) {
    const QString sum = GameChecksum(entry.bytes);
    const QFileInfo there(QDir(folder).filePath(entry.name));
    // A dangling symbolic link does not exist to QFileInfo, so the isSymLink test sends it to the
    // read branch rather than writing it as a new file.
    if (!there.exists() && !there.isSymLink()) {
      TRY(platform::WriteFolderFile(folder, entry.name, entry.bytes));
      record.insert(entry.name, sum);
      continue;
    }
    const Result<QByteArray> now = platform::ReadFolderFile(folder, entry.name, kMaxGameUnpackedBytes);
    // A read failure returns before the record is rewritten, so the previous record stays as it
    // was.
    TRY(now);
    const QString now_sum = GameChecksum(*now);
    const QString last_sum = last.value(entry.name).toString();
    if (now_sum == sum) {
      record.insert(entry.name, sum);
    } else if (!last_sum.isEmpty() && now_sum == last_sum) {
      TRY(platform::WriteFolderFile(folder, entry.name, entry.bytes));  // untouched since: the new version
      record.insert(entry.name, sum);
    } else {
      // Storing last_sum rather than the file's own sum keeps the file counted as changed on the
      // next unpacking. With no record, this version's sum is stored.
      record.insert(entry.name, last_sum.isEmpty() ? sum : last_sum);  // changed by the game: kept
    }
  }
  return platform::WriteFolderFile(folder, kRecordName, QJsonDocument(record).toJson(QJsonDocument::Compact));
}

Result<QStringList> ImportGame(const Game& game, const QString& folder,
                               const std::function<bool(const QString& name)>& overwrite) {
  std::vector<const GameEntry*> to_write;
  for (const GameEntry& entry : game.entries) {
    const QFileInfo there(QDir(folder).filePath(entry.name));
    if (!there.exists() && !there.isSymLink()) {
      to_write.push_back(&entry);
      continue;
    }
    const Result<QByteArray> now = platform::ReadFolderFile(folder, entry.name, kMaxGameUnpackedBytes);
    if (now.ok() && *now == entry.bytes) continue;
    if (overwrite(entry.name)) to_write.push_back(&entry);
  }
  QStringList written;
  // Writing starts only after every overwrite question is answered. A failed write stops the loop
  // and leaves the earlier writes in place.
  for (const GameEntry* entry : to_write) {
    TRY(platform::WriteFolderFile(folder, entry->name, entry->bytes));
    written << entry->name;
  }
  return written;
}
