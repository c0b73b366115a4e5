#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "model/result.h"

// A one-file game (.tvrgame): a zip archive that holds a program, the
// programs it chains to and the files its tasks name, all as bare names of
// one folder, with a manifest (manifest.json) that names the start program
// and gives each file's SHA-256. A game file from someone else is untrusted:
// ReadGame checks every entry before it hands out a byte, and nothing of a
// refused game is written anywhere.

// What a game tells about itself.
struct GameManifest {
  QString title;
  QString author;
  QString start;    // the start program: one of the files
  QString version;  // the Tavrin that wrote the game
};

// One file of a game, by its bare name in the game's folder.
struct GameEntry {
  QString name;
  QByteArray bytes;
};

struct Game {
  GameManifest manifest;
  std::vector<GameEntry> entries;  // in the manifest's order
};

// Bounds on a game from someone else.
inline constexpr int kMaxGameEntries = 256;                          // in the archive, the manifest included
inline constexpr qint64 kMaxGameUnpackedBytes = 64LL * 1024 * 1024;  // all files, unpacked
inline constexpr qint64 kMaxGameFileBytes = kMaxGameUnpackedBytes;   // the game file itself
// Deflate cannot shrink anything more than about 1032 to 1: a higher ratio
// is a crafted entry.
inline constexpr qint64 kMaxGameRatio = 1100;
inline const QString kGameManifestName = QStringLiteral("manifest.json");

// Whether `name` may be a file of a game: a bare name of a folder, no path,
// no control characters, not "." or "..", not the manifest's.
bool IsGameFileName(const QString& name);

// The archive's bytes: the manifest first, then `entries` in their order.
// Refuses names that IsGameFileName refuses, duplicates, a start program
// that is not among the entries, and more than the bounds above.
Result<QByteArray> PackGame(const GameManifest& manifest, const std::vector<GameEntry>& entries);

// PackGame, written to `path` through the checked writer (a temporary file
// beside it, then renamed).
Status WriteGame(const QString& path, const GameManifest& manifest, const std::vector<GameEntry>& entries);

// The game in `bytes`, or why it is refused (a Japanese message).
Result<Game> ReadGame(const QByteArray& bytes);

// ReadGame of the file at `path`, read through the checked reader.
Result<Game> ReadGameFile(const QString& path);

// The lowercase hex SHA-256 of `bytes`, as the manifest writes it.
QString GameChecksum(const QByteArray& bytes);
