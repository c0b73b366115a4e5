/*
 * Supplies the desktop form of the editor's requests to the user: file pickers that start in the
 * folder the tavrin_folder callback returns at each call, a three-way save question, the system
 * beep, and instruction dialogs wired to the bitmap and wave-file makers. MakeDesktopUi is the
 * only entry point. The DesktopUi it builds owns its prompter, its feedback and its painter UI.
 * The folder callback is read again for each dialog rather than stored as a path, so a changed
 * folder takes effect at the next dialog.
 */
#include "editor/editor_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "dialogs/feedback.h"
#include "dialogs/open_dialog.h"
#include "editor/help_window.h"
#include "makers/painter_ui.h"
#include "makers/painter_window.h"
#include "makers/sound_maker_window.h"
#include "stage/box_prompter.h"

namespace {

// The filter shared by the open and save dialogs for program files; game files use their own
// filter.
const QString kFilter = QStringLiteral("Tavrin (*.tvr)");

class DesktopUi : public EditorUi {
 public:
  // Only the prompter is built with parent; each dialog method takes its own parent per call.
  DesktopUi(QWidget* parent, std::function<QString()> tavrin_folder)
      : prompter_(parent), tavrin_folder_(std::move(tavrin_folder)) {}

  QString OpenFileName(QWidget* parent) override {
    return QFileDialog::getOpenFileName(parent, {}, tavrin_folder_(), kFilter);
  }
  QString OpenGameName(QWidget* parent) override {
    return QFileDialog::getOpenFileName(parent, {}, tavrin_folder_(), QStringLiteral("ゲームファイル (*.tvrgame)"));
  }
  // No default extension: a name typed without ".tvr" is used as typed.
  // The overwrite question is the editor's own, so the dialog asks none.
  QString SaveFileName(QWidget* parent) override {
    return QFileDialog::getSaveFileName(parent, {}, tavrin_folder_(), kFilter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  }
  QString ExportGameName(QWidget* parent, const QString& suggested) override {
    // The suggested name is joined to the folder, so the dialog opens there with that name filled
    // in; unlike SaveFileName, the dialog's own overwrite question stays on.
    return QFileDialog::getSaveFileName(parent, {}, QDir(tavrin_folder_()).filePath(suggested),
                                        QStringLiteral("ゲームファイル (*.tvrgame)"));
  }
  Prompter& prompter() override { return prompter_; }
  void Beep() override { QApplication::beep(); }
  // Yes is the default for Enter and Escape maps to Cancel; any other way of closing the box also
  // lands in the default branch, so anything but Yes or No counts as Cancel.
  SaveAnswer AskToSave(QWidget* parent) override {
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, QStringLiteral("変更を保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName("SaveQuestion");
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Yes: return SaveAnswer::Save;
      case QMessageBox::No: return SaveAnswer::Discard;
      default: return SaveAnswer::Cancel;
    }
  }
  std::optional<QString> OpenInstruction(const QString& mnemonic, const QString& current, QWidget* parent) override {
    // The folder is read once, so the dialog and its help callback both see the same folder.
    const QString folder = tavrin_folder_();
    return dialogs::OpenInstructionDialog(
        mnemonic, current, folder, feedback_, parent,
        [folder](QWidget* dialog, const QString& m) { ShowInstructionHelp(dialog, folder, m); }, FileMakers());
  }
  // The makers of the file lists' 作成 / 編集 buttons.
  dialogs::FileMakers FileMakers() {
    // Each entry pairs a file pattern with a maker; the bitmap maker reaches the shared painter UI
    // through this, so the returned makers must not outlive this DesktopUi.
    return {{QStringLiteral("*.bmp"),
             [this](QWidget* dialog, const QString& folder, const QString& name) {
               return PaintModally(dialog, folder, name, *painter_ui_, [folder](QWidget* painter) {
                 ShowToolHelp(painter, folder, QStringLiteral("painter"));
               });
             }},
            // The sound-effect maker opens a chosen wave file on its second
            // page, trimmed there, and its 保存 replaces it.
            {QStringLiteral("*.wav"), [](QWidget* dialog, const QString& folder, const QString& name) {
               // Unlike the bitmap maker, which uses the shared painter UI, the wave maker gets a
               // new prompter built on the calling dialog.
               BoxPrompter prompter(dialog);
               return makers::MakeSoundFile(dialog, folder, prompter, name, [folder](QWidget* maker) {
                 ShowToolHelp(maker, folder, QStringLiteral("sound_maker"));
               });
             }}};
  }

 private:
  BoxPrompter prompter_;
  dialogs::Feedback feedback_;
  // Built once per DesktopUi and shared by every bitmap maker it hands out.
  std::unique_ptr<PainterUi> painter_ui_ = MakeDesktopPainterUi();  // the system beep and real boxes
  std::function<QString()> tavrin_folder_;
};

}  // namespace

std::unique_ptr<EditorUi> MakeDesktopUi(QWidget* parent, std::function<QString()> tavrin_folder) {
  return std::make_unique<DesktopUi>(parent, std::move(tavrin_folder));
}
