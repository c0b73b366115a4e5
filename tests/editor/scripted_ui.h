#pragma once
// The editor's outside world in tests: file names handed out in order (none
// left: the dialog was cancelled), message boxes recorded and answered with
// `prompts.answer`, beeps counted, the save question answered with
// `save_answer`, and instruction dialogs that note what opened them and give
// `written` on OK.
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "editor/editor_ui.h"
#include "recording_prompter.h"

class ScriptedUi : public EditorUi {
 public:
  class Prompts : public RecordingPrompter {
   public:
    std::function<void()> while_asking;
    bool Ask(const QString& title, const QString& text) override {
      if (while_asking) while_asking();
      return RecordingPrompter::Ask(title, text);
    }
  };
  std::deque<QString> open_names, save_names;
  Prompts prompts;
  int beeps = 0;
  QStringList dialogs;             // instructions whose dialog was opened
  QStringList filled_from;         // the task texts they were filled from
  std::optional<QString> written;  // what the dialogs' OK gives
  SaveAnswer save_answer = SaveAnswer::Cancel;
  int save_questions = 0;

  QString OpenFileName(QWidget*) override { return Next(open_names); }
  QString OpenGameName(QWidget*) override { return Next(open_names); }
  QString SaveFileName(QWidget*) override { return Next(save_names); }
  QString ExportGameName(QWidget*, const QString&) override { return Next(save_names); }
  Prompter& prompter() override { return prompts; }
  void Beep() override { ++beeps; }
  SaveAnswer AskToSave(QWidget*) override {
    ++save_questions;
    return save_answer;
  }
  std::optional<QString> OpenInstruction(const QString& mnemonic, const QString& current, QWidget*) override {
    dialogs << mnemonic;
    filled_from << current;
    return written;
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& box : prompts.boxes) texts << box.text;
    return texts;
  }

 private:
  static QString Next(std::deque<QString>& names) {
    if (names.empty()) return {};
    QString name = names.front();
    names.pop_front();
    return name;
  }
};
