/*
 * Looks up the mnemonic's row of the dialog table, builds the dialog from it and fills it from an
 * existing task text when there is one, then runs it modally until OK or Cancel.
 */
#include "dialogs/open_dialog.h"

#include "dialogs/dialog_table.h"
#include "dialogs/feedback.h"
#include "dialogs/instruction_dialog.h"
#include "dialogs/operand_reading.h"

namespace dialogs {

std::optional<QString> OpenInstructionDialog(const QString& mnemonic, const QString& current, const QString& folder,
                                             Feedback& feedback, QWidget* parent, const HelpOpener& show_help,
                                             const FileMakers& makers) {
  const DialogSpec* spec = FindDialog(mnemonic);
  // A mnemonic with no row opens no window and returns nothing, the same result the caller gets
  // from Cancel.
  if (!spec) return std::nullopt;
  InstructionDialog dialog(*spec, folder, feedback, parent, makers);
  // An empty text keeps the row's defaults.
  if (!current.isEmpty()) {
    const std::optional<OperandValues> values = ReadOperands(*spec, current);
    if (!values) {
      feedback.Beep();  // a text that follows no template: nothing to fill in
      return std::nullopt;
    }
    dialog.Fill(*values);
  }
  // Capturing by reference holds because exec blocks until the dialog closes, within this call.
  if (show_help)
    QObject::connect(&dialog, &InstructionDialog::HelpRequested, &dialog,
                     [&dialog, &show_help](const QString& m) { show_help(&dialog, m); });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Preview();
}

}  // namespace dialogs
