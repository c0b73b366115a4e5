#include "editor/editor_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>

#include "dialogs/open_dialog.h"
#include "editor/box_prompter.h"
#include "editor/help_window.h"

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
    const QString folder = Folder();
    dialogs::OpenInstructionDialog(mnemonic, table, folder, parent, [folder](QWidget* dialog, const QString& m) {
      ShowInstructionHelp(dialog, folder, m);
    });
  }

 private:
  BoxPrompter prompter_;
};

}  // namespace

QString EditorUi::Folder() const { return QCoreApplication::applicationDirPath(); }

std::unique_ptr<EditorUi> MakeDesktopUi(QWidget* parent) { return std::make_unique<DesktopUi>(parent); }
