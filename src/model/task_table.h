#pragma once
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "model/instruction.h"
#include "model/result.h"

inline constexpr int kSlotCount = 512;
inline constexpr int kBoxWidth = 217;
inline constexpr int kBoxHeight = 49;

inline const QString kStartText = QStringLiteral("RUN：開始");
inline const QString kJointText = QStringLiteral("JIN：ジョイント");
inline const QString kNopText = QStringLiteral("NOP：何もしない");

// How the editor names a task to the user: "タスク 12：" and its text.
inline QString TaskLine(int slot, const QString& text) { return QStringLiteral("タスク %1：%2").arg(slot).arg(text); }

// One slot of the table. An empty text is what makes a slot free.
struct TaskRecord {
  QString text;
  QString link = QStringLiteral("-1");  // kept verbatim; a number only when followed
  float left = 0, top = 0;
  bool highlighted = false;  // red: the selected task, or the one executing

  bool Free() const { return text.isEmpty(); }
  bool IsJoint() const { return text == kJointText; }

  // The instruction the text names. It is parsed once per text: the cache
  // keeps a shared copy of the text it parsed, and any change of the text
  // detaches from that copy.
  std::optional<Instruction> instruction() const {
    if (!parsed_text_.isSharedWith(text)) {
      parsed_text_ = text;
      parsed_ = ParseMnemonic(text);
    }
    return parsed_;
  }

  mutable QString parsed_text_ = {};
  mutable std::optional<Instruction> parsed_ = {};
};

// The program: 512 task slots, their stacking order, and the editing
// operations that keep chains well formed. The start task always sits in
// slot 0.
class TaskTable {
 public:
  TaskTable();  // the initial program

  TaskRecord& operator[](int slot) { return slots_[size_t(slot)]; }
  const TaskRecord& operator[](int slot) const { return slots_[size_t(slot)]; }

  // Every slot free at (0, 0) with link "-1" and normal highlight.
  void Clear();
  // Start task in slot 0 linked to a joint in slot 1.
  void ResetToInitial();

  int FirstFreeSlot() const;  // lowest free slot, -1 when none
  int FreeSlotCount() const;

  // The lowest red slot, -1 when none.
  int Selected() const;
  // Every red slot, lowest first: the selection (several tasks may be
  // selected at once).
  std::vector<int> SelectedSlots() const;
  // Clears every highlight, then makes slot red.
  void Select(int slot);
  // Adds slot to the selection or takes it out; free slots are never selected.
  void SetSelected(int slot, bool selected);
  void ClearHighlight();

  // Slots from the bottom of the stack to the top.
  const std::vector<int>& StackingOrder() const { return order_; }
  void BringToFront(int slot);
  // Puts back an order taken earlier (undo); ignored unless it holds every slot.
  void SetStackingOrder(const std::vector<int>& order);

  // What the task field's periodic refresh does to free slots.
  void ResetFreeSlots();

  // The slot a link text names, or -1 for "-1" and for anything that is not
  // a slot number 0..511 (possible in a hand-edited file).
  static int LinkTarget(const QString& link);
  int Next(int slot) const { return LinkTarget(slots_[size_t(slot)].link); }

  // Editing operations. Each changes nothing when it refuses, and then
  // returns the reason to tell the user.
  // A new task with its joint in the lowest free slots.
  Status AddTask();
  // Frees the selected task with its joint; false when nothing was selected.
  Result<bool> DeleteSelected();
  // Frees the selected task from inside its chain and links every task
  // before it to the task after it; false when nothing was selected or the
  // start task was (see the rules in the definition).
  Result<bool> DeleteAndJoinSelected();
  // Gives every selected task that links elsewhere a joint of its own.
  Status DetachSelected();
  // Attaches the chain ending in joint to target; false when refused.
  bool AttachJoint(int joint, int target);
  // The task whose link AttachJoint would turn to target, -1 when it would refuse.
  int AttachingTask(int joint, int target) const;
  // Puts a new task between slot and its successor, just below slot's box,
  // and returns it. Refused without a free slot, and with no words when
  // slot is free or a joint (there is nowhere to add).
  Result<int> AddAfter(int slot);

 private:
  // Ends slot's chain in a fresh joint in the lowest free slot, under its box.
  void GiveJoint(int slot);

  std::array<TaskRecord, kSlotCount> slots_;
  std::vector<int> order_;
};
