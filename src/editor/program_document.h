#pragma once
#include <QList>
#include <QObject>
#include <QPointF>
#include <QUndoStack>
#include <array>
#include <optional>

#include "model/program.h"
#include "model/program_file.h"

class Prompter;

// The program as the editor sees it: the task table and its file, changed
// only through the named operations below. Each edit the user makes is one
// step of the undo stack; every change is announced, so the views redraw
// what changed instead of looking at the table again and again.
//
// Outside the stack: the selection (not saved), the periodic reset of free
// slots, and what a run does (it colours the executing task and a merge
// replaces the whole table; the run window works on the table directly).
class ProgramDocument : public QObject {
  Q_OBJECT
 public:
  explicit ProgramDocument(Program& program, QObject* parent = nullptr);
  ~ProgramDocument() override;

  const TaskTable& tasks() const { return program_.tasks; }
  const QString& path() const { return program_.path(); }
  // The run works on the program itself (see BeginRun).
  Program& program() { return program_; }
  QUndoStack& undoStack() { return undo_; }
  // Unsaved: the undo stack is away from the point of the last save or load.
  bool Modified() const { return !undo_.isClean(); }
  int Selected() const { return program_.tasks.Selected(); }

  // ---- Edits: one undo step each when something changed ----
  void Add(Prompter& prompter);
  // The new task, or why not (the message is shown; a refusal without
  // words has an empty one).
  Result<int> AddAfter(int slot, Prompter& prompter);
  // True when a task was deleted.
  bool Delete(Prompter& prompter);
  void Detach(Prompter& prompter);
  void SetText(int slot, const QString& text);
  // Moves every used box by offset (scroll bars, 全体を表示).
  void Pan(QPointF offset, const QString& step_name);
  // Moves the whole drawing without an undo step, as a change of view (the
  // field following a run): the steps on the stack move with it.
  void ShiftView(QPointF offset);

  // A gesture on the canvas (a drag, a pan, a drop) is one step, however
  // many moves it takes.
  void BeginGesture();
  void MoveTo(int slot, QPointF top_left);  // also brings the box to the front
  void PanBy(QPointF offset);
  bool Attach(int joint, int target);
  void EndGesture();
  bool InGesture() const { return gesture_.has_value(); }

  // ---- Outside the undo stack ----
  void Select(int slot);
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

  // A run changes highlights and may replace the whole table (merge); the
  // document tells the views when it starts and when it has ended, and a
  // merge clears the stack.
  void BeginRun();
  void EndRun();
  bool Running() const { return running_; }

  // The whole table may have changed (tests that set up a table by hand).
  void AnnounceReset();

 signals:
  // Texts, links, positions or stacking of these slots changed.
  void slotsChanged(const QList<int>& changed);
  // Anything may have changed: read the whole table again.
  void tableReset();
  void selectionChanged(int slot);
  void pathChanged(const QString& path);
  void modifiedChanged(bool modified);
  // Just before a run starts (the recovery copy is written then).
  void runStarting();
  void runningChanged(bool running);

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
  void Announce(const QList<int>& changed);
  void StartAfresh();

  Program& program_;
  QUndoStack undo_;
  std::optional<Snapshot> gesture_;
  bool running_ = false;
  bool replaced_in_run_ = false;
  int selected_ = -1;  // as last announced
};
