#pragma once
#include <QString>
#include <functional>

class QWidget;
class TaskTable;

namespace dialogs {
class Feedback;
}

namespace dialogs {

// Shows the help page of `mnemonic` over the open `dialog`.
using HelpOpener = std::function<void(QWidget* dialog, const QString& mnemonic)>;

// Opens the instruction dialog of `mnemonic` modally, owned by `parent`. On
// OK the dialog writes the composed task text into the selected task of
// `table` (and nothing else); Cancel changes nothing. `folder` is Tavrin's
// own folder, whose files the file lists offer. The dialog's "？" button
// calls `show_help`.
void OpenInstructionDialog(const QString& mnemonic, TaskTable& table, const QString& folder, Feedback& feedback,
                           QWidget* parent, const HelpOpener& show_help = {});

}  // namespace dialogs
