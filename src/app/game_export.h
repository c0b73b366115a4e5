#pragma once
#include <QString>

#include "app/game_file.h"
#include "interpreter/program_check.h"
#include "model/result.h"

class TaskTable;

// What writing a game came to: the check of its programs, and whether the
// game file was written (refused while a needed file is missing).
struct GameExport {
  ProgramCheck check;
  Status written;
};

// Packs a game into one file at `path`: the start program as `start` holds
// it (the editor's table, saved or not) under `start_name` (a bare .tvr
// name), every program it chains to and every file its tasks name, all
// from Tavrin's folder `folder`. The check runs first; a needed file that
// is missing refuses the export and nothing is written.
GameExport ExportGame(const TaskTable& start, const QString& start_name, const QString& folder,
                      const GameManifest& manifest, const QString& path);
