#pragma once
#include <QList>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QUndoStack>
#include <array>
#include <memory>
#include <optional>

#include "model/program.h"
#include "model/program_file.h"
#include "model/task_clipboard.h"

class Prompter;

// The program as the editor sees it: the task table and its file, changed
// only through the named operations below. Each edit the user makes is one
// step of the undo stack; every change is announced, so the views redraw
// what changed instead of looking at the table again and again.
//
// Outside the stack: the selection (not saved), the periodic reset of free
// slots, and changes of view (panning, scrolling, 全体を表示).
//
// A run never writes the edited program: it gets a copy of its own (see
// BeginRun). While it goes, the views show that copy, the program shown,
// with its executing task red, and every edit is refused; when it ends the
// edited program is shown again exactly as it was.
class ProgramDocument : public QObject {
  Q_OBJECT
 public:
  explicit ProgramDocument(Program& program, QObject* parent = nullptr);
  ~ProgramDocument() override;

  // The program being edited.
  const TaskTable& tasks() const { return program_.tasks; }
  const QString& path() const { return program_.path(); }
  // What the views show: the edited program, or during a run the run's own
  // program (after a merge, the chained one).
  const TaskTable& shown() const { return run_program_ ? run_program_->tasks : program_.tasks; }
  const QString& shownPath() const { return run_program_ ? run_program_->path() : program_.path(); }
  QUndoStack& undoStack() { return undo_; }
  // Unsaved: the undo stack is away from the point of the last save or load.
  bool Modified() const { return !undo_.isClean(); }
  // The lowest selected slot, -1 when none; the whole selection.
  int Selected() const { return program_.tasks.Selected(); }
  QList<int> SelectedSlots() const;

  // ---- Edits: one undo step each when something changed ----
  // 命令の追加. Without a place the new task and its joint take their
  // slots' stored place. Given the place the user looks at (the pointer or
  // the view's centre: the new box's centre), they go below the selection
  // when there is one, else there; either way to the nearest place that
  // overlaps no box, the joint one box step below its task.
  void Add(Prompter& prompter, std::optional<QPointF> centre = std::nullopt);
  // The new task, or why not (the message is shown; a refusal without
  // words has an empty one).
  Result<int> AddAfter(int slot, Prompter& prompter);
  // True when a task was deleted.
  bool Delete(Prompter& prompter);
  // 削除してつなぐ: true when the selected task left its chain.
  bool DeleteAndJoin(Prompter& prompter) { return DeleteSelection(prompter); }
  void Detach(Prompter& prompter);
  void SetText(int slot, const QString& text);
  // 置換: gives each used slot its new text, all as one step; free slots
  // and empty texts are passed over. True when a text changed.
  bool ReplaceTexts(const QList<QPair<int, QString>>& texts);

  // ---- Clipboard (the text form is task_clipboard.h's) ----
  // The selection as clipboard text; empty when it holds nothing to copy
  // (the start task is never copied, nor a joint without its task), and
  // while a run goes.
  QString CopyText() const;
  // Clipboard text pasted with its group's top-left corner at `where`, or
  // further down where it would lie on other boxes; the pasted tasks (with
  // their joints) become the selection. The slots taken, or why not (the
  // message is for the user; empty: nothing to paste, or a run goes).
  Result<QList<int>> Paste(const QString& text, QPointF where);
  // 切り取り: the selection's clipboard text, and what it copied removed,
  // each chain kept joined where it can be.
  Result<QString> Cut();
  // 複製: the selection pasted again just below itself.
  Result<QList<int>> Duplicate();
  // Just below the selection's boxes, at their left; none without a selection.
  std::optional<QPointF> BelowSelection() const;

  // ---- Building chains (insert, delete a selection, move it, 整列) ----
  // 削除してつなぐ on every selected task, each chain kept joined (see
  // TaskTable::DeleteAndJoinSelection); one selected task keeps the rules of
  // a single one. True when tasks were deleted; a refusal is shown.
  bool DeleteSelection(Prompter& prompter);
  // リンクに挿入: the lone task slot goes into the link from `from` to its
  // next task (see TaskTable::InsertIntoLink); false, with nothing changed,
  // when that does not apply. Inside a gesture (a drop) the gesture's step
  // takes this name.
  bool InsertIntoLink(int slot, int from);
  // Moves every selected box by offset: inside a gesture one move of the
  // drag, else a step of its own.
  void MoveSelectionBy(QPointF offset);
  // 整列 (see TaskTable::Tidy); true when a box moved.
  bool Tidy();

  // Moves every used box of the program shown by offset, as a change of
  // view (panning, scroll bars, 全体を表示, the field following a run): no
  // undo step and nothing unsaved. The steps on the stack (and a gesture
  // under way) move with it, so undo keeps the boxes where they stand
  // relative to each other.
  void ShiftView(QPointF offset);

  // A gesture on the canvas (a drag or a drop) is one step, however many
  // moves it takes.
  void BeginGesture();
  void MoveTo(int slot, QPointF top_left);  // also brings the box to the front
  bool Attach(int joint, int target);
  void EndGesture();
  bool InGesture() const { return gesture_.has_value(); }

  // ---- Outside the undo stack ----
  // Selects just slot (none for -1).
  void Select(int slot);
  // Selects exactly these slots (free ones are skipped).
  void SelectSlots(const QList<int>& chosen);
  // Adds slot to the selection or takes it out (Ctrl+click).
  void SetSelected(int slot, bool selected);
  // Every used slot.
  void SelectAll();
  // Adds to the selection every task that follows a selected one, to the
  // end of its chain.
  void SelectChains();
  // The task field's periodic reset of free slots.
  void ResetFreeSlots();

  // Open: replaces the table only when the file was read whole; the stack
  // starts afresh at a clean point.
  Status Load(const QString& path);
  // A recovery copy: read like a file, but unsaved; it belongs to the file
  // it was edited as (untitled when it had none).
  Status Restore(const QByteArray& bytes, const QString& path = Program::kUntitled);
  void New();
  // Writes the program to path; on success path becomes the program's file
  // and the stack's clean point.
  Status SaveTo(const QString& path);

  // Start: the run's own copy of the edited program (table and path),
  // shown until EndRun. The run colours its executing task in that copy and
  // a merge replaces the copy's table and path; the edited program, its
  // stack and its unsaved mark stay as they are.
  Program& BeginRun();
  void EndRun();
  bool Running() const { return running_; }
  // The task the run was last told of.
  int RunningSlot() const { return running_slot_; }
  // The run is about to execute the task at slot (told of every task; the
  // views hear of it at most every kRunningTaskMs).
  void RunReached(int slot);
  // A merge has replaced the run's program.
  void RunProgramReplaced();
  // The run has replaced its program at least once.
  bool RunChained() const { return chained_; }
  static constexpr int kRunningTaskMs = 50;

  // The whole table may have changed (tests that set up a table by hand).
  void AnnounceReset();

 signals:
  // Texts, links, positions or stacking of these slots changed.
  void slotsChanged(const QList<int>& changed);
  // Anything may have changed: read the whole table again.
  void tableReset();
  // The selection changed; slot is its lowest slot (-1 when empty).
  void selectionChanged(int slot);
  void pathChanged(const QString& path);
  void modifiedChanged(bool modified);
  // An edit made a step (replayed false), or undo or redo replayed one
  // (true): slots may have been freed or taken. `index` is the stack's
  // index after it.
  void edited(int index, bool replayed);
  // Just before a run starts (the recovery copy is written then).
  void runStarting();
  void runningChanged(bool running);
  // The program shown is another one: a run started or ended, or a merge
  // replaced the run's program. tableReset comes with it.
  void shownProgramChanged(const QString& path);
  // The task the run executes now; its box in the program shown is red.
  void runningTaskChanged(int slot);

 private:
  friend class TableStep;
  struct Snapshot {
    std::array<TaskRecord, kSlotCount> records;
    std::vector<int> order;
  };
  Snapshot Take() const;
  // Pushes the difference between `before` and the table as one step.
  bool Record(const Snapshot& before, const QString& name);
  template <typename Edit>
  bool Edit(const QString& name, Edit edit);
  Result<QList<int>> PasteClip(const TaskClip& clip, QPointF where, const QString& name);
  void Announce(const QList<int>& changed);
  void StartAfresh();
  // The edited program's file, told to whoever shows it.
  void SetPath(const QString& path);

  Program& program_;
  QUndoStack undo_;
  std::optional<Snapshot> gesture_;
  QString gesture_name_;  // the name of the gesture's step
  bool running_ = false;
  std::unique_ptr<Program> run_program_;  // the run's own copy, while it runs
  bool chained_ = false;
  int running_slot_ = 0;
  QTimer running_task_timer_;  // one announcement for a burst of tasks
  std::vector<int> selected_;  // as last announced
};
