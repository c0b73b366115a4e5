#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "dialogs/file_maker.h"

class QWidget;

namespace dialogs {
class Feedback;
}

namespace dialogs {

// Shows the help page of `mnemonic` over the open `dialog`.
using HelpOpener = std::function<void(QWidget* dialog, const QString& mnemonic)>;

// Opens the instruction dialog of `mnemonic` modally, owned by `parent`,
// with its defaults or, given a task's `current` text, with the operands
// read from it. Returns the composed task text on OK, nothing on Cancel.
// `folder` is Tavrin's own folder, whose files the file lists offer. The
// dialog's "？" button calls `show_help`; the file lists whose files one of
// `makers` makes have a 作成 / 編集 button that opens it.
std::optional<QString> OpenInstructionDialog(const QString& mnemonic, const QString& current, const QString& folder,
                                             Feedback& feedback, QWidget* parent, const HelpOpener& show_help = {},
                                             const FileMakers& makers = {});

}  // namespace dialogs
