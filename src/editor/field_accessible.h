#pragma once
#include <QString>

class ProgramDocument;
class TaskField;
class TaskTable;

// What a screen reader reads of the task field: a list with one item per
// used box, named as the editor names a task ("タスク 5：MSG：…") and
// described by where it leads ("次：タスク 6：…"). The list's current item
// is the selected task.
//
// Installs the field's accessible interface (the factory is Qt's, added
// once whatever the number of windows) and has the field announce changes
// of selection, of texts and of the set of boxes.
void InstallFieldAccessibility(TaskField& field, ProgramDocument& document);

// Tells a screen reader that the box of slot is the one to read now (the
// selected task, or the candidate of a link being chosen).
void AnnounceFieldItem(TaskField& field, int slot);

// The description of a box: where its link leads and which tasks lead to it.
QString BoxDescription(const TaskTable& table, int slot);
