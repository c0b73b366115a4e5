/*
 * Tests the run loop on the harness's virtual clock and pump. Each task's wait runs the pump's
 * on_events hook, and the tests use it in two ways: to record the slot or tick at each wait, and
 * to change the run partway through by setting the line wait, clearing running, setting abandoned
 * or pressing escape. RunLoop is checked end to end, including the closing box and that no task is
 * left red. RunTasks is used where only timing or the task count matters. The second namespace
 * uses a pump that cannot skip time, to check waits longer than the 32-bit counter's range.
 */
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// Reports virtual key 27 as down only while escape is set, so a test can press it at a chosen
// round of events.
class KeysHeld : public KeyState {
 public:
  bool escape = false;
  bool IsDown(int vk) override { return vk == 27 && escape; }
};

TEST(RunLoop, InitialProgramEndsAtTheJoint) {
  Harness h;
  h.program.tasks.Select(0);
  RunContext run = h.MakeRun();
  std::vector<int> seen;
  h.pump.on_events = [&] { seen.push_back(run.slot); };
  RunLoop(run);
  // The start task in slot 0 and the joint in slot 1 get one round of events each, so the initial
  // program runs exactly two tasks.
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
  EXPECT_EQ(h.prompter.boxes[0].title, "Tavrin");
  EXPECT_EQ(h.program.tasks.Selected(), -1);  // no task is left red
}

TEST(RunLoop, HighlightsOnlyTheExecutingTask) {
  Harness h;
  h.Chain({kNopText, kNopText});
  RunContext run = h.MakeRun();
  int checked = 0;
  h.pump.on_events = [&] {
    for (int i = 0; i < kSlotCount; ++i) ASSERT_EQ(h.program.tasks[i].highlighted, i == run.slot);
    ++checked;
  };
  RunLoop(run);
  // Start, two NOPs and the joint make four waits, and each of them checked the highlight.
  EXPECT_EQ(checked, 4);
}

TEST(RunLoop, UnknownMnemonicAndBadLinks) {
  struct Case {
    const char* what;
    QString text, link;
    int tasks_seen;
  };
  // An unknown mnemonic or empty text in slot 1 is passed over and its link "2" still leads to the
  // joint, which makes 3 tasks. A link of -1, one beyond 511 or one that is not a number ends the
  // run after slot 1, which makes 2.
  for (const Case& c : {Case{"unknown mnemonic is skipped", "XYZ：なにか", "2", 3},
                        Case{"link -1 ends the run", kNopText, "-1", 2}, Case{"link beyond 511", kNopText, "600", 2},
                        Case{"link not a number", kNopText, "abc", 2}, Case{"empty text", "", "2", 3}}) {
    Harness h;
    h.program.tasks.Clear();
    h.program.tasks[0] = TaskRecord{kStartText, "1"};
    h.program.tasks[1] = TaskRecord{c.text, c.link};
    h.program.tasks[2] = TaskRecord{kJointText, "-1"};
    RunContext run = h.MakeRun();
    int seen = 0;
    h.pump.on_events = [&] { ++seen; };
    RunLoop(run);
    EXPECT_EQ(seen, c.tasks_seen) << c.what;
    EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"}) << c.what;
  }
}

TEST(RunLoop, LineWaitIsAtLeastOneTickAndUsesUnsignedDifferences) {
  Harness h;
  h.clock.now = 0xFFFFFFF0u;  // the counter wraps during the run
  h.Chain({kNopText});
  RunContext run = h.MakeRun();
  run.line_wait = 0;
  // Line wait 0 still costs one tick per task; the gaps are taken as uint32_t differences so that
  // a wrapped counter would still give small positive numbers.
  std::vector<uint32_t> at;
  h.pump.on_events = [&] { at.push_back(h.clock.now); };
  RunTasks(run);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(uint32_t(at[1] - at[0]), 1u);
  EXPECT_EQ(uint32_t(at[2] - at[1]), 1u);
}

TEST(RunLoop, LongAndNegativeLineWaits) {
  for (double wait : {500.0, -20.0, 2.5}) {
    Harness h;
    h.Chain({kNopText, kNopText});
    RunContext run = h.MakeRun();
    std::vector<uint32_t> at;
    h.pump.on_events = [&] {
      // Records each tick only once, so repeated rounds within one tick do not add entries.
      if (at.empty() || at.back() != h.clock.now) at.push_back(h.clock.now);
      run.line_wait = wait;  // as if set before the run
    };
    RunTasks(run);
    ASSERT_GE(at.size(), 3u);
    // A wait is truncated and then one tick is added: 500 gives 501 and 2.5 gives 3. A negative
    // wait such as -20 counts as none, which leaves 1. Only at[2]-at[1] is compared, because the
    // first gap began before on_events had set the wait.
    const uint32_t expected = wait < 0 ? 1 : uint32_t(wait) + 1;
    EXPECT_EQ(at[2] - at[1], expected) << wait;
  }
}

TEST(RunLoop, ClearedRunFlagCutsTheWaitShort) {
  Harness h;
  h.Chain({kNopText, kNopText, kNopText});
  RunContext run = h.MakeRun();
  run.line_wait = 0;
  int events = 0;
  h.pump.on_events = [&] {
    // Every round asks for a 100000 ms wait. Clearing running at round three must end the wait in
    // progress, so the clock stays below what three full waits would take.
    run.line_wait = 100000;
    if (++events == 3) run.running = false;  // the run window was closed
  };
  RunLoop(run);
  EXPECT_LT(h.clock.now, 300000u);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
}

TEST(RunLoop, EscapeStopsAfterTheCurrentTask) {
  Harness h;
  KeysHeld keys;
  h.keys = &keys;
  h.Chain({kNopText, kNopText, kNopText});
  RunContext run = h.MakeRun();
  int events = 0;
  // Escape goes down at the second round, during the first NOP's wait. That task finishes and no
  // later task gets a round.
  h.pump.on_events = [&] { keys.escape = ++events >= 2; };
  RunLoop(run);
  EXPECT_EQ(events, 2);
}

TEST(RunLoop, ErrorBoxComesBeforeTheFinishAndNoFurtherTaskRuns) {
  Harness h;
  h.Chain({TaskText("MOV", {{"S1", "a"}, {"S2", "1"}}, "number"), kNopText});
  RunContext run = h.MakeRun();
  int events = 0;
  h.pump.on_events = [&] { ++events; };
  RunLoop(run);
  // Reading the undeclared a fails. Its box comes first, then the usual finish.
  EXPECT_EQ(h.BoxTexts(), (QStringList{"変数が見つかりません", "終了しました"}));
  EXPECT_EQ(h.prompter.boxes[0].title, "実行時エラー");
  EXPECT_EQ(events, 2);  // the start task and the failing task
}

TEST(RunLoop, TaskLimitStopsALoop) {
  Harness h;
  // Slot 1 links to itself. The limit ends the run with tasks_done equal to the limit, not one
  // past it.
  h.program.tasks[1] = TaskRecord{kNopText, "1"};  // a loop onto itself
  RunContext run = h.MakeRun();
  run.task_limit = 50;
  RunTasks(run);
  EXPECT_TRUE(run.stopped_by_limit);
  EXPECT_EQ(run.tasks_done, 50u);
}

TEST(RunLoop, WaitMillisecondsIgnoresTheRunFlag) {
  Harness h;
  RunContext run = h.MakeRun();
  run.running = false;
  const uint32_t start = h.clock.now;
  // 30 ms plus the one extra tick passes even though running is already false.
  WaitMilliseconds(run, 30);
  EXPECT_EQ(h.clock.now - start, 31u);
}

}  // namespace

namespace {

// A pump that lets time pass only by waiting, as the real one does.
struct WaitingPump : VirtualPump {
  using VirtualPump::VirtualPump;
  bool PassTime(double) override { return false; }
};

TEST(RunLoop, WaitsBeyondTheCounterRangeEnd) {
  Harness h;
  WaitingPump pump(h.clock);
  RunContext run(h.program, h.variables, h.data,
                 RunServices{h.clock, pump, h.prompter, h.no_keys, h.no_pads, h.silence, h.disk_folder, h.text_face},
                 h.pads);
  uint64_t advanced = 0;
  uint32_t last = h.clock.now;
  pump.on_events = [&] {
    // Each 32-bit difference is summed in 64 bits, so the total keeps counting after the counter
    // wraps during the 5e9 ms wait.
    advanced += uint32_t(h.clock.now - last);
    last = h.clock.now;
  };
  WaitMilliseconds(run, 5e9);  // about 58 days: longer than the 32-bit counter's range
  advanced += uint32_t(h.clock.now - last);
  EXPECT_EQ(advanced, uint64_t(5e9) + 1);
}

// Virtual time lets what is left pass at once: waits beyond what a double
// counts in single milliseconds end too, in a few steps.
TEST(RunLoop, VirtualTimeEndsEveryWaitInAFewSteps) {
  for (const char* wait : {"9007199254740992", "1E+16", "1E+68", "5000000000"}) {
    for (const QString& text : {TaskText("HLT", {{"S1", wait}}), TaskText("DLY", {{"S1", wait}})}) {
      Harness h;
      int events = 0;
      h.pump.on_events = [&] { ++events; };
      EXPECT_EQ(h.RunChain({text, kNopText}), QStringList{"終了しました"}) << text.toStdString();
      // Each huge wait, in both HLT and DLY, must finish normally in fewer than 20 rounds of
      // events.
      EXPECT_LT(events, 20) << text.toStdString();
    }
  }
  Harness h;
  RunContext run = h.MakeRun();
  WaitMilliseconds(run, 5e9);
  EXPECT_EQ(h.clock.now, uint32_t(uint64_t(5e9) + 1));  // the counter wrapped like the real one
}

TEST(RunLoop, AbandonedRunEndsEveryWaitAtOnce) {
  Harness h;
  h.Chain({TaskText("HLT", {{"S1", "99999999"}}), kNopText, kNopText});
  RunContext run = h.MakeRun();
  int events = 0;
  h.pump.on_events = [&] {
    // Setting abandoned at round five ends the long HLT, and every later wait, at once.
    if (++events == 5) run.abandoned = true;  // a headless run out of time
  };
  RunLoop(run);
  EXPECT_LT(events, 10);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
}

}  // namespace
