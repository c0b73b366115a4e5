#pragma once
#include <QList>
#include <QToolBar>
#include <array>
#include <functional>

#include "editor/find_replace.h"
#include "model/task_table.h"

class EditorUi;
class ProgramDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// FindBar: the bar under the field that finds tasks by their texts or by
// the names they use, and replaces what it finds. It searches the edited
// program; while a run goes it marks nothing and refuses every command.
// The tasks that match are marked (IsFound) while the bar is shown; going
// to a match selects it and brings it into view (show_match).
class FindBar : public QToolBar {
  Q_OBJECT
 public:
  FindBar(ProgramDocument& document, EditorUi& ui, QWidget* parent = nullptr);

  // Selects the slot's task and brings its box into view.
  std::function<void(int slot)> show_match;

  // 検索 (Ctrl+F) and 置換 (Ctrl+H): the bar, without or with its replace
  // row, the text to find ready for typing.
  void OpenFind();
  void OpenReplace();
  // Esc: hides the bar and its marks.
  void Close();
  // 次を検索 and 前を検索: the next match after the selected task in slot
  // order, or the one before it, round past the end. They open the bar
  // when it is closed.
  void FindNext();
  void FindPrevious();
  // 置換: replaces in the selected task when it matches and goes on to the
  // next match; when it does not match, only goes to the next one.
  void ReplaceOne();
  // すべて置換: every match, as one step.
  void ReplaceAll();

  // Whether the slot's task is marked as a match.
  bool IsFound(int slot) const;
  const QList<int>& Matches() const { return matches_; }
  FindQuery Query() const;
  QString StatusText() const;
  bool IsOpen() const { return open_; }
  bool ReplaceShown() const;

  QLineEdit* findEdit() const { return find_edit_; }
  QLineEdit* replaceEdit() const { return replace_edit_; }
  QCheckBox* namesOption() const { return names_; }

 signals:
  // The marks changed: the field and the map draw them again.
  void marksChanged();
  // The bar was opened or closed.
  void openChanged(bool open);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open(bool with_replace);
  // Reads again the texts that changed since the last search, or all of
  // them when the query changed.
  void Refind();
  void QueryChanged();
  void Go(bool backwards);
  // Opens the bar if need be; refuses (a beep) while a run goes, and
  // without a text to find.
  bool MayAct();
  void ShowStatus(const QString& text = {});

  ProgramDocument& document_;
  EditorUi& ui_;
  bool open_ = false;
  QList<QWidget*> replace_row_;
  QLineEdit* find_edit_ = nullptr;
  QLineEdit* replace_edit_ = nullptr;
  QCheckBox* names_ = nullptr;
  QLabel* status_ = nullptr;
  TaskFinder finder_;
  // What the last search read of each slot, and whether it matched.
  std::array<QString, kSlotCount> searched_{};
  std::array<bool, kSlotCount> found_{};
  bool searched_valid_ = false;
  QList<int> matches_;
  QString status_note_;  // what the last command said, until the next change
};
