/*
 * Builds a game file from the editor's table. The program check lists every file the start program
 * needs. A missing file ends the export, with their names joined in the message. Otherwise the
 * start table is serialized afresh and every other needed file is read from the folder. The
 * manifest is then stamped with the start name and this build's version before WriteGame packs it.
 */
#include "app/game_export.h"

#include <QStringList>

#include "model/program_file.h"
#include "model/task_table.h"
#include "platform/folder_file.h"

GameExport ExportGame(const TaskTable& start, const QString& start_name, const QString& folder,
                      const GameManifest& manifest, const QString& path) {
  platform::DiskFolder files(folder);
  GameExport result{CheckProgram(start, start_name, files), Status::Ok()};
  const NeededFiles& needed = result.check.files;
  if (!needed.missing.empty()) {
    result.written = Error{QStringLiteral("ゲームを書き出せません: Tavrinのフォルダにないファイルがあります: ") +
                           QStringList(needed.missing.begin(), needed.missing.end()).join(QStringLiteral("、"))};
    return result;
  }
  std::vector<GameEntry> entries;
  QByteArray start_bytes;
  if (const Status made = SerializeProgram(start, start_bytes); !made.ok()) {
    result.written = made;
    return result;
  }
  entries.push_back({start_name, start_bytes});
  for (const QString& name : needed.names) {
    if (name == start_name) continue;  // the table as edited, not the file on the disk
    // Each file is capped at the whole game's unpacked limit; the total is checked again when the
    // entries are packed.
    Result<QByteArray> bytes = platform::ReadFolderFile(folder, name, kMaxGameUnpackedBytes);
    if (!bytes.ok()) {
      result.written = Error{bytes.message()};
      return result;
    }
    entries.push_back({name, *bytes});
  }
  GameManifest written = manifest;
  written.start = start_name;
  written.version = QStringLiteral(TAVRIN_VERSION);
  result.written = WriteGame(path, written, entries);
  return result;
}
