#pragma once
#include <QString>
#include <set>
#include <vector>

#include "model/program.h"

class TaskTable;

// The breakpoints of the program being edited: the slots before which a run
// pauses. They are kept per program file in the user's settings, never in
// the program file itself. An untitled program keeps its set in memory until
// it is saved under a name.
class Breakpoints {
 public:
  // Reads the set of `file` afresh (a program opened, or a new one).
  void Load(const QString& file);
  // Loads the set of `file` when another file is current (a program chained
  // by a run); otherwise keeps the set as it is.
  void Follow(const QString& file);
  // The current set belongs to `file` from now on (saved under a new name).
  void MoveTo(const QString& file);

  bool Contains(int slot) const { return slots_.count(slot) > 0; }
  bool empty() const { return slots_.empty(); }
  const std::set<int>& marked() const { return slots_; }
  void Toggle(int slot);

  // Follows an edit of the table, made (replayed false) or undone or redone
  // (true); `index` is the undo stack's index after it. The breakpoint of a
  // task that went away is put aside: hidden, never paused at and not
  // saved. It comes back when undo or redo brings that very task back, and
  // is forgotten once another task takes its slot, so a new task never
  // inherits it. True when the breakpoints shown changed.
  bool FollowEdit(const TaskTable& table, int index, bool replayed);
  // The undo stack started afresh: what was put aside cannot come back.
  void ForgetAside();

 private:
  void Write() const;

  // A breakpoint whose task went away at stack index `index`: by undo (the
  // task comes back when redo passes that index again) or by an edit or
  // redo (it comes back when undo goes below it).
  struct Aside {
    int slot;
    int index;
    bool by_undo;
  };

  QString file_ = Program::kUntitled;
  std::set<int> slots_;
  std::vector<Aside> aside_;
  int index_ = 0;  // the stack index the set last followed
};
