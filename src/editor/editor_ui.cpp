#include "editor/editor_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>

#include "dialogs/open_dialog.h"
#include "editor/box_prompter.h"

namespace {

const QString kFilter = QStringLiteral("Tavrin (*.tvr)");

class DesktopUi : public EditorUi {
 public:
  explicit DesktopUi(QWidget* parent) : prompter_(parent) {}

  QString OpenFileName(QWidget* parent) override {
    return QFileDialog::getOpenFileName(parent, {}, {}, kFilter);
  }
  // No default extension: a name typed without ".tvr" is used as typed.
  // The overwrite question is the editor's own, so the dialog asks none.
  QString SaveFileName(QWidget* parent) override {
    return QFileDialog::getSaveFileName(parent, {}, {}, kFilter, nullptr, QFileDialog::DontConfirmOverwrite);
  }
  Prompter& prompter() override { return prompter_; }
  void Beep() override { QApplication::beep(); }
  void OpenInstruction(const QString& mnemonic, TaskTable& table, QWidget* parent) override {
    dialogs::OpenInstructionDialog(mnemonic, table, QCoreApplication::applicationDirPath(), parent);
  }

 private:
  BoxPrompter prompter_;
};

}  // namespace

std::unique_ptr<EditorUi> MakeDesktopUi(QWidget* parent) { return std::make_unique<DesktopUi>(parent); }
