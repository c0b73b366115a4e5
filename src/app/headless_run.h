#pragma once
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <set>

#include "model/result.h"

struct Program;

// Called before the application object: Qt draws off screen. The offscreen
// platform asks for the per-user runtime folder; without one Qt would warn
// and make a folder of its own in the temporary folder, so a private one is
// made here, to be kept as long as the application and removed with it.
std::optional<QTemporaryDir> GoOffscreen();

// A run without a window, as tavrin-run and tavrin-play --headless make it.
struct HeadlessOptions {
  bool virtual_time = false;  // waits advance a virtual clock
  std::set<int> held_keys;    // virtual-key codes held down throughout
  uint64_t max_tasks = 0;     // 0: no limit
  QString screen_png;         // the drawing surface, saved after the run
  QString save;               // the run's program as the run left it
};

// Runs `program` with `folder` as Tavrin's folder and prints in UTF-8 on
// the standard output: every message box as "box: TITLE: TEXT" when it is
// shown, "error at: SLOT: TASK TEXT" for a run-time error, "stopped: task
// limit", then "variables:" and the rows of the variables panel, then
// "data:" and the rows of the data store. Fails only when the screen's PNG
// or the program cannot be saved afterwards.
Status RunHeadless(Program& program, const QString& folder, const HeadlessOptions& options);

// Prints one line in UTF-8 on the standard output, at once.
void PrintLine(const QString& line);

// The single-line form of a message for a terminal.
QString OneLine(const QString& message);
