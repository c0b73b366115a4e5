// How fast the interpreter runs tasks, how its variable look-up compares
// with scanning the rows, and how well real time paces it.
#include <benchmark/benchmark.h>

#include "bench_helpers.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <ctime>
#include <limits>

#include "../tests/program_builder.h"
#include "../tests/recording_prompter.h"
#include "interpreter/clocks.h"
#include "interpreter/run.h"
#include "interpreter/run_control.h"
#include "interpreter/run_history.h"
#include "interpreter/run_loop.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "platform/event_pump.h"
#include "platform/folder_file.h"
#include "platform/fonts.h"

namespace {

// A program and what a run needs around it, on either clock.
struct Bench {
  Program program;
  VariableTable variables;
  DataStore data;
  RecordingPrompter prompter;
  NoKeys keys;
  NoGamePads pads;
  SilentSound sound;
  platform::DiskFolder folder{QStringLiteral(".")};
  PadRecords pad_records;

  // slot 0 -> 1 -> 2 ...; the last task links to `loop_to` (-1: a joint ends it).
  void Lay(const QStringList& texts, int loop_to) { StartChain(program.tasks, texts, loop_to); }
  RunContext Run(Clock& clock, EventPump& pump, Screen* screen = nullptr) {
    return RunContext(program, variables, data,
                      RunServices{clock, pump, prompter, keys, pads, sound, folder, kGothicFace}, pad_records, screen);
  }
};

// Raw executor speed: an INC / CAL / CMP loop on virtual time, 4 tasks a
// round; with argument 1 the run keeps the history that 1つ戻る walks.
void BM_ExecutorLoop(benchmark::State& state) {
  const int64_t rounds = 10000;
  uint64_t tasks = 0;
  double history_bytes = 0;
  // One history for all rounds, as in one long run: what is measured is
  // the steady cost per task, not the first growth of its rings.
  RunHistory history;
  for (auto _ : state) {
    history.Forget();
    Bench b;
    b.Lay({TaskText("VAR", {{"S1", "i"}}), TaskText("VAR", {{"S1", "j"}}),
           TaskText("MOV", {{"S1", "i"}, {"S2", "0"}}, "number"), TaskText("LBL", {{"S1", "top"}}),
           TaskText("INC", {{"S1", "i"}, {"S2", "1"}}),
           TaskText("CAL", {{"L", "i"}, {"OP", "×"}, {"R", "3"}, {"S2", "j"}}),
           TaskText("CMP", {{"L", "i"}, {"OP", "＜"}, {"R", QString::number(rounds)}, {"S2", "top"}}), kJointText},
          -1);
    VirtualClock clock;
    VirtualPump pump(clock);
    RunContext run = b.Run(clock, pump);
    run.task_limit = std::numeric_limits<uint64_t>::max();  // only so that the loop counts the tasks it runs
    if (state.range(0)) run.history = &history;
    RunTasks(run);
    if (run.stopped_by_limit || b.variables.GetVariableValue("i") != QString::number(rounds)) {
      state.SkipWithError("the loop did not run to its end");
      return;
    }
    tasks += run.tasks_done;
    // The history is full (10 000 tasks) long before the loop ends.
    history_bytes = double(history.bytes()) * 10000.0 / double(std::max<size_t>(history.tasks(), 1));
  }
  // Tasks run per second of CPU time (a jump's pause is not counted as a task).
  state.counters["tasks/s"] = benchmark::Counter(double(tasks), benchmark::Counter::kIsRate);
  if (state.range(0)) state.counters["KiB/10k tasks"] = history_bytes / 1024;
}
BENCHMARK(BM_ExecutorLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Drawing and input tasks: a DOT / LIN / PNT / KEY loop on a screen, on
// virtual time, 6 tasks a round. Their operands (coordinate pairs, colour
// codes) are read like those of the other tasks.
void BM_DrawingLoop(benchmark::State& state) {
  const int64_t rounds = 10000;
  uint64_t tasks = 0;
  for (auto _ : state) {
    Bench b;
    Screen screen;
    b.Lay({TaskText("VAR", {{"S1", "i"}}), TaskText("VAR", {{"S1", "c"}}),
           TaskText("MOV", {{"S1", "i"}, {"S2", "0"}}, "number"), TaskText("LBL", {{"S1", "top"}}),
           TaskText("INC", {{"S1", "i"}, {"S2", "1"}}), TaskText("DOT", {{"X", "i"}, {"Y", "240"}, {"S1", "7"}}),
           TaskText("LIN", {{"X1", "0"}, {"Y1", "i"}, {"X2", "10"}, {"Y2", "i"}, {"S1", "-255"}, {"S2", "直線"}}),
           TaskText("PNT", {{"X", "i"}, {"Y", "240"}, {"S1", "c"}}), TaskText("KEY", {{"S1", "c"}, {"S2", "0x41 : A"}}),
           TaskText("CMP", {{"L", "i"}, {"OP", "＜"}, {"R", QString::number(rounds)}, {"S2", "top"}}), kJointText},
          -1);
    VirtualClock clock;
    VirtualPump pump(clock);
    RunContext run = b.Run(clock, pump, &screen);
    run.task_limit = std::numeric_limits<uint64_t>::max();
    RunTasks(run);
    if (run.stopped_by_limit || b.variables.GetVariableValue("i") != QString::number(rounds) ||
        !b.prompter.boxes.empty()) {
      state.SkipWithError("the loop did not run to its end");
      return;
    }
    tasks += run.tasks_done;
  }
  state.counters["tasks/s"] = benchmark::Counter(double(tasks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawingLoop)->Unit(benchmark::kMillisecond);

// A game that paints a full-screen background every frame: 1000 rounds of
// PUT of a 640 x 480 bitmap, on virtual time. The picture is decoded once
// while its file stays unchanged.
void BM_FullScreenPut(benchmark::State& state) {
  QTemporaryDir dir;
  if (!WriteBackground(dir.path())) {
    state.SkipWithError("no bitmap to draw");
    return;
  }
  uint64_t tasks = 0;
  for (auto _ : state) {
    Bench b;
    b.folder.SetPath(dir.path());
    Screen screen;
    b.Lay({TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", kBackgroundFile}, {"S2", "COPY"}})}, 1);
    VirtualClock clock;
    VirtualPump pump(clock);
    RunContext run = b.Run(clock, pump, &screen);
    run.task_limit = 1001;  // the start task and 1000 rounds
    RunTasks(run);
    if (!b.prompter.boxes.empty() || screen.drawing.pixel(639, 479) != kBackgroundColour.rgb()) {
      state.SkipWithError("the background was not drawn");
      return;
    }
    tasks += run.tasks_done;
  }
  state.counters["tasks/s"] = benchmark::Counter(double(tasks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenPut)->Unit(benchmark::kMillisecond);

// Declaring and drawing random numbers: VAR reseeds the generator from the
// clock every time, RND draws from it. 1000 rounds of VAR x, RND x.
void BM_DeclareAndDraw(benchmark::State& state) {
  uint64_t tasks = 0;
  for (auto _ : state) {
    Bench b;
    b.Lay({TaskText("VAR", {{"S1", "x"}}), TaskText("RND", {{"S1", "x"}})}, 1);
    VirtualClock clock;
    VirtualPump pump(clock);
    RunContext run = b.Run(clock, pump);
    run.task_limit = 2001;  // the start task and 1000 rounds
    RunTasks(run);
    if (b.variables.Count() != 1000) {
      state.SkipWithError("the rounds did not declare 1000 variables");
      return;
    }
    tasks += run.tasks_done;
  }
  state.counters["tasks/s"] = benchmark::Counter(double(tasks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeclareAndDraw)->Unit(benchmark::kMillisecond);

// 10 000 variables; every look-up asks for one of them in turn.
struct Filled {
  VariableTable table;
  QStringList names;
  Filled() {
    for (int i = 0; i < VariableTable::kMaxRows; ++i) {
      names << QStringLiteral("v%1").arg(i);
      table.Append(names.back(), QString::number(i));
    }
  }
};

void BM_VariableIndexed(benchmark::State& state) {
  static Filled f;
  int i = 0;
  for (auto _ : state) {
    const QString& name = f.names[i];
    benchmark::DoNotOptimize(f.table.VariableExists(name) ? f.table.GetVariableValue(name) : QString());
    i = (i + 7919) % VariableTable::kMaxRows;
  }
}
BENCHMARK(BM_VariableIndexed);

// The same answer by scanning from the first row.
void BM_VariableLinearScan(benchmark::State& state) {
  static Filled f;
  int i = 0;
  for (auto _ : state) {
    const QString key = VariableTable::Key(f.names[i]);
    QString value;
    for (int row = 0; row < f.table.Count(); ++row)
      if (f.table.KeyAt(row) == key) {
        value = f.table.RowText(row).mid(VariableTable::kKeyWidth);
        break;
      }
    benchmark::DoNotOptimize(value);
    i = (i + 7919) % VariableTable::kMaxRows;
  }
}
BENCHMARK(BM_VariableLinearScan);

// Line wait 0 on the real clock: each task lasts until the tick counter
// moves on, so at best 1000 tasks a second.
// With argument 1 the run is watched as the editor watches it (breakpoints
// asked before every task, none set, normal speed).
void BM_RealTimePacing(benchmark::State& state) {
  const uint64_t tasks = 3000;
  double wall = 0;
  for (auto _ : state) {
    Bench b;
    b.Lay({kNopText, kNopText}, 1);
    SystemClock clock;
    QtEventPump pump;
    RunContext run = b.Run(clock, pump);
    RunControl control(pump);
    control.is_breakpoint = [](int) { return false; };
    if (state.range(0)) run.control = &control;
    run.task_limit = tasks;
    const double start = WallSeconds();
    RunTasks(run);
    wall += WallSeconds() - start;
  }
  const double per_second = double(tasks * state.iterations()) / wall;
  state.counters["tasks/s"] = per_second;
  state.counters["of_tick_limit"] = per_second / 1000;
}
BENCHMARK(BM_RealTimePacing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A run that only pauses: HLT 3000. The process should sleep, not spin.
void BM_HaltCpuShare(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    Bench b;
    b.Lay({TaskText("HLT", {{"S1", "3000"}}), kJointText}, -1);
    SystemClock clock;
    QtEventPump pump;
    RunContext run = b.Run(clock, pump);
    RunControl control(pump);
    control.is_breakpoint = [](int) { return false; };
    if (state.range(0)) run.control = &control;
    const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
    RunTasks(run);
    cpu += CpuSeconds() - cpu0;
    wall += WallSeconds() - wall0;
  }
  state.counters["cpu_share_percent"] = 100 * cpu / wall;
}
BENCHMARK(BM_HaltCpuShare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the real event pump needs an event loop
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
