#pragma once
#include <QString>

#include "model/program_file.h"
#include "model/result.h"
#include "model/task_table.h"

// Program files the user picks by their path (Open, Save, Save As, the
// command line, the headless runner), through the checked file layer.

// Leaves the table unchanged unless the file was read whole.
Status ReadProgramFile(TaskTable& table, const QString& path);
// The one writer of Save, Save As and the headless runner's --save: a new
// file beside the old one takes its name, so a failed save leaves the old
// file as it was; a FIFO, device or folder is refused, a link is written
// through to its target.
Status WriteProgramFile(const TaskTable& table, const QString& path);
