#pragma once
#include <QString>

#include "model/task_table.h"

// A program: its task table and the file it belongs to (the path that Save
// writes and the main window's title shows). The editor keeps one; a run
// works on a copy of its own, whose table and path a merge replaces.
class Program {
 public:
  static inline const QString kUntitled = QStringLiteral("無題.tvr");

  TaskTable tasks;

  const QString& path() const { return path_; }
  void SetPath(const QString& path) { path_ = path; }

 private:
  QString path_ = kUntitled;
};
