#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "dialogs/dialog_table.h"

namespace dialogs {

// What one frame of a dialog holds: for a text frame its kind and its text
// (a string without its quotes), for a list or a file the chosen item.
struct FrameValue {
  Kind kind = Kind::Variable;
  QString text;
};

struct OperandValues {
  bool write_tab = false;  // the byte-file dialog's writing tab
  std::vector<FrameValue> frames;
};

// Reads a task text back against the templates of the dialog's instruction:
// the values that, entered in the dialog, compose the same text. Nothing
// when the text follows none of them (a hand-edited file, a list item that
// the list does not hold, a character that the field's kind refuses).
std::optional<OperandValues> ReadOperands(const DialogSpec& spec, const QString& text);

}  // namespace dialogs
