#pragma once
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "model/instruction.h"
#include "model/result.h"

inline constexpr int kSlotCount = 512;
inline constexpr int kBoxWidth = 217;
inline constexpr int kBoxHeight = 49;
// From one box to the next down a column: a new task below the one before
// it, and the rows of 整列.
inline constexpr float kBoxStep = kBoxHeight + 16;
// Between the columns of 整列, room for the links that cross over.
inline constexpr float kColumnGap = 40;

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
  // The same without slots freed since they were selected (they stay red
  // until the refresh).
  std::vector<int> SelectedTasks() const;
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
  // Puts a new task between slot and its successor, one box step below
  // slot's box, and returns it. The boxes below slot in its column (those
  // whose extent across overlaps slot's box) move down to make room, and a
  // joint lying on slot's box moves along with the end of the chain.
  // Refused without a free slot, and with no words when slot is free or a
  // joint (there is nowhere to add).
  Result<int> AddAfter(int slot);

  // ---- Building chains: placing, inserting, deleting a selection, 整列 ----

  // The used tasks that link to slot (free slots with a stale link do not).
  std::vector<int> Predecessors(int slot) const;
  // The top-left corner nearest to `near` where a block of `size` keeps
  // clear of every used box but those in `ignore` (at least kClearance
  // between them).
  QPointF FreePlace(QPointF near, QSizeF size = QSizeF(kBoxWidth, kBoxHeight),
                    const std::vector<int>& ignore = {}) const;
  static constexpr double kClearance = 8;
  // AddTask with a place: the new task stands at the free place nearest
  // `near` (its top-left corner), its joint one box step below it.
  Status AddTaskNear(QPointF near);
  // A lone task: neither the start task nor a joint, nothing links to it,
  // and it links to nothing but, if anything, a joint of its own.
  bool IsLone(int slot) const;
  // Whether InsertIntoLink(slot, from) would insert.
  bool CanInsertIntoLink(int slot, int from) const;
  // Puts the lone task slot into the link from `from` to its next task:
  // from links to slot and slot to from's old next; slot's own joint is
  // freed. slot stays where it was put unless it lies on another box: then
  // it goes a box step below from and the boxes below make room, as after
  // AddAfter. False, with nothing changed, when slot is not lone, from is
  // not a task with a next task, or the result would link a task to itself,
  // to the start task or two tasks to each other.
  bool InsertIntoLink(int slot, int from);
  // 削除してつなぐ for the whole selection. One selected task follows
  // DeleteAndJoinSelected. With several, every selected task but the start
  // task and joints is freed, and each task left that led into the freed
  // ones links to the first task after them: a task takes over the joint
  // there (the first of them; any further one gets a fresh joint), and a
  // task whose freed successors only loop among themselves ends in a fresh
  // joint. A joint whose every predecessor went goes too. Refused, with
  // nothing changed, when a chain would link a task to itself or two tasks
  // to each other, when a freed task leads nowhere, and without enough
  // free slots for the fresh joints.
  Result<bool> DeleteAndJoinSelection();
  // Moves every selected box by offset and brings them to the front
  // (keeping their order); false when nothing is selected.
  bool MoveSelectionBy(QPointF offset);
  // 整列: lays out the chains that hold a selected task (every task linked
  // with it either way), or every task when none is selected, in columns
  // kColumnGap apart with rows a box step apart: a column for each chain
  // from its head down to its joint; a chain that joins another ends where
  // it meets it; the chain of the start task comes first, then the chains
  // that a placed task jumps to (a label of a comparison, a function of a
  // call), then the others from left to right as they stood; loops without
  // a head come last. The columns start at the top-left corner of the boxes
  // they take, moved to the nearest place clear of the boxes left where
  // they are. True when a box moved.
  bool Tidy();

 private:
  // Ends slot's chain in a fresh joint in the lowest free slot, under its box.
  void GiveJoint(int slot);
  // Moves the boxes below slot in its column down to stand a box step
  // below `top` (all but `stays`).
  void MakeRoomBelow(int slot, float top, int stays);

  std::array<TaskRecord, kSlotCount> slots_;
  std::vector<int> order_;
};
