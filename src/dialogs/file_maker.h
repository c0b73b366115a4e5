#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace dialogs {

// A window that makes a new file of the kind a file list shows (a sound
// effect for "*.wav"), opened by the 作成 button under that list. It gives
// the bare name of the file it saved in Tavrin's folder, or nothing when it
// saved none.
struct FileMaker {
  QString pattern;  // the lists it serves, as FrameSpec::pattern names them
  std::function<std::optional<QString>(QWidget* dialog)> make;
};
using FileMakers = std::vector<FileMaker>;

}  // namespace dialogs
