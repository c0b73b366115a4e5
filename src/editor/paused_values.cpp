/*
 * Builds the "name = value" lines for a task's tip during a pause. The text is parsed into an
 * instruction, its dialog spec is found by mnemonic, and the operands are read back through that
 * spec. The spec's frames and the values read are walked side by side, and each variable is looked
 * up in the run's table.
 */
#include "editor/paused_values.h"

#include <optional>

#include "dialogs/dialog_table.h"
#include "dialogs/operand_reading.h"
#include "interpreter/variables.h"
#include "model/task_table.h"

QStringList PausedValueLines(const QString& task_text, const VariableTable& variables) {
  // A scratch record, used only for its instruction() parser.
  TaskRecord record;
  record.text = task_text;
  const std::optional<Instruction> id = record.instruction();
  const dialogs::DialogSpec* spec = id ? dialogs::FindDialog(MnemonicText(*id)) : nullptr;
  if (!spec) return {};
  const std::optional<dialogs::OperandValues> values = dialogs::ReadOperands(*spec, task_text);
  if (!values) return {};
  QStringList names;
  QStringList lines;
  // Stops at the shorter list, so the two are never indexed past their ends.
  for (size_t n = 0; n < values->frames.size() && n < spec->frames.size(); ++n) {
    const dialogs::FrameSpec& frame = spec->frames[n];
    const dialogs::FrameValue& value = values->frames[n];
    // A frame of fixed kind holds a label's or a new variable's name.
    if (frame.control != dialogs::Control::Text || frame.kinds == dialogs::kFixed) continue;
    // names holds what has been emitted, so a variable named twice gives one line, at its first
    // frame.
    if (value.kind != dialogs::Kind::Variable || value.text.isEmpty() || names.contains(value.text)) continue;
    const QString* shown = variables.Find(value.text);
    if (!shown) continue;
    names << value.text;
    lines << value.text + QStringLiteral(" = ") + *shown;
  }
  return lines;
}
