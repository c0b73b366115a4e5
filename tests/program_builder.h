#pragma once
// Programs built in code, for the tests, the benchmarks, the fuzz targets and
// the generators of the golden programs and the samples: task texts composed
// from the catalogue's templates exactly as the dialogs write them, and
// chains of them laid into the task table.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/catalogue.h"
#include "model/task_table.h"

// The task text of `mnemonic` with its fields filled in; `variant` picks
// the template where the instruction has several ("number", "string",
// "variable", "read" ...):
//   TaskText("MOV", {{"S1", "a"}, {"S2", "4"}}, "number")
// An instruction or variant the catalogue does not know is a fault of the
// caller: it is named on standard error and the process ends.
inline QString TaskText(const QString& mnemonic, const std::vector<Field>& fields = {}, const QString& variant = {}) {
  const TaskTemplate* found = FindTemplate(mnemonic, variant);
  if (!found) {
    std::fprintf(stderr, "no template for %s %s\n", mnemonic.toUtf8().constData(), variant.toUtf8().constData());
    std::abort();
  }
  return ComposeTaskText(found->pattern, fields);
}

// Distance between two boxes of a chain laid down the canvas.
constexpr float kChainRowStep = 60;

// Lays `texts` into consecutive slots from `first`, each linked to the next
// and the last to `last_link` (-1: to nothing). The boxes stand in a column
// down the canvas, `left` from its left edge.
inline void Lay(TaskTable& tasks, int first, const QStringList& texts, int last_link, float left = 20) {
  for (int i = 0; i < texts.size(); ++i) {
    TaskRecord& r = tasks[first + i];
    r.text = texts[i];
    r.link = QString::number(i + 1 < texts.size() ? first + i + 1 : last_link);
    r.left = left;
    r.top = 20 + kChainRowStep * float(i);
  }
}

// Empties the table and lays the start task in slot 0 with `texts` after
// it; the last of them links to `last_link` (-1: to nothing, or a slot to
// loop back to).
inline void StartChain(TaskTable& tasks, const QStringList& texts, int last_link) {
  tasks.Clear();
  Lay(tasks, 0, QStringList{kStartText} + texts, last_link);
}

// A whole program: the start task, `texts` in a chain, and a joint at its end.
inline void Chain(TaskTable& tasks, const QStringList& texts) {
  StartChain(tasks, texts + QStringList{kJointText}, -1);
}

// Whether two tables hold the same program as the file keeps it (texts,
// links, positions).
inline bool SameTable(const TaskTable& a, const TaskTable& b) {
  for (int i = 0; i < kSlotCount; ++i)
    if (a[i].text != b[i].text || a[i].link != b[i].link || a[i].left != b[i].left || a[i].top != b[i].top)
      return false;
  return true;
}

// A table that differs from the initial program, to see that a refused read leaves it.
inline TaskTable EditedTable() {
  TaskTable t;
  t[2] = TaskRecord{"MOV：変数 [ a ] の値を、数値 [ 12 ] に変更する", "3", 5, 6};
  return t;
}
