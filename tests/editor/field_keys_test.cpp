// The rules the task field's keys follow, over tables alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/field_accessible.h"
#include "editor/field_keys.h"

namespace {

const QString kNop = QStringLiteral("NOP：何もしない");

void Put(TaskTable& t, int slot, const QString& text, int link, float left, float top) {
  t[slot].text = text;
  t[slot].link = QString::number(link);
  t[slot].left = left;
  t[slot].top = top;
}

// Two columns and a stray box (boxes are 217 x 49):
//
//   0 (20,20) start, its joint 1 under it       4 (300,20)          6 (600,20)
//   2 (20,100)                                  5 (300,110)
//   3 (20,180)
//                                               7 (300,400)
TaskTable Columns() {
  TaskTable t;
  t.Clear();
  Put(t, 0, kStartText, 1, 20, 20);
  Put(t, 1, kJointText, -1, 20, 20);
  for (auto [slot, left, top] : {std::tuple{2, 20.f, 100.f},
                                 {3, 20.f, 180.f},
                                 {4, 300.f, 20.f},
                                 {5, 300.f, 110.f},
                                 {6, 600.f, 20.f},
                                 {7, 300.f, 400.f}})
    Put(t, slot, kNop, -1, left, top);
  return t;
}

}  // namespace

TEST(FieldKeys, ArrowsGoToTheNearestBoxThatWay) {
  const TaskTable t = Columns();
  struct Case {
    int from;
    Heading heading;
    int to;
  };
  const Case cases[] = {
      {0, Heading::kDown, 2},   // straight below beats the nearer column's box off to the side
      {0, Heading::kRight, 4},  // level with it beats one lower down
      {4, Heading::kRight, 6}, {6, Heading::kRight, -1},  // nothing that way
      {0, Heading::kUp, -1},   {2, Heading::kRight, 5},   // the box nearly level, not the column's top
      {2, Heading::kUp, 0},                               // the start task, never its joint beneath it
      {4, Heading::kLeft, 0},  {3, Heading::kRight, 5},  {7, Heading::kUp, 5},
      {7, Heading::kLeft, 3},  {6, Heading::kDown, 7},    // within 45 degrees first: not 5, though it costs less
      {5, Heading::kUp, 4},    {-1, Heading::kDown, -1},  // no box to start from
      {9, Heading::kDown, -1},                            // a free slot
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestBox(t, c.from, c.heading), c.to) << "from " << c.from << " heading " << int(c.heading);
}

TEST(FieldKeys, ArrowsLookBeyondTheConeAndKeepToTheFilter) {
  const TaskTable t = Columns();
  // Only 5 allowed: it lies below 0, though far off to the side.
  EXPECT_EQ(NearestBox(t, 0, Heading::kDown, [](int slot) { return slot == 5; }), 5);
  EXPECT_EQ(NearestBox(t, 0, Heading::kUp, [](int slot) { return slot == 5; }), -1);
  // Without 2, Down from 0 finds the next box below within the cone: 3.
  EXPECT_EQ(NearestBox(t, 0, Heading::kDown, [](int slot) { return slot != 2; }), 3);
}

TEST(FieldKeys, ArrowsPassOverBoxesWithoutUsablePlaces) {
  TaskTable t = Columns();
  // A hand-edited file may hold any number: none of these is ever chosen.
  t[8].text = kNop, t[8].left = std::numeric_limits<float>::quiet_NaN(), t[8].top = 20;
  t[9].text = kNop, t[9].left = std::numeric_limits<float>::infinity(), t[9].top = 20;
  EXPECT_EQ(NearestBox(t, 0, Heading::kRight, {}), 4);
  EXPECT_EQ(NearestBox(t, 6, Heading::kRight, {}), -1);
  EXPECT_EQ(NearestBox(t, 8, Heading::kLeft, {}), -1);
}

TEST(FieldKeys, TiesGoToTheLowerSlot) {
  TaskTable t;
  t.Clear();
  Put(t, 0, kStartText, -1, 300, 20);
  Put(t, 3, kNop, -1, 200, 200);  // mirror images below, left and right
  Put(t, 2, kNop, -1, 400, 200);
  Put(t, 5, kNop, -1, 300, 500);
  EXPECT_EQ(NearestBox(t, 0, Heading::kDown), 2);
  EXPECT_EQ(NearestAllowed(t, 0, {}), 2);
  EXPECT_EQ(NearestAllowed(t, 0, [](int slot) { return slot == 5; }), 5);
  EXPECT_EQ(NearestAllowed(t, 0, [](int) { return false; }), -1);
}

namespace {

// The start task's chain 0 -> 2 -> 3 -> joint 4; a function's chain
// 5 -> 6 -> joint 7; task 10 also leads to 3; a loop 8 -> 9 -> 8 that
// nothing leads to; 11 links to a free slot.
TaskTable Chains() {
  TaskTable t;
  t.Clear();
  Put(t, 0, kStartText, 2, 0, 0);
  Put(t, 2, kNop, 3, 0, 0);
  Put(t, 3, kNop, 4, 0, 0);
  Put(t, 4, kJointText, -1, 0, 0);
  Put(t, 5, kNop, 6, 0, 0);
  Put(t, 6, kNop, 7, 0, 0);
  Put(t, 7, kJointText, -1, 0, 0);
  Put(t, 8, kNop, 9, 0, 0);
  Put(t, 9, kNop, 8, 0, 0);
  Put(t, 10, kNop, 3, 0, 0);
  Put(t, 11, kNop, 12, 0, 0);
  return t;
}

}  // namespace

TEST(FieldKeys, ChainOrderVisitsEveryTaskOnce) {
  EXPECT_EQ(ChainOrder(Chains()), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9}));
  TaskTable empty;
  empty.Clear();
  EXPECT_TRUE(ChainOrder(empty).empty());
  EXPECT_EQ(NextInChain(empty, -1), -1);
  EXPECT_EQ(PreviousInChain(empty, -1), -1);
}

TEST(FieldKeys, TabFollowsTheChain) {
  const TaskTable t = Chains();
  struct Case {
    int slot, next, previous;
  };
  const Case cases[] = {
      {-1, 0, 9},               // without a selection: the start task, or the last in the order
      {0, 2, 9},                // Shift+Tab at the start wraps round to the last chain's end
      {2, 3, 0},   {3, 4, 2},   // two tasks lead to 3: the one the chain order came by
      {4, 5, 3},                // Tab at a chain's end goes to the next chain's head ...
      {5, 6, 4},                // ... and Shift+Tab at a head back to that end
      {7, 10, 6},  {10, 3, 7},  // 10 leads into the start task's chain
      {11, 8, 10}, {8, 9, 9},   // within the loop, by its links
      {9, 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextInChain(t, c.slot), c.next) << "Tab from " << c.slot;
    EXPECT_EQ(PreviousInChain(t, c.slot), c.previous) << "Shift+Tab from " << c.slot;
  }
  // After a Tab, Shift+Tab goes back the way it came.
  EXPECT_EQ(PreviousInChain(t, 3, 10), 10);
  EXPECT_EQ(PreviousInChain(t, 8, 11), 11);
  EXPECT_EQ(PreviousInChain(t, 8, 8), 9);  // a slot does not come from itself
}

TEST(FieldKeys, TheJointALinkMoves) {
  const TaskTable t = Chains();
  struct Case {
    int slot, joint;
  };
  for (Case c : {Case{3, 4}, Case{4, 4}, Case{6, 7}, Case{0, -1}, Case{2, -1}, Case{11, -1}, Case{12, -1}, Case{-1, -1},
                 Case{600, -1}})
    EXPECT_EQ(JointOf(t, c.slot), c.joint) << "slot " << c.slot;
}

TEST(FieldKeys, BoxesSayWhereTheyLead) {
  const TaskTable t = Chains();
  EXPECT_EQ(BoxDescription(t, 0), QStringLiteral("次：タスク 2：NOP：何もしない"));
  EXPECT_EQ(BoxDescription(t, 3), QStringLiteral("次：タスク 4：JIN：ジョイント　前：タスク 2、タスク 10"));
  EXPECT_EQ(BoxDescription(t, 4), QStringLiteral("次：なし　前：タスク 3"));
  EXPECT_EQ(BoxDescription(t, 11), QStringLiteral("次：なし"));  // its link names a free slot
  EXPECT_EQ(BoxDescription(t, 12), QString());
}
