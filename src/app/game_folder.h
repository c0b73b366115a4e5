#pragma once
#include <QString>
#include <functional>

#include "app/game_file.h"
#include "model/result.h"

// The private folder of one game, which is its Tavrin folder while it is
// played: what GET and BIN write there stays for the next start.

// The folder's name under the player's data folder: "games/" and the first
// 16 hex digits of the SHA-256 of the game's title, author and start
// program, so that a new version of the same game finds its old folder and
// no text of the game ever becomes part of a path.
QString GameFolderName(const GameManifest& manifest);

// Unpacks `game` into `folder` (made when missing). A file the folder lacks
// is written; a file that is still as the last unpacking left it is
// replaced by this version's; a file that the game (or the user) changed
// since is kept, so a new version never wipes what was saved. The folder
// remembers what it last unpacked in a hidden file, ".tavrin-game.json".
Status UnpackGame(const Game& game, const QString& folder);

// Unpacks `game` into Tavrin's folder `folder` for the editor. A name that
// is there already with other content is first put to `overwrite` (true:
// replace it, false: keep it), every such name before anything is written;
// a name with the same content is left alone. Returns the names written.
Result<QStringList> ImportGame(const Game& game, const QString& folder,
                               const std::function<bool(const QString& name)>& overwrite);
