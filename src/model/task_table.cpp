#include "model/task_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Between a task and the one added after it.
constexpr float kAddedGap = 16;
const QString kNoSpace = QStringLiteral("タスクの空きスペースがありません");
const QString kLinkedTo =
    QStringLiteral("削除できません\r\n\r\n[理由]\r\n他の命令から接続されている\r\nまたはジョイントである");
const QString kLinksOn = QStringLiteral("削除できません\r\n\r\n[理由]\r\n他の命令に接続している");
const QString kIsJoint = QStringLiteral("削除できません\r\n\r\n[理由]\r\nジョイントである");
const QString kNoSuccessor = QStringLiteral("削除できません\r\n\r\n[理由]\r\nつなぐ先の命令がない");
const QString kWouldLoop = QStringLiteral("削除できません\r\n\r\n[理由]\r\nつなぐと命令が自分自身か互いに接続される");

}  // namespace

TaskTable::TaskTable() { ResetToInitial(); }

void TaskTable::Clear() {
  slots_.fill(TaskRecord{});
  order_.resize(kSlotCount);
  for (int i = 0; i < kSlotCount; ++i) order_[size_t(i)] = i;
}

void TaskTable::ResetToInitial() {
  Clear();
  slots_[0].text = kStartText;
  slots_[0].link = QStringLiteral("1");
  BringToFront(0);
  slots_[1].text = kJointText;
  slots_[1].link = QStringLiteral("-1");
}

int TaskTable::FirstFreeSlot() const {
  for (int i = 0; i < kSlotCount; ++i)
    if (slots_[size_t(i)].Free()) return i;
  return -1;
}

int TaskTable::FreeSlotCount() const {
  return int(std::count_if(slots_.begin(), slots_.end(), [](const TaskRecord& r) { return r.Free(); }));
}

int TaskTable::Selected() const {
  for (int i = 0; i < kSlotCount; ++i)
    if (slots_[size_t(i)].highlighted) return i;
  return -1;
}

std::vector<int> TaskTable::SelectedSlots() const {
  std::vector<int> selected;
  for (int i = 0; i < kSlotCount; ++i)
    if (slots_[size_t(i)].highlighted) selected.push_back(i);
  return selected;
}

void TaskTable::SetSelected(int slot, bool selected) {
  if (slot < 0 || slot >= kSlotCount) return;
  TaskRecord& r = slots_[size_t(slot)];
  r.highlighted = selected && !r.Free();
}

void TaskTable::ClearHighlight() {
  for (auto& r : slots_) r.highlighted = false;
}

void TaskTable::Select(int slot) {
  ClearHighlight();
  if (slot >= 0 && slot < kSlotCount) slots_[size_t(slot)].highlighted = true;
}

void TaskTable::BringToFront(int slot) {
  auto it = std::find(order_.begin(), order_.end(), slot);
  if (it == order_.end()) return;
  order_.erase(it);
  order_.push_back(slot);
}

void TaskTable::SetStackingOrder(const std::vector<int>& order) {
  if (order.size() == size_t(kSlotCount)) order_ = order;
}

void TaskTable::ResetFreeSlots() {
  for (auto& r : slots_) {
    if (!r.Free()) continue;
    r.left = r.top = 0;
    r.link = QStringLiteral("-1");
    r.highlighted = false;
  }
}

int TaskTable::LinkTarget(const QString& link) {
  // Only plain decimal digits name a slot; signs, blanks and other text do not.
  if (link.isEmpty() || link.size() > 3) return -1;
  int value = 0;
  for (QChar c : link) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value < kSlotCount ? value : -1;
}

Status TaskTable::AddTask() {
  if (FreeSlotCount() < 2) return Error{kNoSpace};
  const int n = FirstFreeSlot();
  slots_[size_t(n)].text = kNopText;
  const int m = FirstFreeSlot();
  slots_[size_t(n)].link = QString::number(m);
  BringToFront(n);
  slots_[size_t(m)].text = kJointText;
  slots_[size_t(m)].link = QStringLiteral("-1");
  return Ok();
}

Result<bool> TaskTable::DeleteSelected() {
  // Nothing may link to the selected task.
  for (int i = 0; i < kSlotCount; ++i) {
    const int target = Next(i);
    if (target >= 0 && slots_[size_t(target)].highlighted) return Error{kLinkedTo};
  }
  // The start task in slot 0 is never deleted; a task goes with its joint.
  for (int i = 1; i < kSlotCount; ++i) {
    TaskRecord& r = slots_[size_t(i)];
    if (!r.highlighted || r.Free() || r.IsJoint()) continue;
    const int joint = Next(i);
    if (joint < 0 || !slots_[size_t(joint)].IsJoint()) return Error{kLinksOn};
    r.text.clear();
    slots_[size_t(joint)].text.clear();
    return true;
  }
  return false;
}

Status TaskTable::DetachSelected() {
  for (int i = 0; i < kSlotCount; ++i) {
    TaskRecord& r = slots_[size_t(i)];
    if (!r.highlighted || r.Free() || r.IsJoint()) continue;
    const int next = Next(i);
    if (next >= 0 && slots_[size_t(next)].IsJoint()) continue;  // already ends in a joint
    if (FreeSlotCount() == 0) return Error{kNoSpace};
    GiveJoint(i);
  }
  return Ok();
}

void TaskTable::GiveJoint(int slot) {
  const int n = FirstFreeSlot();
  TaskRecord& r = slots_[size_t(slot)];
  r.link = QString::number(n);
  BringToFront(slot);
  TaskRecord& joint = slots_[size_t(n)];
  joint.left = float(std::nearbyint(r.left));
  joint.top = float(std::nearbyint(r.top));
  joint.text = kJointText;
  joint.link = QStringLiteral("-1");
  joint.highlighted = false;
}

// The rules of 削除してつなぐ, for the selected task T:
// - Without a selection, and for the start task (slot 0 is never deleted),
//   nothing happens and nothing is said, as with 命令を削除する.
// - A joint is refused: it is the end of a chain, there is nothing to join.
// - T's link must lead to a task (a hand-edited file may break it), else
//   refused.
// - T's successor is a task: every task that links to T (there may be
//   several, or none when T heads a chain) links to that task instead. It is
//   refused when that would link a task to itself or two tasks to each other
//   (T in a loop of two or three tasks).
// - T's successor is its joint: T's first predecessor takes the joint over;
//   every further predecessor ends in a fresh joint of its own, as
//   ｼﾞｮｲﾝﾄを外す gives it (a joint has one predecessor only), refused when
//   there are not enough free slots counting T's. Without predecessors the
//   joint goes with T, as with 命令を削除する.
// T is freed as 命令を削除する frees a task (its text emptied, its box red
// until the refresh), except that its link is cut at once: a freed slot
// must not count as a predecessor of the task that followed it.
Result<bool> TaskTable::DeleteAndJoinSelected() {
  const int slot = Selected();
  if (slot <= 0) return false;
  TaskRecord& task = slots_[size_t(slot)];
  if (task.Free()) return false;
  if (task.IsJoint()) return Error{kIsJoint};
  const int next = Next(slot);
  if (next <= 0 || next == slot || slots_[size_t(next)].Free()) return Error{kNoSuccessor};
  std::vector<int> before;
  for (int i = 0; i < kSlotCount; ++i)
    if (i != slot && Next(i) == slot && !slots_[size_t(i)].Free()) before.push_back(i);

  auto free_task = [&] {
    task.text.clear();
    task.link = QStringLiteral("-1");
  };
  if (!slots_[size_t(next)].IsJoint()) {
    for (int i : before)
      if (i == next || Next(next) == i) return Error{kWouldLoop};
    for (int i : before) slots_[size_t(i)].link = QString::number(next);
    free_task();
    return true;
  }
  if (before.empty()) {
    free_task();
    slots_[size_t(next)].text.clear();
    return true;
  }
  if (FreeSlotCount() + 1 < int(before.size()) - 1) return Error{kNoSpace};
  slots_[size_t(before.front())].link = QString::number(next);
  free_task();
  for (size_t k = 1; k < before.size(); ++k) GiveJoint(before[k]);
  return true;
}

int TaskTable::AttachingTask(int joint, int target) const {
  if (joint < 0 || joint >= kSlotCount || target <= 0 || target >= kSlotCount) return -1;
  const TaskRecord& j = slots_[size_t(joint)];
  const TaskRecord& t = slots_[size_t(target)];
  if (target == joint || !j.IsJoint() || t.Free() || t.IsJoint()) return -1;
  const int target_next = Next(target);
  if (target_next == joint) return -1;
  for (int y = 0; y < kSlotCount; ++y) {
    if (Next(y) != joint) continue;
    if (target_next == y) continue;  // y -> target -> y would be a loop of two
    return y;
  }
  return -1;
}

bool TaskTable::AttachJoint(int joint, int target) {
  const int y = AttachingTask(joint, target);
  if (y < 0) return false;
  slots_[size_t(y)].link = QString::number(target);
  slots_[size_t(joint)].text.clear();
  return true;
}

Result<int> TaskTable::AddAfter(int slot) {
  if (slot < 0 || slot >= kSlotCount) return Error{};
  const TaskRecord& before = slots_[size_t(slot)];
  if (before.Free() || before.IsJoint()) return Error{};
  const int n = FirstFreeSlot();
  if (n < 0) return Error{kNoSpace};
  TaskRecord& added = slots_[size_t(n)];
  added.text = kNopText;
  added.link = before.link;  // the old successor follows the new task
  added.left = float(std::nearbyint(before.left));
  added.top = float(std::nearbyint(before.top)) + kBoxHeight + kAddedGap;
  added.highlighted = false;
  slots_[size_t(slot)].link = QString::number(n);
  BringToFront(n);
  return n;
}
