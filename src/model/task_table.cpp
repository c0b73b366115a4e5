#include "model/task_table.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>

#include "model/task_text.h"

namespace {

const QString kNoSpace = QStringLiteral("タスクの空きスペースがありません");
const QString kLinkedTo =
    QStringLiteral("削除できません\r\n\r\n[理由]\r\n他の命令から接続されている\r\nまたはジョイントである");
const QString kLinksOn = QStringLiteral("削除できません\r\n\r\n[理由]\r\n他の命令に接続している");
const QString kIsJoint = QStringLiteral("削除できません\r\n\r\n[理由]\r\nジョイントである");
const QString kNoSuccessor = QStringLiteral("削除できません\r\n\r\n[理由]\r\nつなぐ先の命令がない");
const QString kWouldLoop = QStringLiteral("削除できません\r\n\r\n[理由]\r\nつなぐと命令が自分自身か互いに接続される");

QRectF BoxOf(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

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

// The selected tasks still in use: a slot just freed stays red until the
// refresh.
std::vector<int> TaskTable::SelectedTasks() const {
  std::vector<int> chosen = SelectedSlots();
  std::erase_if(chosen, [this](int s) { return slots_[size_t(s)].Free(); });
  return chosen;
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
  const float left = float(std::nearbyint(before.left));
  const float top = float(std::nearbyint(before.top)) + kBoxStep;
  // A joint that lay on slot's box goes on ending the chain: it moves by
  // as much as the end of the chain does.
  const int old_next = Next(slot);
  int carried = -1;
  if (old_next >= 0 && slots_[size_t(old_next)].IsJoint() && Predecessors(old_next) == std::vector<int>{slot} &&
      BoxOf(slots_[size_t(old_next)]).intersects(BoxOf(before)))
    carried = old_next;
  MakeRoomBelow(slot, top, carried);
  if (carried >= 0) {
    TaskRecord& joint = slots_[size_t(carried)];
    joint.left += left - before.left;
    joint.top += top - before.top;
  }
  TaskRecord& added = slots_[size_t(n)];
  added.text = kNopText;
  added.link = before.link;  // the old successor follows the new task
  added.left = left;
  added.top = top;
  added.highlighted = false;
  slots_[size_t(slot)].link = QString::number(n);
  BringToFront(n);
  return n;
}

// Every box of slot's column (its extent across overlaps slot's box) that
// lies below slot's top, but `stays`, moves down by as much as the first of
// them needs to stand a box step below `top`, so the column keeps its
// spacing.
void TaskTable::MakeRoomBelow(int slot, float top, int stays) {
  const TaskRecord& above = slots_[size_t(slot)];
  std::vector<int> below;
  float first_below = std::numeric_limits<float>::max();
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = slots_[size_t(i)];
    if (i == slot || i == stays || r.Free()) continue;
    if (r.left >= above.left + kBoxWidth || r.left + kBoxWidth <= above.left || r.top <= above.top) continue;
    below.push_back(i);
    first_below = std::min(first_below, r.top);
  }
  const float shift = below.empty() ? 0 : std::max(0.f, top + kBoxStep - first_below);
  for (int i : below) slots_[size_t(i)].top += shift;
}

std::vector<int> TaskTable::Predecessors(int slot) const {
  std::vector<int> found;
  if (slot < 0 || slot >= kSlotCount) return found;
  for (int i = 0; i < kSlotCount; ++i)
    if (Next(i) == slot && !slots_[size_t(i)].Free()) found.push_back(i);
  return found;
}

// A block at top-left p overlaps a box (with the clearance) exactly when p
// lies inside the box grown by the block's size and the clearance. The
// nearest free p is `near` itself, or lies on a row through the top or
// bottom edge of a grown box, or on the row of `near` (across to a left or
// right edge). Row by row, nearest first, the nearest free point of a row is
// `near`'s column or an end of the run of grown boxes that covers it.
QPointF TaskTable::FreePlace(QPointF near, QSizeF size, const std::vector<int>& ignore) const {
  std::vector<QRectF> blocked;
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = slots_[size_t(i)];
    if (r.Free() || std::find(ignore.begin(), ignore.end(), i) != ignore.end()) continue;
    blocked.emplace_back(r.left - kClearance - size.width(), r.top - kClearance - size.height(),
                         kBoxWidth + size.width() + 2 * kClearance, kBoxHeight + size.height() + 2 * kClearance);
  }
  std::sort(blocked.begin(), blocked.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
  std::vector<double> rows{near.y()};
  for (const QRectF& b : blocked) rows.insert(rows.end(), {b.top(), b.bottom()});
  // Of two places as near, the lower one, then the one to the right.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [&](double a, double b) { return std::abs(a - near.y()) < std::abs(b - near.y()); });
  // The nearest free x on the row at y: the run of boxes (open intervals,
  // taken left to right) that holds near.x is left at either end.
  auto nearest_on_row = [&](double y) {
    double run_left = 0, run_right = 0;
    bool in_run = false;
    for (const QRectF& b : blocked) {
      if (!(y > b.top() && y < b.bottom())) continue;
      if (in_run && b.left() < run_right) {
        run_right = std::max(run_right, b.right());
        continue;
      }
      if (in_run && near.x() > run_left && near.x() < run_right) break;  // the run that holds near.x ends
      run_left = b.left();
      run_right = b.right();
      in_run = true;
      if (run_left >= near.x()) break;  // no later run can hold near.x
    }
    if (!in_run || near.x() <= run_left || near.x() >= run_right) return near.x();
    return near.x() - run_left < run_right - near.x() ? run_left : run_right;
  };
  double best = std::numeric_limits<double>::max();
  QPointF found = near;
  for (double y : rows) {
    const double dy2 = (y - near.y()) * (y - near.y());
    if (dy2 >= best) break;
    const double x = nearest_on_row(y);
    const double d2 = dy2 + (x - near.x()) * (x - near.x());
    if (d2 < best) {
      best = d2;
      found = {x, y};
    }
  }
  return found;
}

Status TaskTable::AddTaskNear(QPointF near) {
  const QPointF place = FreePlace(near, QSizeF(kBoxWidth, kBoxStep + kBoxHeight));
  const int n = FirstFreeSlot();
  TRY(AddTask());
  const int m = Next(n);
  slots_[size_t(n)].left = slots_[size_t(m)].left = float(place.x());
  slots_[size_t(n)].top = float(place.y());
  slots_[size_t(m)].top = float(place.y()) + kBoxStep;
  return Ok();
}

bool TaskTable::IsLone(int slot) const {
  if (slot <= 0 || slot >= kSlotCount) return false;
  const TaskRecord& r = slots_[size_t(slot)];
  if (r.Free() || r.IsJoint() || !Predecessors(slot).empty()) return false;
  const int next = Next(slot);
  if (next < 0 || slots_[size_t(next)].Free()) return true;  // links to nothing (a hand-edited file)
  return slots_[size_t(next)].IsJoint() && Predecessors(next) == std::vector<int>{slot};
}

bool TaskTable::CanInsertIntoLink(int slot, int from) const {
  if (from < 0 || from >= kSlotCount || from == slot || !IsLone(slot)) return false;
  const TaskRecord& f = slots_[size_t(from)];
  if (f.Free() || f.IsJoint()) return false;
  // Nothing links to slot, so from's next is neither slot nor slot's joint.
  const int next = Next(from);
  return next > 0 && next != from && !slots_[size_t(next)].Free();
}

bool TaskTable::InsertIntoLink(int slot, int from) {
  if (!CanInsertIntoLink(slot, from)) return false;
  const int own = Next(slot);
  if (own >= 0 && slots_[size_t(own)].IsJoint()) {
    slots_[size_t(own)].text.clear();
    slots_[size_t(own)].link = QStringLiteral("-1");
  }
  slots_[size_t(slot)].link = slots_[size_t(from)].link;
  slots_[size_t(from)].link = QString::number(slot);
  // Dropped on top of other boxes: it goes a box step below from instead,
  // and the boxes below make room as for an added task.
  TaskRecord& task = slots_[size_t(slot)];
  bool covers = false;
  for (int i = 0; i < kSlotCount && !covers; ++i)
    covers = i != slot && !slots_[size_t(i)].Free() && BoxOf(slots_[size_t(i)]).intersects(BoxOf(task));
  if (covers) {
    const TaskRecord& before = slots_[size_t(from)];
    task.left = float(std::nearbyint(before.left));
    task.top = float(std::nearbyint(before.top)) + kBoxStep;
    MakeRoomBelow(from, task.top, slot);
  }
  return true;
}

Result<bool> TaskTable::DeleteAndJoinSelection() {
  const std::vector<int> chosen = SelectedTasks();
  if (chosen.size() <= 1) return DeleteAndJoinSelected();
  std::array<bool, kSlotCount> removed{};
  int count = 0;
  bool joint_chosen = false;
  for (int s : chosen) {
    const TaskRecord& r = slots_[size_t(s)];
    if (s == 0 || r.Free()) continue;  // the start task stays
    if (r.IsJoint()) {
      joint_chosen = true;
      continue;
    }
    removed[size_t(s)] = true;
    ++count;
  }
  if (count == 0) return joint_chosen ? Result<bool>(Error{kIsJoint}) : Result<bool>(false);

  // Where each task left that led into freed tasks links now (-1: to a
  // fresh joint).
  std::vector<std::pair<int, int>> relinked;
  std::array<bool, kSlotCount> joint_taken{};
  for (int p = 0; p < kSlotCount; ++p) {
    const TaskRecord& r = slots_[size_t(p)];
    if (r.Free() || r.IsJoint() || removed[size_t(p)]) continue;
    int t = Next(p);
    if (t < 0 || !removed[size_t(t)]) continue;
    int steps = 0;
    while (t >= 0 && removed[size_t(t)] && steps <= count) {
      t = Next(t);
      ++steps;
    }
    if (steps > count) {
      relinked.emplace_back(p, -1);  // the freed tasks after p only loop
    } else if (t <= 0 || slots_[size_t(t)].Free()) {
      return Error{kNoSuccessor};
    } else if (t == p) {
      return Error{kWouldLoop};
    } else if (slots_[size_t(t)].IsJoint()) {
      relinked.emplace_back(p, joint_taken[size_t(t)] ? -1 : t);
      joint_taken[size_t(t)] = true;
    } else {
      relinked.emplace_back(p, t);
    }
  }
  auto next_after = [&](int slot) {
    for (const auto& [p, t] : relinked)
      if (p == slot) return t;
    return Next(slot);
  };
  for (const auto& [p, t] : relinked)
    if (t >= 0 && next_after(t) == p) return Error{kWouldLoop};
  // Joints left without a predecessor go with the tasks.
  std::vector<int> orphaned;
  for (int j = 0; j < kSlotCount; ++j) {
    if (!slots_[size_t(j)].IsJoint() || joint_taken[size_t(j)]) continue;
    const std::vector<int> before = Predecessors(j);
    if (!before.empty() && std::all_of(before.begin(), before.end(), [&](int p) { return removed[size_t(p)]; }))
      orphaned.push_back(j);
  }
  const int fresh = int(std::count_if(relinked.begin(), relinked.end(), [](const auto& pt) { return pt.second < 0; }));
  if (FreeSlotCount() + count + int(orphaned.size()) < fresh) return Error{kNoSpace};

  for (int s = 0; s < kSlotCount; ++s)
    if (removed[size_t(s)]) {
      slots_[size_t(s)].text.clear();
      slots_[size_t(s)].link = QStringLiteral("-1");
    }
  for (int j : orphaned) slots_[size_t(j)].text.clear();
  for (const auto& [p, t] : relinked)
    if (t >= 0) slots_[size_t(p)].link = QString::number(t);
  for (const auto& [p, t] : relinked)
    if (t < 0) GiveJoint(p);
  return true;
}

bool TaskTable::MoveSelectionBy(QPointF offset) {
  const std::vector<int> chosen = SelectedTasks();
  if (chosen.empty()) return false;
  for (int s : chosen) {
    slots_[size_t(s)].left += float(offset.x());
    slots_[size_t(s)].top += float(offset.y());
  }
  const std::vector<int> order = order_;
  for (int s : order)
    if (slots_[size_t(s)].highlighted) BringToFront(s);
  return true;
}

bool TaskTable::Tidy() {
  // The tasks to lay out: every used one, or those linked either way with a
  // selected one.
  std::array<bool, kSlotCount> taken{};
  const std::vector<int> chosen = SelectedTasks();
  {
    std::array<int, kSlotCount> group{};
    std::iota(group.begin(), group.end(), 0);
    auto root = [&](int s) {
      while (group[size_t(s)] != s) s = group[size_t(s)] = group[size_t(group[size_t(s)])];
      return s;
    };
    for (int i = 0; i < kSlotCount; ++i) {
      const int next = Next(i);
      if (!slots_[size_t(i)].Free() && next >= 0 && !slots_[size_t(next)].Free()) group[size_t(root(i))] = root(next);
    }
    std::array<bool, kSlotCount> chosen_group{};
    for (int s : chosen) chosen_group[size_t(root(s))] = true;
    for (int i = 0; i < kSlotCount; ++i)
      taken[size_t(i)] = !slots_[size_t(i)].Free() && (chosen.empty() || chosen_group[size_t(root(i))]);
  }
  std::vector<int> heads;
  for (int i = 0; i < kSlotCount; ++i) {
    if (!taken[size_t(i)]) continue;
    const std::vector<int> before = Predecessors(i);
    if (std::none_of(before.begin(), before.end(), [&](int p) { return taken[size_t(p)]; })) heads.push_back(i);
  }
  // The start task first, then from left to right, top to bottom.
  std::stable_sort(heads.begin(), heads.end(), [&](int a, int b) {
    if ((a == 0) != (b == 0)) return a == 0;
    const TaskRecord &ra = slots_[size_t(a)], &rb = slots_[size_t(b)];
    return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
  });
  // The head that a comparison's label or a call's function names.
  auto jumped_to = [&](const TaskRecord& r) -> int {
    const std::optional<Instruction> what = r.instruction();
    if (what != Instruction::CMP && what != Instruction::CLL) return -1;
    const Instruction head_kind = what == Instruction::CMP ? Instruction::LBL : Instruction::FUN;
    const QString name = GetOperandText(r.text, what == Instruction::CMP ? 2 : 1);
    for (int h : heads) {
      const TaskRecord& head = slots_[size_t(h)];
      if (head.instruction() == head_kind && GetOperandText(head.text, 1) == name) return h;
    }
    return -1;
  };

  std::vector<std::vector<int>> columns;
  std::array<bool, kSlotCount> placed{};
  std::deque<int> jumped;
  auto lay_column = [&](int head) {
    std::vector<int> column;
    for (int t = head; t >= 0 && taken[size_t(t)] && !placed[size_t(t)]; t = Next(t)) {
      placed[size_t(t)] = true;
      column.push_back(t);
    }
    for (int t : column)
      if (const int h = jumped_to(slots_[size_t(t)]); h >= 0 && !placed[size_t(h)]) jumped.push_back(h);
    if (!column.empty()) columns.push_back(std::move(column));
  };
  for (size_t k = 0; k < heads.size();) {
    if (!jumped.empty()) {
      const int h = jumped.front();
      jumped.pop_front();
      lay_column(h);
    } else {
      lay_column(heads[k++]);
    }
  }
  while (!jumped.empty()) {
    lay_column(jumped.front());
    jumped.pop_front();
  }
  // What is left are loops that nothing leads into: each from its topmost box.
  for (;;) {
    int first = -1;
    for (int i = 0; i < kSlotCount; ++i) {
      if (!taken[size_t(i)] || placed[size_t(i)]) continue;
      const TaskRecord& r = slots_[size_t(i)];
      if (first < 0 || r.top < slots_[size_t(first)].top ||
          (r.top == slots_[size_t(first)].top && r.left < slots_[size_t(first)].left))
        first = i;
    }
    if (first < 0) break;
    lay_column(first);
  }
  if (columns.empty()) return false;

  QRectF used;
  std::vector<int> laid;
  size_t rows = 0;
  for (const std::vector<int>& column : columns) {
    rows = std::max(rows, column.size());
    for (int t : column) {
      used |= BoxOf(slots_[size_t(t)]);
      laid.push_back(t);
    }
  }
  const QSizeF size(double(columns.size()) * (kBoxWidth + kColumnGap) - kColumnGap,
                    double(rows - 1) * kBoxStep + kBoxHeight);
  const QPointF corner(std::nearbyint(used.left()), std::nearbyint(used.top()));
  const QPointF origin = FreePlace(corner, size, laid);
  bool moved = false;
  for (size_t c = 0; c < columns.size(); ++c)
    for (size_t row = 0; row < columns[c].size(); ++row) {
      TaskRecord& r = slots_[size_t(columns[c][row])];
      const float left = float(origin.x() + double(c) * (kBoxWidth + kColumnGap));
      const float top = float(origin.y() + double(row) * kBoxStep);
      moved = moved || r.left != left || r.top != top;
      r.left = left;
      r.top = top;
    }
  return moved;
}
