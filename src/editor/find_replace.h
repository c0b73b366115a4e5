#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include "dialogs/operand_reading.h"
#include "model/task_table.h"

// Finding and replacing in task texts, without widgets: the find bar asks
// these, and the document makes the replacements as one step.

// What is looked for.
struct FindQuery {
  QString term;
  // false: the term anywhere in a task text, letter case ignored.
  // true: only a name that equals the term as a whole: a variable, a label
  // or a function named in one of the task's frames; never a part of a
  // longer name, a string, a file name or the template's own wording.
  bool whole_names = false;
};

// A run of characters in a task text.
struct TextSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  bool operator==(const TextSpan&) const = default;
};

// What a replacement would do: the new texts it makes, by slot, and the
// slots it leaves alone.
struct ReplacementPlan {
  QList<QPair<int, QString>> accepted;
  QList<int> refused;
};

// Finds and replaces in task texts. It keeps the templates it has read
// names with, so one finder serves search after search.
class TaskFinder {
 public:
  // Where the query matches a task text, from the left, none overlapping.
  QList<TextSpan> Find(const QString& text, const FindQuery& query);
  // The used slots whose texts match, lowest first.
  QList<int> FindTasks(const TaskTable& table, const FindQuery& query);
  // The text with every match replaced.
  QString Replace(const QString& text, const FindQuery& query, const QString& replacement);
  // What a replacement would do to some slots: the new texts that still
  // read as their instruction (as its dialog would have composed them),
  // and the slots whose new text would not, which keep their texts. Slots
  // where nothing matches are in neither list.
  ReplacementPlan Plan(const TaskTable& table, const QList<int>& candidates, const FindQuery& query,
                       const QString& replacement);

 private:
  QList<TextSpan> FindNames(const QString& text, const QString& name);

  dialogs::OperandReader reader_;
};

// The match after `from` in slot order (before it when going backwards),
// past the last one round to the first; -1 when there is none. From -1 the
// search starts before the first slot (after the last, backwards).
int NextMatch(const QList<int>& matches, int from, bool backwards);

// The message that names the tasks a replacement left alone.
QString RefusedReplacementMessage(const TaskTable& table, const QList<int>& refused);
