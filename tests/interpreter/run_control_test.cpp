// Pause, single step, breakpoints and slow motion, on virtual time.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "interpreter/run_control.h"

namespace {

class EscapeKey : public KeyState {
 public:
  bool down = false;
  bool IsDown(int vk) override { return vk == 27 && down; }
};

QString Inc(const QString& name) { return TaskText("INC", {{"S1", name}, {"S2", "1"}}); }
QString Var(const QString& name) { return TaskText("VAR", {{"S1", name}}); }

// A watched run: breakpoints by slot, and a script that the events of a
// pause call with the number of the event round (from 1).
struct Watched {
  Harness& h;
  RunContext run;
  RunControl control;
  std::set<int> breakpoints;
  std::vector<int> pauses;  // the slot of every pause, in order
  std::function<void(int round)> while_paused;
  int round = 0;

  explicit Watched(Harness& harness) : h(harness), run(harness.MakeRun()), control(harness.pump) {
    run.control = &control;
    control.is_breakpoint = [this](int slot) { return breakpoints.count(slot) > 0; };
    control.on_paused = [this](bool paused) {
      round = 0;
      if (paused) pauses.push_back(run.slot);
    };
    h.pump.on_events = [this] {
      if (control.paused() && while_paused) while_paused(++round);
    };
  }
  int Value(const QString& name) { return h.variables.GetVariableValue(name).toInt(); }
};

// start, VAR n, MOV n 0, then INC n in slots 3, 4 and 5, and a joint.
void CountingChain(Harness& h) {
  h.Chain({Var("n"), TaskText("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"), Inc("n"), Inc("n"), Inc("n")});
}

TEST(RunControl, BreakpointPausesBeforeItsTaskUntilResumed) {
  Harness h;
  CountingChain(h);
  Watched w(h);
  w.breakpoints = {4};
  int rounds = 0;
  w.while_paused = [&](int round) {
    // However long the pause lasts, the task at the breakpoint has not run
    // and stays red.
    EXPECT_EQ(w.run.slot, 4);
    EXPECT_TRUE(h.program.tasks[4].highlighted);
    EXPECT_EQ(w.Value("n"), 1);
    rounds = round;
    if (round == 5) w.control.Resume();
  };
  const uint32_t start = h.clock.now;
  RunLoop(w.run);
  EXPECT_EQ(w.pauses, std::vector<int>{4});
  EXPECT_EQ(rounds, 5);
  EXPECT_GT(h.clock.now - start, 4 * 500u);  // the pause sleeps between rounds of events
  EXPECT_EQ(w.Value("n"), 3);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
}

TEST(RunControl, OneStepRunsExactlyOneTask) {
  Harness h;
  CountingChain(h);
  Watched w(h);
  w.breakpoints = {3};
  std::vector<int> values_at_pauses;
  w.while_paused = [&](int round) {
    if (round != 1) return;
    values_at_pauses.push_back(w.Value("n"));
    if (w.pauses.size() < 3)
      w.control.Step();
    else
      w.control.Resume();
  };
  RunLoop(w.run);
  // Paused before slot 3 (the breakpoint), then one step each to slots 4 and 5.
  EXPECT_EQ(w.pauses, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(values_at_pauses, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(w.Value("n"), 3);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
}

TEST(RunControl, PauseWhileRunningStopsBeforeTheNextTask) {
  Harness h;
  CountingChain(h);
  Watched w(h);
  int seen = 0;
  h.pump.on_events = [&] {
    if (w.control.paused()) {
      w.control.Resume();
      return;
    }
    if (++seen == 3) w.control.Step();  // F10 while running pauses too
  };
  RunLoop(w.run);
  EXPECT_EQ(w.pauses, std::vector<int>{3});  // seen in the waits of slots 0, 1 and 2
}

TEST(RunControl, SpeedAddsToTheLineWait) {
  struct Case {
    RunSpeed speed;
    double line_wait;
    uint32_t period;  // ticks from one task to the next
  };
  for (const Case& c :
       {Case{RunSpeed::kNormal, 0, 1}, Case{RunSpeed::kSlow, 0, 251}, Case{RunSpeed::kVerySlow, 0, 1001},
        Case{RunSpeed::kSlow, 100, 351}, Case{RunSpeed::kVerySlow, 20, 1021}}) {
    Harness h;
    h.Chain({kNopText, kNopText, kNopText});
    RunContext run = h.MakeRun();
    RunControl control(h.pump);
    control.SetSpeed(c.speed);
    run.control = &control;
    std::vector<uint32_t> starts;  // when each task's wait began
    int last = -1;
    h.pump.on_events = [&] {
      run.line_wait = c.line_wait;  // as if DLY had set it before the run
      if (run.slot != last) starts.push_back(h.clock.now);
      last = run.slot;
    };
    RunTasks(run);
    ASSERT_EQ(starts.size(), 5u) << int(c.speed);
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], c.period) << int(c.speed);
  }
}

TEST(RunControl, SlowMotionIsFollowedAndAFastRunIsNot) {
  struct Case {
    RunSpeed speed;
    double line_wait;
    bool followed;
  };
  for (const Case& c : {Case{RunSpeed::kNormal, 0, false}, Case{RunSpeed::kNormal, 49, false},
                        Case{RunSpeed::kNormal, 50, true}, Case{RunSpeed::kSlow, 0, true}}) {
    Harness h;
    h.Chain({kNopText, kNopText});
    RunContext run = h.MakeRun();
    run.line_wait = c.line_wait;
    RunControl control(h.pump);
    control.SetSpeed(c.speed);
    std::vector<int> followed;
    control.on_follow = [&](int slot) { followed.push_back(slot); };
    run.slot = 1;
    control.BeforeTask(run);
    EXPECT_EQ(followed.size(), c.followed ? 1u : 0u) << c.line_wait;
  }
}

TEST(RunControl, EscapeOrTheCloseBoxDuringAPauseEndsTheRun) {
  for (bool by_escape : {true, false}) {
    Harness h;
    EscapeKey escape;
    h.keys = &escape;
    CountingChain(h);
    Watched w(h);
    w.breakpoints = {4};
    w.while_paused = [&](int round) {
      if (round < 3) return;
      if (by_escape)
        escape.down = true;
      else
        w.run.running = false;  // what the close box does
    };
    RunLoop(w.run);
    EXPECT_EQ(w.pauses, std::vector<int>{4});
    EXPECT_EQ(w.Value("n"), 1);  // the task paused at never ran
    EXPECT_EQ(h.program.tasks.Selected(), -1);
    EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
  }
}

// n counts 0..3 in a loop (slots 5 to 8) that calls f in slot 20; f's
// INC m is slot 21.
void LoopCallingAFunction(Harness& h) {
  h.program.tasks.Clear();
  h.Set(0, kStartText, 1);
  h.Set(1, Var("n"), 2);
  h.Set(2, Var("m"), 3);
  h.Set(3, TaskText("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"), 4);
  h.Set(4, TaskText("MOV", {{"S1", "m"}, {"S2", "0"}}, "number"), 5);
  h.Set(5, TaskText("LBL", {{"S1", "loop"}}), 6);
  h.Set(6, TaskText("CLL", {{"S1", "f"}}), 7);
  h.Set(7, Inc("n"), 8);
  h.Set(8, TaskText("CMP", {{"L", "n"}, {"OP", "＜"}, {"R", "3"}, {"S2", "loop"}}), 9);
  h.Set(9, "END：プログラムを終了する", -1);
  h.Set(20, TaskText("FUN", {{"S1", "f"}}), 21);
  h.Set(21, Inc("m"), 22);
  h.Set(22, "RET：関数から脱出する", -1);
}

TEST(RunControl, BreakpointInAFunctionCalledInALoopStopsEachTime) {
  Harness h;
  LoopCallingAFunction(h);
  Watched w(h);
  w.breakpoints = {21};
  std::vector<int> m_at_pauses;
  w.while_paused = [&](int round) {
    if (round != 1) return;
    m_at_pauses.push_back(w.Value("m"));
    w.control.Resume();
  };
  RunLoop(w.run);
  EXPECT_EQ(w.pauses, (std::vector<int>{21, 21, 21}));
  EXPECT_EQ(m_at_pauses, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(w.Value("m"), 3);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
}

TEST(RunControl, WithNothingSetTheRunKeepsItsTiming) {
  auto run_ticks = [](bool watched) {
    Harness h;
    h.Chain({"DLY：行間ウェイトを [ 30 ] ミリ秒に変更する", kNopText, kNopText, Inc("x")});
    RunContext run = h.MakeRun();
    RunControl control(h.pump);
    control.is_breakpoint = [](int) { return false; };
    if (watched) run.control = &control;
    std::vector<uint32_t> at;
    h.pump.on_events = [&] { at.push_back(h.clock.now); };
    RunLoop(run);
    return std::make_pair(at, h.BoxTexts());
  };
  EXPECT_EQ(run_ticks(true), run_ticks(false));
}

TEST(RunControl, TheFailingTaskIsRecorded) {
  Harness h;
  h.Chain({kNopText, TaskText("MOV", {{"S1", "a"}, {"S2", "1"}}, "number")});
  RunContext run = h.MakeRun();
  RunLoop(run);
  EXPECT_EQ(run.failed_slot, 2);
  EXPECT_EQ(run.failed_text, h.program.tasks[2].text);
  EXPECT_EQ(run.failure, "変数が見つかりません");

  Harness fine;
  fine.Chain({kNopText});
  RunContext clean = fine.MakeRun();
  RunLoop(clean);
  EXPECT_EQ(clean.failed_slot, -1);
}

}  // namespace

// Run to here: a pause once before the target, from a start or a pause; an
// earlier pause of another kind forgets the target.
TEST(RunControl, RunToPausesOnceBeforeTheTarget) {
  struct Case {
    const char* name;
    std::set<int> breakpoints;
    int first_target;           // given before the run starts, -1 for none
    int target_at_first_pause;  // given at the first pause, -1: resume
    std::vector<int> pauses;
    std::vector<int> n_at_pauses;
  };
  for (const Case& c : {
           Case{"from the start", {}, 4, -1, {4}, {1}},
           Case{"from a breakpoint", {3}, -1, 5, {3, 5}, {0, 2}},
           Case{"a breakpoint on the way forgets it", {3}, 5, -1, {3}, {0}},
           Case{"target already passed", {4}, -1, 3, {4}, {1}},
       }) {
    Harness h;
    CountingChain(h);
    Watched w(h);
    w.breakpoints = c.breakpoints;
    std::vector<int> n_at_pauses;
    w.while_paused = [&](int round) {
      if (round != 1) return;
      n_at_pauses.push_back(w.Value("n"));
      EXPECT_EQ(w.control.run_to(), -1) << c.name;  // reached or forgotten
      if (w.pauses.size() == 1 && c.target_at_first_pause >= 0)
        w.control.RunTo(c.target_at_first_pause);
      else
        w.control.Resume();
    };
    if (c.first_target >= 0) w.control.RunTo(c.first_target);
    RunLoop(w.run);
    EXPECT_EQ(w.pauses, c.pauses) << c.name;
    EXPECT_EQ(n_at_pauses, c.n_at_pauses) << c.name;
    EXPECT_EQ(w.Value("n"), 3) << c.name;
    EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"}) << c.name;
  }
}

TEST(RunControl, RunToInALoopPausesOnlyTheFirstTime) {
  Harness h;
  LoopCallingAFunction(h);
  Watched w(h);
  std::vector<int> m_at_pauses;
  w.while_paused = [&](int round) {
    if (round != 1) return;
    m_at_pauses.push_back(w.Value("m"));
    w.control.Resume();
  };
  w.control.RunTo(21);
  RunLoop(w.run);
  EXPECT_EQ(w.pauses, std::vector<int>{21});
  EXPECT_EQ(m_at_pauses, std::vector<int>{0});
  EXPECT_EQ(w.Value("m"), 3);
}

TEST(RunControl, RunToWhilePausedAtTheTargetRunsItAndStopsThereNextTime) {
  Harness h;
  LoopCallingAFunction(h);
  Watched w(h);
  w.breakpoints = {21};
  std::vector<int> m_at_pauses;
  w.while_paused = [&](int round) {
    if (round != 1) return;
    m_at_pauses.push_back(w.Value("m"));
    w.breakpoints.clear();
    if (w.pauses.size() == 1)
      w.control.RunTo(21);
    else
      w.control.Resume();
  };
  RunLoop(w.run);
  EXPECT_EQ(w.pauses, (std::vector<int>{21, 21}));
  EXPECT_EQ(m_at_pauses, (std::vector<int>{0, 1}));
  EXPECT_EQ(w.Value("m"), 3);
}
