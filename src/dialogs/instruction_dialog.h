#pragma once
#include <QDialog>
#include <array>
#include <vector>

#include "dialogs/dialog_table.h"
#include "dialogs/file_maker.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace dialogs {

class Feedback;

struct OperandValues;

// The instruction dialog of every mnemonic, built from its row of the
// dialog table. Each opening starts from the row's defaults, or from the
// operands of a task's text (Fill); OK checks the entries and accepts, and
// whoever opened the dialog writes Preview() into the task.
class InstructionDialog : public QDialog {
  Q_OBJECT
 public:
  // A file list whose pattern one of `makers` makes has a 作成 / 編集
  // button under it.
  InstructionDialog(const DialogSpec& spec, const QString& folder, Feedback& feedback, QWidget* parent = nullptr,
                    FileMakers makers = {});

  // What OK would write: the text of StateCHG.
  QString Preview() const;
  // Enters the values read from a task text (ReadOperands).
  void Fill(const OperandValues& values);

  // OK: the checks; the dialog closes only when they pass.
  void accept() override;

 signals:
  // The "？" button: the user asks for the instruction's help page.
  void HelpRequested(const QString& mnemonic);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct FrameControls {
    QGroupBox* box = nullptr;
    OperandEdit* text = nullptr;
    QButtonGroup* options = nullptr;  // ids are Kind values
    QComboBox* combo = nullptr;
    QListWidget* files = nullptr;
    QPushButton* make = nullptr;       // 作成 / 編集, under a file list
    const FileMaker* maker = nullptr;  // what the button opens
  };

  QWidget* BuildFrame(int i, const FrameSpec& spec);
  QWidget* BuildFrameArea();
  void SelectKind(int frame, Kind kind);
  // Lists the folder's files of the frame's pattern.
  void ListFiles(int frame);
  // The frame's maker on its chosen file, or on a new one; the file it
  // saved is listed and chosen.
  void MakeFile(int frame);
  void ChangeTab(int tab);
  bool WriteTab() const;
  QString FieldText(int frame) const;
  int FrameOfField(const QString& field) const;
  void ComposeTaskText();
  void WidenListFrames();
  void FitPreview();
  bool PassesChecks();
  // A refusal beeps and says why under the frames until the next edit.
  void Refuse(const QString& why);
  void ShowRefusal(const QString& why);
  void ClearRefusal();

  const DialogSpec& spec_;
  QString folder_;
  Feedback& feedback_;
  FileMakers makers_;
  std::vector<FrameControls> frames_;
  QCheckBox* check_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
  QLabel* refusal_ = nullptr;
};

}  // namespace dialogs
