#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "model/prompter.h"

class QWidget;

// The answers to "変更を保存しますか？".
enum class SaveAnswer { Save, Discard, Cancel };

// What the editor asks of the user and of the desktop: file dialogs, message
// boxes and questions, the beep, and the instruction dialogs. The real one
// shows system dialogs; tests put a scripted one in its place.
class EditorUi {
 public:
  virtual ~EditorUi() = default;
  // The chosen path, or an empty text when the dialog was cancelled.
  virtual QString OpenFileName(QWidget* parent) = 0;
  // A game file (.tvrgame) to import; empty when cancelled.
  virtual QString OpenGameName(QWidget* parent) = 0;
  virtual QString SaveFileName(QWidget* parent) = 0;
  // Where ゲームを書き出す writes the game file; empty when cancelled.
  virtual QString ExportGameName(QWidget* parent, const QString& suggested) = 0;
  virtual Prompter& prompter() = 0;
  virtual void Beep() = 0;
  // Asks whether to save unsaved changes: はい, いいえ or キャンセル.
  virtual SaveAnswer AskToSave(QWidget* parent) = 0;
  // Opens the dialog of one instruction, with its defaults or filled from a
  // task's `current` text; the task text to write on OK, nothing on Cancel.
  virtual std::optional<QString> OpenInstruction(const QString& mnemonic, const QString& current, QWidget* parent) = 0;
};

// System file dialogs, real message boxes, the system beep. The file dialogs
// start in Tavrin's folder, and the instruction dialogs list its files, as
// `tavrin_folder` gives it at that moment.
std::unique_ptr<EditorUi> MakeDesktopUi(QWidget* parent, std::function<QString()> tavrin_folder);
