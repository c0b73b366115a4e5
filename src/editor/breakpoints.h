#pragma once
#include <QString>
#include <set>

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
  // Forgets the breakpoints of slots that hold no task, so that a task added
  // later into a freed slot does not inherit one.
  void Prune(const TaskTable& table);

 private:
  void Write() const;

  QString file_ = Program::kUntitled;
  std::set<int> slots_;
};
