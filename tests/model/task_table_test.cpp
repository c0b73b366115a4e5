#include <gtest/gtest.h>

#include <cmath>

#include "model/task_table.h"

namespace {

const QString kNoSpace = "タスクの空きスペースがありません";
const QString kLinkedTo = "削除できません\r\n\r\n[理由]\r\n他の命令から接続されている\r\nまたはジョイントである";
const QString kLinksOn = "削除できません\r\n\r\n[理由]\r\n他の命令に接続している";

// Fills free slots until exactly `free` remain.
void LeaveFree(TaskTable& t, int free) {
  for (int i = 0; i < kSlotCount && t.FreeSlotCount() > free; ++i)
    if (t[i].Free()) t[i].text = "NOP：何もしない";
}

TEST(TaskTable, InitialProgram) {
  TaskTable t;
  EXPECT_EQ(t[0].text, kStartText);
  EXPECT_EQ(t[0].link, "1");
  EXPECT_EQ(t[1].text, kJointText);
  EXPECT_EQ(t[1].link, "-1");
  EXPECT_EQ(t.FreeSlotCount(), 510);
  EXPECT_EQ(t.FirstFreeSlot(), 2);
  EXPECT_EQ(t.Selected(), -1);
  EXPECT_EQ(t.StackingOrder().back(), 0);  // start task above the joint
}

TEST(TaskTable, AddTaskBySpaceLeft) {
  struct Case {
    int free;
    bool adds;
  };
  for (Case c : {Case{2, true}, Case{1, false}, Case{0, false}}) {
    TaskTable t;
    LeaveFree(t, c.free);
    const int n = t.FirstFreeSlot();
    const Status added = t.AddTask();
    EXPECT_EQ(added.ok(), c.adds) << c.free;
    if (c.adds) {
      EXPECT_EQ(t[n].text, kNopText);
      const int m = TaskTable::LinkTarget(t[n].link);
      EXPECT_GT(m, n);
      EXPECT_EQ(t[m].text, kJointText);
      EXPECT_EQ(t[m].link, "-1");
      EXPECT_EQ(t.FreeSlotCount(), 0);
      EXPECT_EQ(t.StackingOrder().back(), n);
    } else {
      EXPECT_EQ(added.message(), kNoSpace);
      EXPECT_EQ(t.FreeSlotCount(), c.free);
    }
  }
}

TEST(TaskTable, AddTaskTakesLowestFreeSlotsAndKeepsStoredPosition) {
  TaskTable t;
  ASSERT_TRUE(t.AddTask());  // slots 2 and 3
  t[2].left = 40;
  t[2].text.clear();  // freed but not yet refreshed: keeps its position
  ASSERT_TRUE(t.AddTask());
  EXPECT_EQ(t[2].text, kNopText);
  EXPECT_EQ(t[2].left, 40);
  EXPECT_EQ(t[2].link, "4");  // slot 3 is still taken by the first joint
  t.ResetFreeSlots();
  EXPECT_EQ(t[3].text, kJointText);
}

TEST(TaskTable, ResetFreeSlotsTouchesOnlyFreeSlots) {
  TaskTable t;
  t[5] = TaskRecord{"", "7", 12.5f, 30, true};
  t[0].left = 99;
  t.ResetFreeSlots();
  EXPECT_EQ(t[5].link, "-1");
  EXPECT_EQ(t[5].left, 0);
  EXPECT_FALSE(t[5].highlighted);
  EXPECT_EQ(t[0].left, 99);
}

// start(0) -> task(2) -> joint(3)
TaskTable Chain() {
  TaskTable t;
  EXPECT_TRUE(t.AddTask());
  EXPECT_TRUE(t.AttachJoint(1, 2));
  return t;
}

TEST(TaskTable, DeleteSelectedFreesAnUnattachedTaskWithItsJoint) {
  TaskTable t;
  ASSERT_TRUE(t.AddTask());
  t.Select(2);
  const Result<bool> deleted = t.DeleteSelected();
  ASSERT_TRUE(deleted.ok());
  EXPECT_TRUE(*deleted);
  EXPECT_TRUE(t[2].Free());
  EXPECT_TRUE(t[3].Free());
}

TEST(TaskTable, DeleteSelectedRefusals) {
  struct Case {
    const char* what;
    int select;
    QString message;
  };
  for (const Case& c : {Case{"attached task", 2, kLinkedTo}, Case{"joint with predecessor", 3, kLinkedTo},
                        Case{"start task", 0, ""}, Case{"no selection", -1, ""}}) {
    TaskTable t = Chain();
    t.Select(c.select);
    const Result<bool> deleted = t.DeleteSelected();
    if (c.message.isEmpty()) {
      ASSERT_TRUE(deleted.ok()) << c.what;  // nothing to delete, nothing to say
      EXPECT_FALSE(*deleted) << c.what;
    } else {
      ASSERT_FALSE(deleted.ok()) << c.what;
      EXPECT_EQ(deleted.message(), c.message) << c.what;
    }
    EXPECT_EQ(t[2].text, kNopText) << c.what;
    EXPECT_EQ(t[3].text, kJointText) << c.what;
  }
  // A detached chain head whose successor is a task, not a joint.
  TaskTable t;
  ASSERT_TRUE(t.AddTask());          // 2 -> 3
  ASSERT_TRUE(t.AddTask());          // 4 -> 5
  ASSERT_TRUE(t.AttachJoint(3, 4));  // 2 -> 4 -> 5
  t.Select(2);
  const Result<bool> deleted = t.DeleteSelected();
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.message(), kLinksOn);
  EXPECT_FALSE(t[2].Free());
}

TEST(TaskTable, DetachSelected) {
  {  // initial program: already ends in a joint
    TaskTable t;
    t.Select(0);
    EXPECT_TRUE(t.DetachSelected());
    EXPECT_EQ(t[0].link, "1");
    EXPECT_EQ(t.FreeSlotCount(), 510);
  }
  {  // start attached to a task: gets a fresh joint at its own rounded position
    TaskTable t = Chain();
    t[0].left = 10.5f;
    t[0].top = -3.6f;
    t.Select(0);
    EXPECT_TRUE(t.DetachSelected());
    const int n = TaskTable::LinkTarget(t[0].link);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t[n].text, kJointText);
    EXPECT_EQ(t[n].left, 10);  // halves to even
    EXPECT_EQ(t[n].top, -4);
    EXPECT_EQ(t[2].link, "3");  // the detached chain stays as it was
    EXPECT_EQ(t.StackingOrder().back(), 0);
  }
  {  // no free slot
    TaskTable t = Chain();
    LeaveFree(t, 0);
    t.Select(0);
    const Status detached = t.DetachSelected();
    ASSERT_FALSE(detached.ok());
    EXPECT_EQ(detached.message(), kNoSpace);
    EXPECT_EQ(t[0].link, "2");
  }
}

// The guide's recipe for a task in the middle of a chain: detach the task
// before it and the task itself, delete it, and drop the first joint on the
// task after it.
TEST(TaskTable, MiddleTaskIsDeletedByDetachingBothSides) {
  TaskTable t;
  ASSERT_TRUE(t.AddAfter(0).ok());  // 0 -> 2 -> 1(joint)
  ASSERT_TRUE(t.AddAfter(2).ok());  // 0 -> 2 -> 3 -> 1
  ASSERT_TRUE(t.AddAfter(3).ok());  // 0 -> 2 -> 3 -> 4 -> 1: delete 3
  t.Select(3);
  ASSERT_FALSE(t.DeleteSelected().ok());  // something links to it

  t.Select(2);
  ASSERT_TRUE(t.DetachSelected());  // 2 -> joint
  const int joint_of_2 = t.Next(2);
  ASSERT_EQ(t[joint_of_2].text, kJointText);
  t.Select(3);
  ASSERT_TRUE(t.DetachSelected());  // 3 -> joint; 4 heads a chain of its own
  const Result<bool> deleted = t.DeleteSelected();
  ASSERT_TRUE(deleted.ok()) << deleted.message().toStdString();
  EXPECT_TRUE(*deleted);
  EXPECT_TRUE(t[3].Free());
  ASSERT_TRUE(t.AttachJoint(joint_of_2, 4));

  EXPECT_EQ(t.Next(0), 2);
  EXPECT_EQ(t.Next(2), 4);
  EXPECT_EQ(t.Next(4), 1);
  EXPECT_EQ(t[1].text, kJointText);
  EXPECT_TRUE(t[joint_of_2].Free());
}

TEST(TaskTable, AttachJointRefusals) {
  TaskTable t = Chain();  // 0 -> 2 -> 3(joint)
  const int n = t.FirstFreeSlot();
  ASSERT_TRUE(t.AddTask());  // n -> m(joint)
  const int m = TaskTable::LinkTarget(t[n].link);
  struct Case {
    const char* what;
    int joint, target;
  };
  for (Case c : {Case{"onto itself", 3, 3}, Case{"onto its predecessor", 3, 2}, Case{"onto the start", 3, 0},
                 Case{"onto a joint", 3, m}, Case{"onto a free slot", 3, 100}, Case{"not a joint", 2, n},
                 Case{"out of range", 3, 600}}) {
    TaskTable before = t;
    EXPECT_FALSE(t.AttachJoint(c.joint, c.target)) << c.what;
    for (int i = 0; i < kSlotCount; ++i) ASSERT_EQ(t[i].text, before[i].text) << c.what;
  }
  // A second chain onto a task that already has a predecessor.
  ASSERT_TRUE(t.AttachJoint(m, 2));
  EXPECT_EQ(t[n].link, "2");
  EXPECT_EQ(t[0].link, "2");
  EXPECT_TRUE(t[m].Free());
}

TEST(TaskTable, AttachJointSkipsPredecessorThatTargetLinksTo) {
  // y -> J, and T -> y: attaching J to T must not make y -> T.
  TaskTable t;
  t[0].link = "2";
  t[2] = TaskRecord{"NOP：何もしない", "3"};
  t[3] = TaskRecord{"JIN：ジョイント", "-1"};
  t[4] = TaskRecord{"NOP：何もしない", "2"};
  t[1].text.clear();
  EXPECT_FALSE(t.AttachJoint(3, 4));
  EXPECT_EQ(t[2].link, "3");
  EXPECT_TRUE(t[3].IsJoint());
}

TEST(TaskTable, AddAfterRefusals) {
  struct Case {
    const char* what;
    int slot, free;
    QString message;  // empty: refused without words
  };
  for (const Case& c : {Case{"free slot", 100, 510, ""}, Case{"joint", 1, 510, ""}, Case{"out of range", -1, 510, ""},
                        Case{"no free slot", 0, 0, kNoSpace}}) {
    TaskTable t;
    LeaveFree(t, c.free);
    const Result<int> added = t.AddAfter(c.slot);
    ASSERT_FALSE(added.ok()) << c.what;
    EXPECT_EQ(added.message(), c.message) << c.what;
    EXPECT_EQ(t[0].link, "1") << c.what;
  }
  TaskTable t;
  const Result<int> added = t.AddAfter(0);
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(t[0].link, QString::number(*added));
  EXPECT_EQ(t[*added].link, "1");
}

TEST(TaskTable, LinkTargetAcceptsOnlyPlainSlotNumbers) {
  struct Case {
    QString link;
    int slot;
  };
  for (const Case& c : {Case{"0", 0}, Case{"12", 12}, Case{"511", 511}, Case{"-1", -1}, Case{"512", -1},
                        Case{" 12", -1}, Case{"+3", -1}, Case{"", -1}, Case{"abc", -1}, Case{"99999999999", -1}})
    EXPECT_EQ(TaskTable::LinkTarget(c.link), c.slot) << c.link.toStdString();
}

TEST(TaskTable, SelectKeepsOneRedSlot) {
  TaskTable t;
  t[7].highlighted = true;
  t.Select(3);
  EXPECT_EQ(t.Selected(), 3);
  EXPECT_FALSE(t[7].highlighted);
  t.ClearHighlight();
  EXPECT_EQ(t.Selected(), -1);
}

// Three tasks lead to a task that ends in its joint: the first takes the
// joint over, the other two need a fresh joint each, one of them in the
// slot just freed.
TEST(TaskTable, DeleteAndJoinGivesFurtherPredecessorsJoints) {
  for (int free : {0, 1}) {
    TaskTable t;
    t.Clear();
    t[0] = TaskRecord{kStartText, "4"};
    t[1] = TaskRecord{kNopText, "4", 300.4f, 50.6f};
    t[2] = TaskRecord{kNopText, "4", 600, 50};
    t[4] = TaskRecord{kNopText, "5"};
    t[5] = TaskRecord{kJointText, "-1"};
    for (int i = 0; i < kSlotCount; ++i)
      if (t[i].Free() && !(free == 1 && i == 3)) t[i].text = kNopText;
    ASSERT_EQ(t.FreeSlotCount(), free);
    t.Select(4);
    const Result<bool> deleted = t.DeleteAndJoinSelected();
    if (free == 0) {
      EXPECT_EQ(deleted.message(), kNoSpace);
      EXPECT_EQ(t[4].text, kNopText);
      EXPECT_EQ(t[1].link, "4");
      continue;
    }
    ASSERT_TRUE(deleted.ok()) << deleted.message().toStdString();
    EXPECT_EQ(t[0].link, "5");
    for (int p : {1, 2}) {
      const int joint = t.Next(p);
      ASSERT_GE(joint, 0);
      EXPECT_TRUE(joint == 3 || joint == 4) << joint;
      EXPECT_EQ(t[joint].text, kJointText);
      EXPECT_EQ(t[joint].left, std::nearbyint(t[p].left));
      EXPECT_EQ(t[joint].top, std::nearbyint(t[p].top));
      EXPECT_FALSE(t[joint].highlighted);
    }
    EXPECT_EQ(t.FreeSlotCount(), 0);
  }
}

// The freed task no longer counts as linking to the task after it.
TEST(TaskTable, DeleteAndJoinLeavesNoStaleLink) {
  TaskTable t;
  t[2] = TaskRecord{kNopText, "3"};
  t[3] = TaskRecord{kNopText, "4"};
  t[4] = TaskRecord{kJointText, "-1"};
  t.Select(2);
  ASSERT_TRUE(t.DeleteAndJoinSelected().ok());
  EXPECT_TRUE(t[2].Free());
  t.Select(3);
  const Result<bool> deleted = t.DeleteSelected();
  ASSERT_TRUE(deleted.ok()) << deleted.message().toStdString();
  EXPECT_TRUE(t[3].Free() && t[4].Free());
}

}  // namespace
