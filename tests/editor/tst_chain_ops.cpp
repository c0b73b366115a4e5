// Building chains on the program document: insert after a task making room
// below it, a lone task put into a link, deleting a selection with its
// chains kept joined, new tasks placed clear of every box, moving the
// selection, and 整列. Each edit is one undo step that gives back the very
// same table.
#include <QTest>
#include <functional>

#include "editor/program_document.h"
#include "program_builder.h"
#include "recording_prompter.h"

namespace {

constexpr int kFree = -2, kJoint = -3;  // what a slot is after an edit, in place of a link

// One box of a table laid out for a case: 'S' the start task, 'T' a task,
// 'C' a comparison that jumps to label "x", 'L' the label "x", 'J' a joint,
// 'F' a free slot that keeps a stale link.
struct Box {
  int slot;
  char kind;
  int link;
  float left = 0, top = 0;
};

QString TextOf(char kind, int slot) {
  switch (kind) {
    case 'S': return kStartText;
    case 'J': return kJointText;
    case 'C': return TaskText("CMP", {{"L", "a"}, {"OP", "＝"}, {"R", "1"}, {"S2", "x"}});
    case 'L': return TaskText("LBL", {{"S1", "x"}});
    case 'F': return {};
    default: return TaskText("VAR", {{"S1", QStringLiteral("v%1").arg(slot)}});
  }
}

void Build(TaskTable& t, const std::vector<Box>& boxes) {
  t.Clear();
  for (const Box& b : boxes) t[b.slot] = TaskRecord{TextOf(b.kind, b.slot), QString::number(b.link), b.left, b.top};
}

// Leaves exactly `free` free slots, filling the lowest with joints that
// nothing links to, far off to the right.
void LeaveFree(TaskTable& t, int free) {
  for (int i = 0; i < kSlotCount && t.FreeSlotCount() > free; ++i)
    if (t[i].Free()) t[i] = TaskRecord{kJointText, "-1", 3000, float(i) * 60};
}

QRectF BoxRect(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

// Used boxes that overlap, as "a/b"; a joint lying exactly under the task
// that links to it is where it belongs and does not count.
QStringList Overlaps(const TaskTable& t) {
  QStringList found;
  for (int a = 0; a < kSlotCount; ++a)
    for (int b = a + 1; b < kSlotCount; ++b) {
      if (t[a].Free() || t[b].Free() || !BoxRect(t[a]).intersects(BoxRect(t[b]))) continue;
      auto under = [&](int joint, int task) {
        return t[joint].IsJoint() && t.Next(task) == joint && t[joint].left == t[task].left &&
               t[joint].top == t[task].top;
      };
      if (!under(a, b) && !under(b, a)) found << QStringLiteral("%1/%2").arg(a).arg(b);
    }
  return found;
}

// What a slot holds after an edit: its link, or kFree / kJoint.
bool Holds(const TaskTable& t, int slot, int expected, QString& why) {
  const TaskRecord& r = t[slot];
  const bool ok = expected == kFree    ? r.Free()
                  : expected == kJoint ? r.IsJoint() && r.link == "-1"
                                       : !r.Free() && !r.IsJoint() && r.link == QString::number(expected);
  if (!ok) why = QStringLiteral("slot %1: text \"%2\" link %3").arg(slot).arg(r.text, r.link);
  return ok;
}

// One editor: the program, its document and the boxes it has shown.
struct Editor {
  Program program;
  ProgramDocument document{program};
  RecordingPrompter prompts;
  TaskTable& tasks() { return program.tasks; }
  void Start(const std::vector<Box>& boxes) {
    Build(program.tasks, boxes);
    document.AnnounceReset();
  }
};

// The edit made exactly one step called `name`; undo gives back `before`
// whole (texts, links, positions and stacking) and redo the edit's result.
void CheckOneStep(Editor& e, const TaskTable& before, const QString& name, const char* what) {
  const TaskTable after = e.tasks();
  QVERIFY2(e.document.undoStack().count() == 1, what);
  QCOMPARE(e.document.undoStack().undoText(), name);
  e.document.undoStack().undo();
  QVERIFY2(SameTable(e.tasks(), before), what);
  QVERIFY2(e.tasks().StackingOrder() == before.StackingOrder(), what);
  e.document.undoStack().redo();
  QVERIFY2(SameTable(e.tasks(), after), what);
  QVERIFY2(e.tasks().StackingOrder() == after.StackingOrder(), what);
}

void CheckUnchanged(Editor& e, const TaskTable& before, const char* what) {
  QVERIFY2(SameTable(e.tasks(), before), what);
  QVERIFY2(!e.document.undoStack().canUndo(), what);
}

}  // namespace

class ChainOpsTest : public QObject {
  Q_OBJECT
 private slots:
  // 選択したタスクの後に追加: the new task one box step below, the boxes
  // below it in its column moved down just enough, nothing else moved.
  void insertAfterMakesRoom() {
    struct Row {
      const char* name;
      std::vector<Box> boxes;
      int slot;
      QPointF added_at;                         // the new task is slot 1 or 2 (the lowest free)
      std::vector<std::pair<int, float>> tops;  // slots and their tops afterwards
    };
    const Row rows[] = {
        // The column steps 60 apart: the first box below goes from 140 to
        // 145 + 65, everything below it in the column as far; the next
        // column, a box merely touching the column and the box above stay.
        {"chain in a column",
         {{0, 'S', 2, 20, 20},
          {2, 'T', 3, 20, 80},
          {3, 'T', 4, 20, 140},
          {4, 'J', -1, 20, 200},
          {5, 'T', 6, 300, 140},
          {6, 'J', -1, 300, 200},
          {7, 'T', 8, 170, 400},
          {8, 'J', -1, 600, 600},
          {9, 'T', 10, 237, 300},
          {10, 'J', -1, 900, 900}},
         2,
         {20, 145},
         {{0, 20}, {3, 210}, {4, 270}, {5, 140}, {6, 200}, {7, 470}, {9, 300}}},
        {"room enough below",
         {{0, 'S', 2, 20, 20}, {2, 'T', 3, 20, 80}, {3, 'J', -1, 20, 400}},
         2,
         {20, 145},
         {{3, 400}}},
        // The joint under the start task goes on ending the chain, under the new task.
        {"joint under its task", {{0, 'S', 1, 0, 0}, {1, 'J', -1, 0, 0}}, 0, {0, 65}, {{1, 65}}},
    };
    for (const Row& row : rows) {
      Editor e;
      e.Start(row.boxes);
      const TaskTable before = e.tasks();
      const int old_next = e.tasks().Next(row.slot);
      const Result<int> added = e.document.AddAfter(row.slot, e.prompts);
      QVERIFY2(added.ok(), row.name);
      const TaskRecord& n = e.tasks()[*added];
      QCOMPARE(QPointF(n.left, n.top), row.added_at);
      QCOMPARE(e.tasks().Next(row.slot), *added);
      QCOMPARE(e.tasks().Next(*added), old_next);
      for (const auto& [slot, top] : row.tops)
        QVERIFY2(e.tasks()[slot].top == top,
                 qPrintable(QString("%1: slot %2 at %3").arg(row.name).arg(slot).arg(e.tasks()[slot].top)));
      QVERIFY2(Overlaps(e.tasks()).isEmpty(), qPrintable(Overlaps(e.tasks()).join(", ")));
      CheckOneStep(e, before, "選択したタスクの後に追加", row.name);
    }
  }

  // リンクに挿入: a lone task goes between a task and its next one; every
  // case where it does not apply changes nothing and makes no step.
  void insertIntoLink() {
    // start 0 -> 2 -> joint 3; lone task 4 with its joint 5.
    const std::vector<Box> base = {
        {0, 'S', 2, 20, 20}, {2, 'T', 3, 20, 85}, {3, 'J', -1, 20, 150}, {4, 'T', 5, 300, 300}, {5, 'J', -1, 300, 365}};
    struct Row {
      const char* name;
      std::vector<Box> changes;  // boxes that replace or join the base
      int slot, from;
      std::vector<std::pair<int, int>> after;                           // empty: refused
      std::vector<std::pair<int, QPointF>> places = {{4, {300, 300}}};  // where boxes stand afterwards
    };
    const Row rows[] = {
        {"into the start task's link", {}, 4, 0, {{0, 4}, {4, 2}, {5, kFree}, {2, 3}}},
        // Dropped over the boxes of the chain: it goes below the start task
        // and the rest of the column moves down a step.
        {"onto the boxes of the link",
         {{4, 'T', 5, 30, 60}},
         4,
         0,
         {{0, 4}, {4, 2}, {5, kFree}},
         {{4, {20, 85}}, {0, {20, 20}}, {2, {20, 150}}, {3, {20, 215}}}},
        {"at the end of the chain", {}, 4, 2, {{0, 2}, {2, 4}, {4, 3}, {3, kJoint}, {5, kFree}}},
        {"lone task without a joint", {{4, 'T', -1, 300, 300}, {5, 'F', -1}}, 4, 0, {{0, 4}, {4, 2}}},
        {"has a predecessor", {}, 2, 0, {}},
        {"heads a chain", {{5, 'T', 6, 300, 365}, {6, 'J', -1, 300, 430}}, 4, 0, {}},
        {"its joint has another predecessor", {{6, 'T', 5, 600, 300}}, 4, 0, {}},
        {"from a joint", {}, 4, 3, {}},
        {"from a free slot", {}, 4, 9, {}},
        {"from itself", {}, 4, 4, {}},
        {"the start task", {}, 0, 2, {}},
        {"a joint", {}, 5, 0, {}},
        {"from a task that leads nowhere", {{2, 'T', -1, 20, 85}, {3, 'F', -1}}, 4, 2, {}},
        {"from a task that links to the start task", {{2, 'T', 0, 20, 85}, {3, 'F', -1}}, 4, 2, {}},
    };
    for (const Row& row : rows) {
      std::vector<Box> boxes = base;
      for (const Box& c : row.changes) {
        auto same = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.slot == c.slot; });
        if (same != boxes.end())
          *same = c;
        else
          boxes.push_back(c);
      }
      Editor e;
      e.Start(boxes);
      const TaskTable before = e.tasks();
      QCOMPARE(e.tasks().CanInsertIntoLink(row.slot, row.from), !row.after.empty());
      QCOMPARE(e.document.InsertIntoLink(row.slot, row.from), !row.after.empty());
      if (row.after.empty()) {
        CheckUnchanged(e, before, row.name);
        continue;
      }
      QString why;
      for (const auto& [slot, link] : row.after)
        QVERIFY2(Holds(e.tasks(), slot, link, why), qPrintable(QString(row.name) + ": " + why));
      for (const auto& [slot, place] : row.places)
        QVERIFY2(QPointF(e.tasks()[slot].left, e.tasks()[slot].top) == place,
                 qPrintable(QString("%1: slot %2 at %3, %4")
                                .arg(row.name)
                                .arg(slot)
                                .arg(e.tasks()[slot].left)
                                .arg(e.tasks()[slot].top)));
      QVERIFY2(Overlaps(e.tasks()).isEmpty(), qPrintable(Overlaps(e.tasks()).join(", ")));
      CheckOneStep(e, before, "リンクに挿入", row.name);
    }
  }

  // The drop of a dragged lone task: the move and the insertion are one step.
  void insertIntoLinkByDrop() {
    Editor e;
    e.Start({{0, 'S', 2, 20, 20},
             {2, 'T', 3, 20, 150},
             {3, 'J', -1, 20, 215},
             {4, 'T', 5, 300, 300},
             {5, 'J', -1, 300, 300}});
    const TaskTable before = e.tasks();
    e.document.BeginGesture();
    e.document.MoveTo(4, {20, 85});
    QVERIFY(e.document.InsertIntoLink(4, 0));
    e.document.EndGesture();
    QCOMPARE(e.tasks().Next(0), 4);
    QCOMPARE(e.tasks().Next(4), 2);
    QVERIFY(e.tasks()[5].Free());
    QCOMPARE(e.tasks()[4].top, 85.f);
    CheckOneStep(e, before, "リンクに挿入", "drop");
    // A drag that inserts nothing stays a move.
    e.document.undoStack().clear();
    e.document.BeginGesture();
    e.document.MoveTo(2, {20, 400});
    QVERIFY(!e.document.InsertIntoLink(2, 0));
    e.document.EndGesture();
    QCOMPARE(e.document.undoStack().undoText(), QStringLiteral("タスクの移動"));
  }

  // 削除してつなぐ on a selection: every selected task goes, each chain is
  // joined across the gap; refusals change nothing.
  void deleteSelection() {
    const QString no_space = "タスクの空きスペースがありません";
    const QString would_loop = "削除できません\r\n\r\n[理由]\r\nつなぐと命令が自分自身か互いに接続される";
    const QString joint = "削除できません\r\n\r\n[理由]\r\nジョイントである";
    // start 0 -> 2 -> 3 -> 4 -> joint 1; a detached chain 5 -> 6 -> 7 -> joint 8.
    const std::vector<Box> two_chains = {{0, 'S', 2, 20, 20},  {2, 'T', 3, 20, 85},   {3, 'T', 4, 20, 150},
                                         {4, 'T', 1, 20, 215}, {1, 'J', -1, 20, 280}, {5, 'T', 6, 300, 20},
                                         {6, 'T', 7, 300, 85}, {7, 'T', 8, 300, 150}, {8, 'J', -1, 300, 215}};
    std::vector<Box> shared_tail = two_chains;  // 9 leads into 4 as well
    shared_tail.push_back({9, 'T', 4, 600, 150});
    // Three tasks lead into 2, which ends in joint 1.
    const std::vector<Box> three_into_one = {
        {0, 'S', 2, 20, 20}, {3, 'T', 2, 300, 20}, {4, 'T', 2, 600, 20}, {2, 'T', 1, 20, 85}, {1, 'J', -1, 20, 150}};
    // start 0 -> 2 -> 3 -> 4 -> back to 2.
    const std::vector<Box> loop = {
        {0, 'S', 2, 20, 20}, {2, 'T', 3, 20, 85}, {3, 'T', 4, 20, 150}, {4, 'T', 2, 20, 215}};
    struct Row {
      const char* name;
      std::vector<Box> boxes;
      std::vector<int> selected;
      int free_left;  // -1: as many as the boxes leave
      QString message;
      std::vector<std::pair<int, int>> after;  // empty: refused
    };
    const Row rows[] = {
        {"a task of each chain", two_chains, {3, 6}, -1, {}, {{2, 4}, {3, kFree}, {5, 7}, {6, kFree}, {4, 1}}},
        {"the end of a chain takes over its joint",
         two_chains,
         {3, 4},
         -1,
         {},
         {{2, 1}, {1, kJoint}, {3, kFree}, {4, kFree}}},
        {"a whole detached chain and its joint",
         two_chains,
         {5, 6, 7},
         -1,
         {},
         {{5, kFree}, {6, kFree}, {7, kFree}, {8, kFree}, {0, 2}}},
        {"the start task stays", two_chains, {0, 2}, -1, {}, {{0, 3}, {2, kFree}}},
        {"joints alone are refused", two_chains, {0, 1}, -1, joint, {}},
        {"a shared tail: one task takes the joint, the other a fresh one",
         shared_tail,
         {4, 6},
         -1,
         {},
         {{3, 1}, {1, kJoint}, {9, 4}, {4, kJoint}, {5, 7}, {6, kFree}}},
        {"no slot for the fresh joints", three_into_one, {0, 2}, 0, no_space, {}},
        {"one free slot is enough", three_into_one, {0, 2}, 1, {}, {{0, 1}, {1, kJoint}, {2, kJoint}}},
        {"a task would link to itself", loop, {3, 4}, -1, would_loop, {}},
        {"a whole loop after a task",
         loop,
         {2, 3, 4},
         -1,
         {},
         {{0, 1}, {1, kJoint}, {2, kFree}, {3, kFree}, {4, kFree}}},
        {"two tasks would link to each other",
         {{0, 'S', 2, 20, 20}, {2, 'T', 3}, {3, 'T', 4}, {4, 'T', 5}, {5, 'T', 2}},
         {3, 5},
         -1,
         would_loop,
         {}},
    };
    for (const Row& row : rows) {
      Editor e;
      e.Start(row.boxes);
      if (row.free_left >= 0) LeaveFree(e.tasks(), row.free_left);
      e.document.SelectSlots(QList<int>(row.selected.begin(), row.selected.end()));
      const TaskTable before = e.tasks();
      QCOMPARE(e.document.DeleteSelection(e.prompts), !row.after.empty());
      const std::vector<RecordingPrompter::Box> told =
          row.message.isEmpty() ? std::vector<RecordingPrompter::Box>{}
                                : std::vector<RecordingPrompter::Box>{{QStringLiteral("Tavrin"), row.message}};
      QVERIFY2(e.prompts.boxes == told, row.name);
      if (row.after.empty()) {
        CheckUnchanged(e, before, row.name);
        continue;
      }
      QString why;
      for (const auto& [slot, link] : row.after)
        QVERIFY2(Holds(e.tasks(), slot, link, why), qPrintable(QString(row.name) + ": " + why));
      // What is left is well formed: every task leads to a used slot.
      for (int i = 0; i < kSlotCount; ++i)
        if (!e.tasks()[i].Free() && !e.tasks()[i].IsJoint()) {
          const int next = e.tasks().Next(i);
          QVERIFY2(next > 0 && !e.tasks()[next].Free(),
                   qPrintable(QString("%1: slot %2 leads to %3").arg(row.name).arg(i).arg(next)));
        }
      CheckOneStep(e, before, "削除してつなぐ", row.name);
    }
  }

  // 命令の追加 at a place: clear of every box, the joint a box step below
  // its task, and not farther than just outside the crowd.
  void newTaskPlacement() {
    // A crowd of 6 x 8 boxes with no gap a new pair fits in.
    std::vector<Box> crowd = {{0, 'S', 1, -500, -500}, {1, 'J', -1, -500, -435}};
    for (int k = 0; k < 48; ++k) crowd.push_back({2 + k, 'T', 1, 230.f * float(k % 6), 60.f * float(k / 6)});
    const QRectF crowd_rect(0, 0, 5 * 230 + kBoxWidth, 7 * 60 + kBoxHeight);
    struct Row {
      const char* name;
      QPointF centre;
      bool exactly;  // the spot is free: the new box is centred on it
    };
    const Row rows[] = {
        {"middle of the crowd", crowd_rect.center(), false},
        {"a corner of a box", {230, 60}, false},
        {"near the crowd's left edge", {30, 200}, false},
        {"an empty spot", {2000, 1000}, true},
    };
    for (const Row& row : rows) {
      Editor e;
      e.Start(crowd);
      const TaskTable before = e.tasks();
      e.document.Add(e.prompts, row.centre);
      const int n = 50, m = 51;  // the lowest free slots
      QVERIFY2(e.tasks()[n].text == kNopText && e.tasks().Next(n) == m && e.tasks()[m].IsJoint(), row.name);
      const QPointF at(e.tasks()[n].left, e.tasks()[n].top);
      QCOMPARE(QPointF(e.tasks()[m].left, e.tasks()[m].top), at + QPointF(0, kBoxStep));
      for (int slot : {n, m})
        for (int i = 0; i < 50; ++i)
          QVERIFY2(!BoxRect(e.tasks()[slot]).adjusted(-7.9, -7.9, 7.9, 7.9).intersects(BoxRect(e.tasks()[i])),
                   qPrintable(QString("%1: %2 on %3").arg(row.name).arg(slot).arg(i)));
      const QPointF wanted = row.centre - QPointF(kBoxWidth / 2.0, kBoxHeight / 2.0);
      if (row.exactly) {
        QCOMPARE(at, wanted);
      } else {
        // Just outside the crowd there is always room: nothing farther is taken.
        const double outside =
            std::min({wanted.x() + kBoxWidth - crowd_rect.left(), crowd_rect.right() - wanted.x(),
                      wanted.y() + kBoxStep + kBoxHeight - crowd_rect.top(), crowd_rect.bottom() - wanted.y()}) +
            TaskTable::kClearance;
        QVERIFY2(QLineF(at, wanted).length() <= outside + 1e-9,
                 qPrintable(QString("%1: %2 away").arg(row.name).arg(QLineF(at, wanted).length())));
      }
      CheckOneStep(e, before, "命令の追加", row.name);
    }
  }

  // With a selection the new pair goes below it; without free slots nothing changes.
  void newTaskBelowSelectionAndRefused() {
    Editor e;
    e.Start({{0, 'S', 1, 100, 100}, {1, 'J', -1, 400, 100}});
    e.document.Select(0);
    e.document.Add(e.prompts, QPointF(900, 900));
    QCOMPARE(QPointF(e.tasks()[2].left, e.tasks()[2].top), QPointF(100, 100 + kBoxHeight + TaskTable::kClearance));
    QCOMPARE(e.tasks()[3].top, e.tasks()[2].top + kBoxStep);
    QCOMPARE(e.document.Selected(), 0);  // the selection stays

    Editor full;
    full.Start({{0, 'S', 1}, {1, 'J', -1}});
    LeaveFree(full.tasks(), 1);
    const TaskTable before = full.tasks();
    full.document.Add(full.prompts, QPointF(500, 500));
    QCOMPARE(full.prompts.boxes.size(), size_t(1));
    QCOMPARE(full.prompts.boxes[0].text, QStringLiteral("タスクの空きスペースがありません"));
    CheckUnchanged(full, before, "no free slot");
  }

  // The whole selection moves by one offset, in one step however many
  // moves the gesture takes.
  void moveSelection() {
    Editor e;
    e.Start({{0, 'S', 2, 20, 20}, {2, 'T', 3, 20, 85}, {3, 'J', -1, 20, 150}});
    e.document.SelectSlots({2, 3});
    const TaskTable before = e.tasks();
    e.document.BeginGesture();
    e.document.MoveSelectionBy({10, 5});
    e.document.MoveSelectionBy({10, 5});
    e.document.EndGesture();
    QCOMPARE(QPointF(e.tasks()[2].left, e.tasks()[2].top), QPointF(40, 95));
    QCOMPARE(QPointF(e.tasks()[3].left, e.tasks()[3].top), QPointF(40, 160));
    QCOMPARE(e.tasks()[0].left, 20.f);
    QCOMPARE(e.tasks().StackingOrder().back(), 3);
    CheckOneStep(e, before, "タスクの移動", "gesture");
  }

  // 整列 of the whole program: the start task's chain first, then the chain
  // it jumps to, then the rest from the left; rows a box step apart.
  void tidyWholeProgram() {
    Editor e;
    e.Start({{0, 'S', 2, 500, 40},
             {2, 'C', 3, 50, 300},
             {3, 'T', 4, 700, 10},
             {4, 'J', -1, 0, 0},
             {5, 'L', 6, 10, 500},
             {6, 'T', 7, 900, 900},
             {7, 'J', -1, 20, 20},
             {8, 'T', 9, 5, 200},
             {9, 'J', -1, 600, 600}});
    const TaskTable before = e.tasks();
    QVERIFY(e.document.Tidy());
    const float pitch = kBoxWidth + kColumnGap;
    const std::vector<std::vector<int>> columns = {{0, 2, 3, 4}, {5, 6, 7}, {8, 9}};
    for (size_t c = 0; c < columns.size(); ++c)
      for (size_t row = 0; row < columns[c].size(); ++row) {
        const TaskRecord& r = e.tasks()[columns[c][row]];
        QCOMPARE(QPointF(r.left, r.top), QPointF(pitch * float(c), kBoxStep * float(row)));
      }
    CheckOneStep(e, before, "整列", "whole program");
    // Tidy again: nothing to do, no step.
    QVERIFY(!e.document.Tidy());
    QCOMPARE(e.document.undoStack().count(), 1);
  }

  // 整列 of a selection: only the chains of the selected tasks move, into a
  // place clear of the rest; a merge and a loop without a head keep one
  // column each.
  void tidySelection() {
    struct Row {
      const char* name;
      std::vector<Box> boxes;
      std::vector<int> selected;
      std::vector<std::vector<int>> columns;  // what the tidied chains become
    };
    const Row rows[] = {
        {"one chain among others",
         {{0, 'S', 2, 0, 0},
          {2, 'T', 3, 0, 65},
          {3, 'J', -1, 0, 130},
          {4, 'T', 5, 40, 300},
          {5, 'J', -1, 500, 700},
          {6, 'T', 7, 60, 330},
          {7, 'J', -1, 60, 395}},
         {5},
         {{4, 5}}},
        // 2 and 3 lead into 4: the tail goes down the first column, 3 stands
        // alone; the loop 7 -> 8 -> 9 starts at its topmost box.
        {"a merge and a loop",
         {{0, 'S', 1, 1000, 1000},
          {1, 'J', -1, 1000, 1065},
          {2, 'T', 4, 10, 10},
          {3, 'T', 4, 300, 10},
          {4, 'T', 5, 100, 200},
          {5, 'T', 6, 100, 300},
          {6, 'J', -1, 400, 400},
          {7, 'T', 8, 50, 600},
          {8, 'T', 9, 50, 500},
          {9, 'T', 7, 50, 700}},
         {3, 9},
         {{2, 4, 5, 6}, {3}, {8, 9, 7}}},
    };
    for (const Row& row : rows) {
      Editor e;
      e.Start(row.boxes);
      e.document.SelectSlots(QList<int>(row.selected.begin(), row.selected.end()));
      const TaskTable before = e.tasks();
      QVERIFY2(e.document.Tidy(), row.name);
      std::vector<bool> tidied(kSlotCount, false);
      const TaskRecord& first = e.tasks()[row.columns[0][0]];
      for (size_t c = 0; c < row.columns.size(); ++c)
        for (size_t k = 0; k < row.columns[c].size(); ++k) {
          const int slot = row.columns[c][k];
          tidied[size_t(slot)] = true;
          const TaskRecord& r = e.tasks()[slot];
          QVERIFY2(
              r.left == first.left + float(c) * (kBoxWidth + kColumnGap) && r.top == first.top + kBoxStep * float(k),
              qPrintable(QString("%1: slot %2 at %3, %4").arg(row.name).arg(slot).arg(r.left).arg(r.top)));
        }
      for (int i = 0; i < kSlotCount; ++i)
        if (!tidied[size_t(i)])
          QVERIFY2(e.tasks()[i].left == before[i].left && e.tasks()[i].top == before[i].top,
                   qPrintable(QString("%1: slot %2 moved").arg(row.name).arg(i)));
      QVERIFY2(Overlaps(e.tasks()).isEmpty(), qPrintable(Overlaps(e.tasks()).join(", ")));
      CheckOneStep(e, before, "整列", row.name);
    }
  }
};

QTEST_MAIN(ChainOpsTest)
#include "tst_chain_ops.moc"
