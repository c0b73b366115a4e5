#pragma once
#include <QString>
#include <QStringList>

class VariableTable;

// What a task's tip adds while a run is paused: "name = value" for each
// variable that the task's text names in its variable frames, each name
// once, in the order the text names them. Names that no variable has (yet)
// are left out, and so are labels, numbers and strings. Nothing for the
// start task, a joint or a text that follows no template.
QStringList PausedValueLines(const QString& task_text, const VariableTable& variables);
