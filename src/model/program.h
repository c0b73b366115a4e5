#pragma once
#include <QString>
#include <functional>

#include "model/task_table.h"

// The program being edited: its task table and the file it belongs to (the
// path that Save writes and the main window's title shows).
class Program {
 public:
  static inline const QString kUntitled = QStringLiteral("無題.tvr");

  TaskTable tasks;

  const QString& path() const { return path_; }
  // Sets the current program path (Open, Save As, New, a merge by a run)
  // and tells whoever shows it.
  void SetPath(const QString& path) {
    path_ = path;
    if (on_path) on_path();
  }

  std::function<void()> on_path;

 private:
  QString path_ = kUntitled;
};
