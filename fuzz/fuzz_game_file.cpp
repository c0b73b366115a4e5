// The game-file reader on arbitrary bytes: it refuses them or returns a game
// within its bounds, every file a bare name whose bytes match the manifest,
// and what it read packs and reads back to the same game.
#include <cstdint>
#include <cstdlib>
#include <set>

#include "app/game_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const Result<Game> game = ReadGame(bytes);
  if (!game.ok()) {
    if (game.message().isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (int(game->entries.size()) >= kMaxGameEntries) std::abort();
  qint64 total = 0;
  std::set<QString> names;
  for (const GameEntry& entry : game->entries) {
    if (!IsGameFileName(entry.name) || !names.insert(entry.name).second) std::abort();
    total += entry.bytes.size();
  }
  if (total > kMaxGameUnpackedBytes || !names.count(game->manifest.start)) std::abort();
  const Result<QByteArray> packed = PackGame(game->manifest, game->entries);
  if (!packed.ok()) std::abort();
  const Result<Game> again = ReadGame(*packed);
  if (!again.ok() || again->entries.size() != game->entries.size()) std::abort();
  for (size_t i = 0; i < game->entries.size(); ++i)
    if (again->entries[i].name != game->entries[i].name || again->entries[i].bytes != game->entries[i].bytes)
      std::abort();
  return 0;
}
