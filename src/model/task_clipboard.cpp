#include "model/task_clipboard.h"

#include <QRectF>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/cp932.h"
#include "model/program_file.h"

namespace {

constexpr int kLinesPerRecord = 5;
// Between a pasted box and a box already there.
constexpr double kGap = 16;
// More text than any copy of a whole program is not read.
constexpr qsizetype kMaxClipChars = kMaxProgramFileBytes;

const QString kNoSpace = QStringLiteral("タスクの空きスペースがありません");
const QString kNotTasks = QStringLiteral("クリップボードにタスクがありません");
const QString kCutShort = QStringLiteral("クリップボードのタスクが途中で終わっています");

Error BadLine(qsizetype line) {
  return Error{QStringLiteral("クリップボードのタスクを読めません（%1 行目）").arg(line)};
}

Error StartTaskAt(qsizetype line) {
  return Error{QStringLiteral("開始の命令は貼り付けられません（%1 行目）").arg(line)};
}

Error Unsavable(qsizetype line) {
  return Error{QStringLiteral("クリップボードのタスクに保存できない文字が含まれています（%1 行目）").arg(line)};
}

bool IsStartTask(int slot, const TaskRecord& r) { return slot == 0 || r.text == kStartText; }

}  // namespace

TaskClip CopyTasks(const TaskTable& table, const std::vector<int>& chosen) {
  std::vector<bool> picked(kSlotCount, false);
  for (int slot : chosen)
    if (slot >= 0 && slot < kSlotCount && !table[slot].Free() && !IsStartTask(slot, table[slot]))
      picked[size_t(slot)] = true;
  // A joint goes with the first copied task that links to it; a joint that
  // none does stays behind.
  std::vector<int> joint_owner(kSlotCount, -1);
  for (int i = 0; i < kSlotCount; ++i) {
    if (!picked[size_t(i)] || table[i].IsJoint()) continue;
    const int next = table.Next(i);
    if (next >= 0 && picked[size_t(next)] && table[next].IsJoint() && joint_owner[size_t(next)] < 0)
      joint_owner[size_t(next)] = i;
  }
  TaskClip clip;
  std::vector<int> record_of(kSlotCount, -1);
  for (int i = 0; i < kSlotCount; ++i) {
    if (!picked[size_t(i)] || (table[i].IsJoint() && joint_owner[size_t(i)] < 0)) continue;
    record_of[size_t(i)] = int(clip.size());
    clip.push_back({table[i].text, -1, table[i].left, table[i].top, i});
  }
  if (clip.empty()) return clip;
  const size_t copied = clip.size();
  for (size_t k = 0; k < copied; ++k) {
    const int slot = clip[k].source;
    if (table[slot].IsJoint()) continue;
    const int next = table.Next(slot);
    const bool inside = next >= 0 && record_of[size_t(next)] >= 0 && next != slot && table.Next(next) != slot &&
                        (!table[next].IsJoint() || joint_owner[size_t(next)] == slot);
    if (inside) {
      clip[k].next = record_of[size_t(next)];
      continue;
    }
    // The link leaves the copy: a joint of its own, under its box.
    clip[k].next = int(clip.size());
    clip.push_back({kJointText, -1, float(std::nearbyint(clip[k].left)), float(std::nearbyint(clip[k].top)), -1});
  }
  // Positions from the group's top-left corner, in whole pixels.
  float left = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::max();
  for (const ClipTask& c : clip) {
    left = std::min(left, c.left);
    top = std::min(top, c.top);
  }
  for (ClipTask& c : clip) {
    c.left = std::trunc(c.left - left);
    c.top = std::trunc(c.top - top);
  }
  return clip;
}

QString ClipText(const TaskClip& clip) {
  const QLatin1String line_end("\r\n");
  QString text;
  for (size_t k = 0; k < clip.size(); ++k) {
    const ClipTask& c = clip[k];
    text += RecordSeparator(int(k)) + line_end;
    text += c.text + line_end;
    text += (c.next < 0 ? QStringLiteral("-1") : QString::number(c.next)) + line_end;
    text += NumberLine(c.left) + line_end;
    text += NumberLine(c.top) + line_end;
  }
  return text;
}

Result<TaskClip> ReadClipText(const QString& text) {
  if (text.size() > kMaxClipChars) return Error{kNotTasks};
  const std::vector<QStringView> lines = SplitRecordLines(text);
  if (lines.empty() || !IsRecordSeparator(lines.front())) return Error{kNotTasks};
  if (lines.size() % kLinesPerRecord != 0) return Error{kCutShort};
  const size_t count = lines.size() / kLinesPerRecord;
  if (count > size_t(kSlotCount)) return Error{kNoSpace};  // more than any table holds

  TaskClip clip(count);
  for (size_t k = 0; k < count; ++k) {
    const size_t base = k * kLinesPerRecord;
    const auto line_number = [&](int in_record) { return qsizetype(base) + in_record + 1; };
    if (!IsRecordSeparator(lines[base])) return BadLine(line_number(0));
    ClipTask& c = clip[k];
    c.text = lines[base + 1].toString();
    // One line of characters a program file can hold.
    const bool control = std::any_of(c.text.cbegin(), c.text.cend(), [](QChar ch) { return ch.unicode() < 0x20; });
    if (c.text.isEmpty() || control) return BadLine(line_number(1));
    if (!cp932::Encode(c.text)) return Unsavable(line_number(1));
    if (c.text == kStartText) return StartTaskAt(line_number(1));
    const QStringView link = lines[base + 2];
    if (link != QLatin1String("-1")) {
      c.next = TaskTable::LinkTarget(link.toString());
      if (c.next < 0 || size_t(c.next) >= count || size_t(c.next) == k) return BadLine(line_number(2));
    }
    if (!ReadNumberLine(lines[base + 3], c.left)) return BadLine(line_number(3));
    if (!ReadNumberLine(lines[base + 4], c.top)) return BadLine(line_number(4));
  }
  // The chains' rules: a joint ends a chain and has one predecessor, every
  // other task links on, and no two tasks link to each other.
  const auto link_line = [](size_t k) { return qsizetype(k) * kLinesPerRecord + 3; };
  for (size_t k = 0; k < count; ++k)
    if ((clip[k].text == kJointText) != (clip[k].next < 0)) return BadLine(link_line(k));
  std::vector<int> predecessors(count, 0);
  for (size_t k = 0; k < count; ++k) {
    const ClipTask& c = clip[k];
    if (c.next < 0) continue;
    if (clip[size_t(c.next)].next == int(k)) return BadLine(link_line(k));
    if (clip[size_t(c.next)].text == kJointText && ++predecessors[size_t(c.next)] > 1) return BadLine(link_line(k));
  }
  for (size_t k = 0; k < count; ++k)
    if (clip[k].text == kJointText && predecessors[k] == 0) return BadLine(qsizetype(k) * kLinesPerRecord + 2);
  return clip;
}

QPointF FreePlace(const TaskTable& table, const TaskClip& clip, QPointF wanted) {
  // Around every used box a margin that a pasted box keeps out of.
  std::vector<QRectF> kept_out;
  double lowest = -std::numeric_limits<double>::max();
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = table[i];
    if (r.Free()) continue;
    kept_out.emplace_back(r.left - kGap, r.top - kGap, kBoxWidth + 2 * kGap, kBoxHeight + 2 * kGap);
    lowest = std::max(lowest, kept_out.back().bottom());
  }
  // Down past whatever the boxes meet, a few times; in a crowded field,
  // below every box.
  QPointF at = wanted;
  for (int tries = 0; tries < 32; ++tries) {
    double down = 0;
    for (const ClipTask& c : clip) {
      const QRectF box(at.x() + c.left, at.y() + c.top, kBoxWidth, kBoxHeight);
      for (const QRectF& other : kept_out)
        if (box.intersects(other)) down = std::max(down, other.bottom() - box.top());
    }
    if (down <= 0) return at;
    at.ry() += std::ceil(down);
  }
  float group_top = std::numeric_limits<float>::max();
  for (const ClipTask& c : clip) group_top = std::min(group_top, c.top);
  return {wanted.x(), std::ceil(lowest) - group_top};
}

Result<std::vector<int>> PasteTasks(TaskTable& table, const TaskClip& clip, QPointF top_left) {
  if (clip.empty()) return Error{};
  // Slot 0 is the start task's, even when a hand-edited file left it free.
  std::vector<int> taken;
  for (int i = 1; i < kSlotCount && taken.size() < clip.size(); ++i)
    if (table[i].Free()) taken.push_back(i);
  if (taken.size() < clip.size()) return Error{kNoSpace};
  for (size_t k = 0; k < clip.size(); ++k) {
    const ClipTask& c = clip[k];
    TaskRecord& r = table[taken[k]];
    r.text = c.text;
    r.link = c.next < 0 ? QStringLiteral("-1") : QString::number(taken[size_t(c.next)]);
    r.left = float(top_left.x() + double(c.left));
    r.top = float(top_left.y() + double(c.top));
    r.highlighted = false;
  }
  // Each box above the joint under it.
  for (bool joints : {true, false})
    for (size_t k = 0; k < clip.size(); ++k)
      if ((clip[k].text == kJointText) == joints) table.BringToFront(taken[k]);
  return taken;
}

Status RemoveTasks(TaskTable& table, const std::vector<int>& chosen) {
  std::vector<bool> gone(kSlotCount, false);
  for (int slot : chosen)
    if (slot > 0 && slot < kSlotCount && !table[slot].Free()) gone[size_t(slot)] = true;
  // The work is done on a copy, which replaces the table only when it went
  // through.
  TaskTable after = table;
  // A joint outside takes one predecessor: it may already have one that stays.
  std::vector<bool> joint_taken(kSlotCount, false);
  for (int i = 0; i < kSlotCount; ++i) {
    const int next = table.Next(i);
    if (!gone[size_t(i)] && !table[i].Free() && next >= 0 && table[next].IsJoint()) joint_taken[size_t(next)] = true;
  }
  std::vector<int> needs_joint;
  std::vector<bool> lost_predecessor(kSlotCount, false);  // joints whose task goes
  for (int i = 0; i < kSlotCount; ++i) {
    const int next = table.Next(i);
    if (gone[size_t(i)] && next >= 0 && table[next].IsJoint()) lost_predecessor[size_t(next)] = true;
    if (gone[size_t(i)] || table[i].Free() || table[i].IsJoint() || next < 0 || !gone[size_t(next)]) continue;
    // The first slot the chain reaches beyond the removed ones; -1 when it
    // ends or loops among them.
    int reached = next;
    std::vector<bool> seen(kSlotCount, false);
    while (reached >= 0 && gone[size_t(reached)] && !seen[size_t(reached)]) {
      seen[size_t(reached)] = true;
      reached = table.Next(reached);
    }
    if (reached >= 0 && gone[size_t(reached)]) reached = -1;
    bool joined = reached > 0 && reached != i && !table[reached].Free() && table.Next(reached) != i;
    if (joined && table[reached].IsJoint()) {
      joined = !joint_taken[size_t(reached)];
      joint_taken[size_t(reached)] = true;
    }
    if (joined)
      after[i].link = QString::number(reached);
    else
      needs_joint.push_back(i);
  }
  for (int i = 0; i < kSlotCount; ++i) {
    if (!gone[size_t(i)]) continue;
    after[i].text.clear();
    after[i].link = QStringLiteral("-1");
    after[i].highlighted = false;
  }
  // A joint whose task went, and that no task took over, goes with it.
  for (int i = 0; i < kSlotCount; ++i)
    if (lost_predecessor[size_t(i)] && !gone[size_t(i)] && !joint_taken[size_t(i)]) {
      after[i].text.clear();
      after[i].highlighted = false;
    }
  // Slot 0 is the start task's, even when a hand-edited file left it free.
  int free_left = 0;
  for (int i = 1; i < kSlotCount; ++i) free_left += after[i].Free() ? 1 : 0;
  if (free_left < int(needs_joint.size())) return Error{kNoSpace};
  int n = 1;
  for (int i : needs_joint) {
    while (!after[n].Free()) ++n;
    after[i].link = QString::number(n);
    after.BringToFront(i);
    TaskRecord& joint = after[n];
    joint.text = kJointText;
    joint.link = QStringLiteral("-1");
    joint.left = float(std::nearbyint(after[i].left));
    joint.top = float(std::nearbyint(after[i].top));
    joint.highlighted = false;
  }
  table = after;
  return Ok();
}
