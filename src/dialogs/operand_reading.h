#pragma once
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

#include "dialogs/dialog_table.h"
#include "model/catalogue.h"

namespace dialogs {

// What one frame of a dialog holds: for a text frame its kind and its text
// (a string without its quotes), for a list or a file the chosen item.
struct FrameValue {
  Kind kind = Kind::Variable;
  QString text;
  // Where the frame's text stands in the task text (a string with its
  // quotes): its first character and its length.
  qsizetype start = -1;
  qsizetype length = 0;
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

// Whether the dialog of the instruction the text names could have composed
// it: the text follows one of its templates and every frame passes the
// dialog's checks (filled in, within its kind's characters and length, a
// string compared only for equality). False for the start task, a joint
// and any text that names no instruction.
bool DialogAccepts(const QString& text);

// Reads task texts as ReadOperands and DialogAccepts do, keeping each
// template it has turned into an expression for the next text: for
// reading many texts one after another.
class OperandReader {
 public:
  std::optional<OperandValues> Read(const DialogSpec& spec, const QString& text);
  bool Accepts(const QString& text);

 private:
  // By template; the catalogue's templates stay where they are.
  std::unordered_map<const TaskTemplate*, std::optional<QRegularExpression>> expressions_;
};

}  // namespace dialogs
