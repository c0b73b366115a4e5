#pragma once
#include <QPointF>
#include <QString>
#include <vector>

#include "model/result.h"
#include "model/task_table.h"

// Tasks on the clipboard. The clipboard holds them as text in the program
// file's record form, five lines a task (separator with the record's number,
// task text, link, left, top), so that another window can paste them and
// any text editor can read them. Links name records of the clipboard's own
// (record 0 is its first task), and positions are whole pixels from the
// top-left corner of the copied group.

// One task on the clipboard.
struct ClipTask {
  QString text;
  int next = -1;  // the record the link names, -1 for none (joints)
  float left = 0, top = 0;
  int source = -1;  // the slot it was copied from; -1 for a joint made by the copy, and after reading
};
using TaskClip = std::vector<ClipTask>;

// What a copy takes of the chosen slots, in slot order:
// - every chosen task but the start task, which is never copied (a program
//   has one start task; its link is left behind as any link from outside);
// - a chosen joint only with its task: a joint whose predecessor is not
//   copied is left out;
// - links between copied tasks are kept; a task whose link leaves the copy
//   gets a joint of its own in its place (records after the copied ones,
//   under the task's box), so every chain of the copy ends in a joint.
// Empty when nothing can be copied.
TaskClip CopyTasks(const TaskTable& table, const std::vector<int>& chosen);

// The records as text, CR LF line ends as in a program file.
QString ClipText(const TaskClip& clip);

// Reads the records back. Refused with the user's message when the text is
// no such records, or when they would break a chain's rules: every line is
// checked (separator, a task text, a link to another record or "-1", two
// number lines), a joint's link is "-1" and it has exactly one predecessor,
// every other task links to a record, no two tasks link to each other, and
// there is no start task.
Result<TaskClip> ReadClipText(const QString& text);

// The top-left corner for the clip's group at or below `wanted` where none
// of its boxes lies on a used box of the table.
QPointF FreePlace(const TaskTable& table, const TaskClip& clip, QPointF wanted);

// Puts the clip into the lowest free slots with its group's top-left corner
// at `top_left`, each box brought to the front above its joint. Returns the
// slots taken, in record order. Refused, changing nothing, when there are
// fewer free slots than records.
Result<std::vector<int>> PasteTasks(TaskTable& table, const TaskClip& clip, QPointF top_left);

// Frees the chosen slots (never the start task), keeping each chain joined
// where it can: a task outside them that linked into them links to the
// first task its chain reaches beyond them; where the chain ends among them
// (or joining would link two tasks to each other) the task gets a fresh
// joint. A joint left without a predecessor goes too. Refused, changing
// nothing, when there are not enough free slots for the fresh joints.
Status RemoveTasks(TaskTable& table, const std::vector<int>& chosen);
