// A run in the real run window, control bar and all: how closely real time
// paces it, and how idle the process is while HLT waits and while paused.
// The program measures its own pace with TIC, so the figures compare with
// those of any run window.
#include <benchmark/benchmark.h>

#include "bench_helpers.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <ctime>

#include "../tests/program_builder.h"
#include "editor/run_window.h"
#ifndef TAVRIN_BENCH_BEFORE_CONTROLS
#include "interpreter/run_control.h"
#endif
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "platform/key_state.h"

namespace {

struct Measured {
  double cpu = 0, wall = 0;  // the whole life of the run window
  VariableTable variables;
  int Value(const QString& name) { return variables.GetVariableValue(name).toInt(); }
};

// Runs the program (slot 0 -> 1 -> ..., the last linking to `loop_to`) in a
// run window, closing the finish box as it shows; `watch` may set up the
// window's controls before the run starts.
void RunInWindow(const QStringList& texts, int loop_to, Measured& m, uint64_t task_limit = 0,
                 const std::function<void(RunWindow&)>& watch = {}) {
  Program program;
  StartChain(program.tasks, texts, loop_to);
  DataStore data;
  PadRecords pads;
  KeyboardState keys;
  keys.Install();
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  RunWindow window(program, m.variables, data, pads, keys, true, QCoreApplication::applicationDirPath(), nullptr);
  window.run().task_limit = task_limit;
  if (watch) watch(window);
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  closer.start(200);
  window.show();
  window.exec();
  m.cpu = CpuSeconds() - cpu0;
  m.wall = WallSeconds() - wall0;
}

// Line wait 0: a loop of ten tasks, TIC b the first of them, run for 3000
// tasks; TIC a before the loop. At best 1000 tasks a second.
void BM_RunWindowPacing(benchmark::State& state) {
  constexpr int kLoop = 10;
  constexpr uint64_t kTasks = 3000;
  double tasks = 0, ticks = 0;
  for (auto _ : state) {
    QStringList texts{TaskText("VAR", {{"S1", "a"}}), TaskText("VAR", {{"S1", "b"}}), TaskText("TIC", {{"S1", "a"}}),
                      TaskText("TIC", {{"S1", "b"}})};
    for (int i = 1; i < kLoop; ++i) texts << kNopText;
    Measured m;
    RunInWindow(texts, 4, m, kTasks);
    // Tasks are counted from 0 (the start task); TIC a is task 3, and TIC b
    // runs as tasks 4, 4 + kLoop, ...: the last of them below kTasks.
    const uint64_t last_b = 4 + (kTasks - 1 - 4) / kLoop * kLoop;
    tasks += double(last_b - 3);
    ticks += double(uint32_t(m.Value("b") - m.Value("a")));
  }
  state.counters["tasks/s"] = 1000 * tasks / ticks;
  state.counters["of_tick_limit"] = tasks / ticks;
}
BENCHMARK(BM_RunWindowPacing)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// HLT and nothing else: the process should sleep. Creating, showing and
// closing the window cost the same for any length; the difference between
// HLT 1000 and HLT 4000 is what three seconds of waiting cost.
double HaltCpu(int ms, double& wall) {
  Measured m;
  RunInWindow({TaskText("HLT", {{"S1", QString::number(ms)}}), kJointText}, -1, m);
  wall = m.wall;
  return m.cpu;
}

void BM_RunWindowHaltCpuShare(benchmark::State& state) {
  double window = 0, waiting = 0, wall = 0;
  for (auto _ : state) {
    double short_wall = 0, long_wall = 0;
    HaltCpu(100, short_wall);  // the first window of the process sets up styles and fonts
    const double short_cpu = HaltCpu(1000, short_wall);
    const double long_cpu = HaltCpu(4000, long_wall);
    window = long_cpu;
    wall = long_wall;
    waiting = (long_cpu - short_cpu) / (long_wall - short_wall);
  }
  state.counters["cpu_share_percent"] = 100 * window / wall;
  state.counters["waiting_cpu_share_percent"] = 100 * waiting;
}
BENCHMARK(BM_RunWindowHaltCpuShare)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

#ifndef TAVRIN_BENCH_BEFORE_CONTROLS
// Paused at a breakpoint and nothing else: the process should sleep. As
// above, the difference between a pause of 1 s and one of 4 s.
double PausedCpu(int ms, double& wall) {
  Measured m;
  RunInWindow({kNopText, kJointText}, -1, m, 0, [ms](RunWindow& window) {
    RunControl& control = window.control();
    control.is_breakpoint = [&control, ms](int slot) {
      if (slot != 1) return false;
      QTimer::singleShot(ms, [&control] { control.Resume(); });
      return true;
    };
  });
  wall = m.wall;
  return m.cpu;
}

void BM_PausedCpuShare(benchmark::State& state) {
  double paused = 0;
  for (auto _ : state) {
    double short_wall = 0, long_wall = 0;
    PausedCpu(100, short_wall);  // the first window of the process sets up styles and fonts
    const double short_cpu = PausedCpu(1000, short_wall);
    const double long_cpu = PausedCpu(4000, long_wall);
    paused = (long_cpu - short_cpu) / (long_wall - short_wall);
  }
  state.counters["paused_cpu_share_percent"] = 100 * paused;
}
BENCHMARK(BM_PausedCpuShare)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  // Off screen unless a display is there to show the window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
