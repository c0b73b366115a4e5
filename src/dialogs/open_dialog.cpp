#include "dialogs/open_dialog.h"

#include "dialogs/dialog_table.h"
#include "dialogs/feedback.h"
#include "dialogs/instruction_dialog.h"
#include "model/task_table.h"

namespace dialogs {

void OpenInstructionDialog(const QString& mnemonic, TaskTable& table, const QString& folder, Feedback& feedback,
                           QWidget* parent, const HelpOpener& show_help) {
  const DialogSpec* spec = FindDialog(mnemonic);
  if (!spec) return;
  // OK writes into the selected task; without one there is nothing to edit.
  if (table.Selected() < 0) {
    feedback.Beep();
    return;
  }
  InstructionDialog dialog(*spec, table, folder, feedback, parent);
  if (show_help)
    QObject::connect(&dialog, &InstructionDialog::HelpRequested, &dialog,
                     [&dialog, &show_help](const QString& m) { show_help(&dialog, m); });
  dialog.exec();
}

}  // namespace dialogs
