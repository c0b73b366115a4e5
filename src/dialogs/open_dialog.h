#pragma once
#include <QString>

class QWidget;
class TaskTable;

namespace dialogs {

// Opens the instruction dialog of `mnemonic` modally, owned by `parent`. On
// OK the dialog writes the composed task text into the selected task of
// `table` (and nothing else); Cancel changes nothing. `folder` is Tavrin's
// own folder, whose files the file lists offer.
void OpenInstructionDialog(const QString& mnemonic, TaskTable& table, const QString& folder, QWidget* parent);

}  // namespace dialogs
