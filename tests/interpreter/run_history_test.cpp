// Walking a run back: after N steps back the run holds what a fresh run
// stopped N tasks earlier holds, and walking forward gives the present back.
#include <gtest/gtest.h>

#include <QFile>

#include "harness.h"
#include "interpreter/run_history.h"
#include "model/program_file.h"

namespace {

// Everything a step back puts back, in a form tests compare.
struct Snapshot {
  QStringList variables, data;
  int slot;
  std::vector<int> call_stack;
  QString data_line;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const RunContext& run) {
  Snapshot s{{}, {}, run.slot, run.call_stack, run.data_line};
  for (int r = 0; r < run.variables.Count(); ++r) s.variables << run.variables.RowText(r);
  for (int r = 0; r < run.data.Count(); ++r) s.data << run.data.RowText(r);
  return s;
}

void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "slot " << s.slot << " line " << s.data_line.toStdString() << " vars [" << s.variables.join('|').toStdString()
      << "] data [" << s.data.join('|').toStdString() << "] stack " << s.call_stack.size();
}

// A loop that fills variables (new ones inside the loop too), the data
// store, reads it back and calls a function.
const QStringList kLoop = {
    TaskText("VAR", {{"S1", "i"}}),
    TaskText("VAR", {{"S1", "v"}}),
    TaskText("MOV", {{"S1", "i"}, {"S2", "0"}}, "number"),
    TaskText("LBL", {{"S1", "top"}}),
    TaskText("INC", {{"S1", "i"}, {"S2", "1"}}),
    TaskText("DAT", {{"S1", "i"}}, "variable"),
    TaskText("CLL", {{"S1", "twice"}}),
    TaskText("VAR", {{"S1", "t(1)"}}),
    TaskText("RED", {{"S1", "v"}}),
    TaskText("CMP", {{"L", "i"}, {"OP", "＜"}, {"R", "6"}, {"S2", "top"}}),
    TaskText("END"),
};

struct LoopProgram : Harness {
  LoopProgram() {
    Chain(kLoop);
    Lay(program.tasks, 40,
        {TaskText("FUN", {{"S1", "twice"}}), TaskText("CAL", {{"L", "v"}, {"OP", "×"}, {"R", "2"}, {"S2", "v"}}),
         TaskText("RET")},
        -1, 300);
  }
};

// Runs `tasks` tasks of a fresh copy of the program, with or without a
// history.
template <typename Program>
Snapshot RunFor(uint64_t tasks, RunHistory* history = nullptr, Program* keep = nullptr) {
  Program local;
  Program& h = keep ? *keep : local;
  RunContext run = h.MakeRun();
  run.task_limit = tasks;
  run.history = history;
  RunTasks(run);
  return Take(run);
}

TEST(RunHistory, StepsBackToWhatAFreshRunStoppedThereHolds) {
  LoopProgram whole;
  RunHistory history;
  RunContext run = whole.MakeRun();
  run.history = &history;
  RunTasks(run);
  const uint64_t done = history.tasks();
  ASSERT_GT(done, 40u);  // the loop ran to its end
  const Snapshot present = Take(run);
  // One step back at a time, each against a fresh run of one task fewer.
  for (uint64_t back = 1; back < done; ++back) {
    ASSERT_TRUE(history.Back(run));
    ASSERT_EQ(Take(run), RunFor<LoopProgram>(done - back)) << back << " back";
  }
  ASSERT_TRUE(history.Back(run));  // before the start task: nothing made yet
  EXPECT_EQ(run.variables.Count(), 0);
  EXPECT_EQ(run.slot, 0);
  EXPECT_FALSE(history.Back(run));
  history.ReturnToPresent(run);
  EXPECT_EQ(Take(run), present);
  EXPECT_EQ(history.behind(), 0u);
}

TEST(RunHistory, RedBoxAndPanelsFollowTheWalk) {
  LoopProgram h;
  RunHistory history;
  RunContext run = h.MakeRun();
  run.history = &history;
  run.task_limit = 30;
  RunTasks(run);
  h.variables.Announce();
  h.data.Announce();
  run.tasks()[run.slot].highlighted = true;  // paused before the next task
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(history.Back(run));
  // The views were told of every row taken out, and the one red box moved.
  EXPECT_EQ(h.variables.rowCount(), h.variables.Count());
  EXPECT_EQ(h.data.rowCount(), h.data.Count());
  EXPECT_EQ(run.tasks().SelectedSlots(), std::vector<int>{run.slot});
  history.ReturnToPresent(run);
  h.variables.Announce();
  EXPECT_EQ(h.variables.rowCount(), h.variables.Count());
  EXPECT_EQ(run.tasks().SelectedSlots(), std::vector<int>{run.slot});
  // The tables tell nobody once the run is over.
  h.variables.Append("late", "1");
  EXPECT_EQ(history.tasks(), 30u);
}

TEST(RunHistory, GoldenProgramsStepBackAlike) {
  struct Golden : Harness {
    Golden() {
      QFile file(QStringLiteral(TAVRIN_PROGRAMS "/function.tvr"));
      if (file.open(QIODevice::ReadOnly)) (void)ParseProgram(file.readAll(), program.tasks);
    }
  };
  Golden probe;
  ASSERT_FALSE(probe.program.tasks[3].text.isEmpty());
  RunHistory history;
  Golden h;
  RunContext run = h.MakeRun();
  run.history = &history;
  RunTasks(run);
  const uint64_t done = history.tasks();
  for (uint64_t back = 1; back < done; ++back) {
    ASSERT_TRUE(history.Back(run));
    ASSERT_EQ(Take(run), RunFor<Golden>(done - back)) << back << " back";
  }
}

TEST(RunHistory, KeepsOnlyTheLastTasksWithinItsBounds) {
  {
    LoopProgram h;
    RunHistory history(/*max_tasks=*/5);
    RunContext run = h.MakeRun();
    run.history = &history;
    run.task_limit = 40;
    RunTasks(run);
    EXPECT_EQ(history.tasks(), 5u);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(history.Back(run));
    EXPECT_FALSE(history.Back(run));
    EXPECT_EQ(Take(run), RunFor<LoopProgram>(35));
  }
  {
    // Pictures count toward the bytes: a run that shows a frame every task
    // keeps only as many tasks as their pictures fit.
    LoopProgram h;
    const QImage picture(100, 100, QImage::Format_RGB32);  // 40 000 bytes
    RunHistory history(RunHistory::kMaxTasks, 200'000);
    RunContext run = h.MakeRun();
    run.history = &history;
    for (int task = 0; task < 30; ++task) {
      QImage frame = picture.copy();
      frame.fill(QColor(task, 0, 0));
      history.FramePresented(frame, uint32_t(task) * RunHistory::kFrameEveryMs);
      run.task_limit = uint64_t(task + 1);
      history.TaskBegins(run.slot);
      history.TaskEnds(run.call_stack, run.data_line);
    }
    EXPECT_LE(history.bytes(), 200'000u);
    EXPECT_GE(history.tasks(), 3u);
    EXPECT_LT(history.tasks(), 6u);
    // Each step back shows the picture seen when that task began.
    ASSERT_TRUE(history.Back(run));
    EXPECT_EQ(history.Picture().pixelColor(0, 0), QColor(29, 0, 0));
    ASSERT_TRUE(history.Back(run));
    EXPECT_EQ(history.Picture().pixelColor(0, 0), QColor(28, 0, 0));
    history.ReturnToPresent(run);
    EXPECT_TRUE(history.Picture().isNull());  // the present is the presenter's
  }
  {
    // Pictures shown more often than kFrameEveryMs: walking back shows the
    // last one kept before.
    LoopProgram h;
    RunHistory history;
    RunContext run = h.MakeRun();
    for (int task = 0; task < 6; ++task) {
      QImage frame(4, 4, QImage::Format_RGB32);
      frame.fill(QColor(task, 0, 0));
      history.FramePresented(frame, uint32_t(task) * 40);  // kept: 0, 3 (120 ms), not 1, 2, 4, 5
      history.TaskBegins(run.slot);
      history.TaskEnds(run.call_stack, run.data_line);
    }
    for (const int shown : {3, 3, 3, 0, 0, 0}) {
      ASSERT_TRUE(history.Back(run));
      EXPECT_EQ(history.Picture().pixelColor(0, 0), QColor(shown, 0, 0));
    }
  }
}

TEST(RunHistory, AMergeStartsAFreshHistory) {
  Harness h;
  h.folder = QStringLiteral(TAVRIN_PROGRAMS);
  QFile file(QStringLiteral(TAVRIN_PROGRAMS "/merge_first.tvr"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(ParseProgram(file.readAll(), h.program.tasks).ok());
  RunHistory history;
  RunContext run = h.MakeRun();
  run.history = &history;
  RunTasks(run);
  // Only the merged program's own tasks are remembered: walking back never
  // shows the old program's slots in the new one.
  ASSERT_GT(history.tasks(), 0u);
  while (history.Back(run)) {
  }
  // The merge itself went with the old program; the first task of the new
  // one (slot 1, reading the data) is the oldest remembered.
  EXPECT_EQ(run.slot, 1);
  EXPECT_EQ(run.tasks()[run.slot].text, TaskText("RED", {{"S1", "a"}}));
}

}  // namespace
