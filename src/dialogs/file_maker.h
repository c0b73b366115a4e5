#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace dialogs {

// A window that makes or edits a file of Tavrin's folder, opened from the
// 作成 / 編集 button beside a file list whose pattern it makes.
struct FileMaker {
  QString pattern;  // as the file frame's pattern: "*.bmp"
  // Opens over `dialog` on the file `name` of `folder` (empty: a new file)
  // and returns when it closes: the bare name of the file it saved, or
  // nothing.
  std::function<std::optional<QString>(QWidget* dialog, const QString& folder, const QString& name)> open;
};
using FileMakers = std::vector<FileMaker>;

}  // namespace dialogs
