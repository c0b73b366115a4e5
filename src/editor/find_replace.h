#pragma once
#include <QList>
#include <QPair>
#include <QString>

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

// Where the query matches a task text, from the left, none overlapping.
QList<TextSpan> FindInText(const QString& text, const FindQuery& query);

// The used slots whose texts match, lowest first.
QList<int> FindTasks(const TaskTable& table, const FindQuery& query);

// The match after `from` in slot order (before it when going backwards),
// past the last one round to the first; -1 when there is none. From -1 the
// search starts before the first slot (after the last, backwards).
int NextMatch(const QList<int>& matches, int from, bool backwards);

// The text with every match replaced.
QString ReplaceInText(const QString& text, const FindQuery& query, const QString& replacement);

// What a replacement would do to some slots: the new texts that still read
// as their instruction (as its dialog would have composed them), and the
// slots whose new text would not, which keep their texts. Slots where
// nothing matches are in neither list.
struct ReplacementPlan {
  QList<QPair<int, QString>> accepted;
  QList<int> refused;
};
ReplacementPlan PlanReplacement(const TaskTable& table, const QList<int>& candidates, const FindQuery& query,
                                const QString& replacement);

// The message that names the tasks a replacement left alone.
QString RefusedReplacementMessage(const TaskTable& table, const QList<int>& refused);
