#include <gtest/gtest.h>

#include "model/task_table.h"
#include "recording_prompter.h"

namespace {

const QString kNoSpace = "タスクの空きスペースがありません";
const QString kLinkedTo = "削除できません\r\n\r\n[理由]\r\n他の命令から接続されている\r\nまたはジョイントである";
const QString kLinksOn = "削除できません\r\n\r\n[理由]\r\n他の命令に接続している";

// Fills free slots until exactly `free` remain.
void LeaveFree(TaskTable& t, int free) {
  for (int i = 0; i < kSlotCount && t.CountNullTASK() > free; ++i)
    if (t[i].Free()) t[i].text = "NOP：何もしない";
}

TEST(TaskTable, InitialProgram) {
  TaskTable t;
  EXPECT_EQ(t[0].text, kStartText);
  EXPECT_EQ(t[0].link, "1");
  EXPECT_EQ(t[1].text, kJointText);
  EXPECT_EQ(t[1].link, "-1");
  EXPECT_EQ(t.CountNullTASK(), 510);
  EXPECT_EQ(t.FindNullTASK(), 2);
  EXPECT_EQ(t.Selected(), -1);
  EXPECT_EQ(t.StackingOrder().back(), 0);  // start task above the joint
}

TEST(TaskTable, StateAddBySpaceLeft) {
  struct Case {
    int free;
    bool adds;
  };
  for (Case c : {Case{2, true}, Case{1, false}, Case{0, false}}) {
    TaskTable t;
    LeaveFree(t, c.free);
    RecordingPrompter p;
    const int n = t.FindNullTASK();
    t.StateADD(p);
    if (c.adds) {
      EXPECT_TRUE(p.boxes.empty());
      EXPECT_EQ(t[n].text, kNopText);
      const int m = TaskTable::LinkTarget(t[n].link);
      EXPECT_GT(m, n);
      EXPECT_EQ(t[m].text, kJointText);
      EXPECT_EQ(t[m].link, "-1");
      EXPECT_EQ(t.CountNullTASK(), 0);
      EXPECT_EQ(t.StackingOrder().back(), n);
    } else {
      ASSERT_EQ(p.boxes.size(), 1u) << c.free;
      EXPECT_EQ(p.boxes[0], (RecordingPrompter::Box{"Tavrin", kNoSpace}));
      EXPECT_EQ(t.CountNullTASK(), c.free);
    }
  }
}

TEST(TaskTable, StateAddTakesLowestFreeSlotsAndKeepsStoredPosition) {
  TaskTable t;
  RecordingPrompter p;
  t.StateADD(p);  // slots 2 and 3
  t[2].left = 40;
  t[2].text.clear();  // freed but not yet refreshed: keeps its position
  t.StateADD(p);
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
  RecordingPrompter p;
  t.StateADD(p);
  EXPECT_TRUE(t.JointON(1, 2));
  return t;
}

TEST(TaskTable, StateDelDeletesAnUnattachedTaskWithItsJoint) {
  TaskTable t;
  RecordingPrompter p;
  t.StateADD(p);
  t.Select(2);
  EXPECT_TRUE(t.StateDEL(p));
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_TRUE(t[2].Free());
  EXPECT_TRUE(t[3].Free());
}

TEST(TaskTable, StateDelRefusals) {
  struct Case {
    const char* what;
    int select;
    QString message;
  };
  for (const Case& c : {Case{"attached task", 2, kLinkedTo}, Case{"joint with predecessor", 3, kLinkedTo},
                        Case{"start task", 0, ""}, Case{"no selection", -1, ""}}) {
    TaskTable t = Chain();
    t.Select(c.select);
    RecordingPrompter p;
    EXPECT_FALSE(t.StateDEL(p)) << c.what;
    if (c.message.isEmpty())
      EXPECT_TRUE(p.boxes.empty()) << c.what;
    else
      EXPECT_EQ(p.boxes, (std::vector<RecordingPrompter::Box>{{"Tavrin", c.message}})) << c.what;
    EXPECT_EQ(t[2].text, kNopText) << c.what;
    EXPECT_EQ(t[3].text, kJointText) << c.what;
  }
  // A detached chain head whose successor is a task, not a joint.
  TaskTable t;
  RecordingPrompter p;
  t.StateADD(p);                 // 2 -> 3
  t.StateADD(p);                 // 4 -> 5
  ASSERT_TRUE(t.JointON(3, 4));  // 2 -> 4 -> 5
  t.Select(2);
  EXPECT_FALSE(t.StateDEL(p));
  EXPECT_EQ(p.boxes.back().text, kLinksOn);
  EXPECT_FALSE(t[2].Free());
}

TEST(TaskTable, JointOff) {
  {  // initial program: already ends in a joint
    TaskTable t;
    t.Select(0);
    RecordingPrompter p;
    t.JointOFF(p);
    EXPECT_EQ(t[0].link, "1");
    EXPECT_EQ(t.CountNullTASK(), 510);
  }
  {  // start attached to a task: gets a fresh joint at its own rounded position
    TaskTable t = Chain();
    t[0].left = 10.5f;
    t[0].top = -3.6f;
    t.Select(0);
    RecordingPrompter p;
    t.JointOFF(p);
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
    RecordingPrompter p;
    t.JointOFF(p);
    EXPECT_EQ(p.boxes.back().text, kNoSpace);
    EXPECT_EQ(t[0].link, "2");
  }
}

TEST(TaskTable, JointOnRefusals) {
  TaskTable t = Chain();  // 0 -> 2 -> 3(joint)
  RecordingPrompter p;
  const int n = t.FindNullTASK();
  t.StateADD(p);  // n -> m(joint)
  const int m = TaskTable::LinkTarget(t[n].link);
  struct Case {
    const char* what;
    int joint, target;
  };
  for (Case c : {Case{"onto itself", 3, 3}, Case{"onto its predecessor", 3, 2}, Case{"onto the start", 3, 0},
                 Case{"onto a joint", 3, m}, Case{"onto a free slot", 3, 100}, Case{"not a joint", 2, n},
                 Case{"out of range", 3, 600}}) {
    TaskTable before = t;
    EXPECT_FALSE(t.JointON(c.joint, c.target)) << c.what;
    for (int i = 0; i < kSlotCount; ++i) ASSERT_EQ(t[i].text, before[i].text) << c.what;
  }
  // A second chain onto a task that already has a predecessor.
  ASSERT_TRUE(t.JointON(m, 2));
  EXPECT_EQ(t[n].link, "2");
  EXPECT_EQ(t[0].link, "2");
  EXPECT_TRUE(t[m].Free());
}

TEST(TaskTable, JointOnSkipsPredecessorThatTargetLinksTo) {
  // y -> J, and T -> y: attaching J to T must not make y -> T.
  TaskTable t;
  t[0].link = "2";
  t[2] = TaskRecord{"NOP：何もしない", "3"};
  t[3] = TaskRecord{"JIN：ジョイント", "-1"};
  t[4] = TaskRecord{"NOP：何もしない", "2"};
  t[1].text.clear();
  EXPECT_FALSE(t.JointON(3, 4));
  EXPECT_EQ(t[2].link, "3");
  EXPECT_TRUE(t[3].IsJoint());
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

}  // namespace
