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
  // Sets the current program path and refreshes the title.
  void SetPath(const QString& path) {
    path_ = path;
    TitleRefresh();
  }
  QString Title() const { return QStringLiteral("Quobble【 Tavrin 】 - ") + path_; }
  // Hands the title to whoever shows it (the main window).
  void TitleRefresh() const {
    if (on_title) on_title(Title());
  }

  std::function<void(const QString&)> on_title;

 private:
  QString path_ = kUntitled;
};
