// A run in the real run window, control bar and all: how closely real time
// paces it, and how idle the process is while HLT waits and while paused.
// The program measures its own pace with TIC, so the figures compare with
// those of any run window.
#include <benchmark/benchmark.h>

#include "bench_helpers.h"

#include <sys/resource.h>
#include <QApplication>
#include <QListView>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>

#include "../tests/program_builder.h"
#include "editor/panels.h"
#include "interpreter/presenter.h"
#include "stage/run_window.h"
#ifndef TAVRIN_BENCH_BEFORE_CONTROLS
#include "interpreter/run_control.h"
#endif
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "platform/key_state.h"
#include "platform/program_files.h"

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
                 const std::function<void(RunWindow&)>& watch = {}, DataStore* shown_data = nullptr,
                 const QString& folder = QCoreApplication::applicationDirPath()) {
  Program program;
  StartChain(program.tasks, texts, loop_to);
  DataStore own_data;
  DataStore& data = shown_data ? *shown_data : own_data;
  PadRecords pads;
  KeyboardState keys;
  keys.Install();
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  RunWindow window(program, m.variables, data, pads, keys, true, folder, nullptr);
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

// A game that paints a full-screen background every round at line wait 0:
// 1000 rounds of PUT of a 640 x 480 bitmap and a TIC, in the run window.
// At best 1 task a millisecond.
void BM_FullScreenPutInWindow(benchmark::State& state) {
  QTemporaryDir dir;
  if (!WriteBackground(dir.path())) {
    state.SkipWithError("no bitmap to draw");
    return;
  }
  double pace = 0, cpu = 0;
  for (auto _ : state) {
    Measured m;
    // Tasks 0..3 before the loop; the loop is PUT, TIC b.
    RunInWindow({TaskText("VAR", {{"S1", "a"}}), TaskText("VAR", {{"S1", "b"}}), TaskText("TIC", {{"S1", "a"}}),
                 TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", kBackgroundFile}, {"S2", "COPY"}}),
                 TaskText("TIC", {{"S1", "b"}})},
                4, m, 4 + 2000, {}, nullptr, dir.path());
    pace = 2000.0 / double(uint32_t(m.Value("b") - m.Value("a")));
    cpu = m.cpu;
  }
  state.counters["of_tick_limit"] = pace;
  state.counters["cpu_s"] = cpu;
}
BENCHMARK(BM_FullScreenPutInWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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

// The panels filled: 9 993 variables and 999 data rows declared at line
// wait 0, one value changed every round, with both panels open beside the
// run window as the editor shows them; and the same program run by
// tavrin-run (headless, no views). Each round is TIC t1, VAR v ten times
// (v, v(1), v(2) ...), DAT v and INC c.
QStringList LargePanelProgram(int& loop_to, uint64_t& task_limit, uint64_t& timed_tasks) {
  QStringList texts{TaskText("VAR", {{"S1", "t0"}}), TaskText("VAR", {{"S1", "t1"}}), TaskText("VAR", {{"S1", "c"}}),
                    TaskText("TIC", {{"S1", "t0"}}), TaskText("TIC", {{"S1", "t1"}})};
  for (int i = 0; i < 10; ++i) texts << TaskText("VAR", {{"S1", "v"}});
  texts << TaskText("DAT", {{"S1", "v"}}) << TaskText("INC", {{"S1", "c"}});
  constexpr int kRounds = 999, kRound = 13;
  loop_to = 5;
  // Tasks 0..4 come before the loop; the limit stops right after the TIC t1
  // of round 1000, before its VARs would go past the table's rows.
  task_limit = 5 + uint64_t(kRounds) * kRound + 1;
  timed_tasks = task_limit - 1 - 4;  // from TIC t0 (task 4) to the last TIC t1
  return texts;
}

void BM_LargePanelsInWindow(benchmark::State& state) {
  double pace = 0, cpu = 0;
  int loop_to = 0;
  uint64_t limit = 0, timed = 0;
  const QStringList texts = LargePanelProgram(loop_to, limit, timed);
  for (auto _ : state) {
    Measured m;
    DataStore data;
#ifndef TAVRIN_BENCH_BEFORE_BATCHES
    m.variables.AnnounceEvery(kPanelAnnounceMs);
    data.AnnounceEvery(kPanelAnnounceMs);
#endif
    QMdiArea area;
    area.resize(600, 600);
    auto* variables = new RunPanel("DialogVARIABLE", QStringLiteral("変数内容"), m.variables, {});
    auto* stored = new RunPanel("DialogDATA", QStringLiteral("データ保管庫"), data, {});
    area.addSubWindow(variables);
    area.addSubWindow(stored);
    if (state.range(0)) {  // 0: the same run with no panel open
      area.show();
      variables->show();
      stored->show();
    }
    RunInWindow(texts, loop_to, m, limit, {}, &data);
    if (m.variables.Count() != 9993 || data.Count() != 999) state.SkipWithError("the program did not fill the panels");
    pace = double(timed) / double(uint32_t(m.Value("t1") - m.Value("t0")));
    cpu = m.cpu;
  }
  state.counters["of_tick_limit"] = pace;
  state.counters["cpu_s"] = cpu;
}
BENCHMARK(BM_LargePanelsInWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// tavrin-run beside this benchmark's binary, on the same program.
void BM_LargePanelsHeadless(benchmark::State& state) {
  double pace = 0, cpu = 0;
  int loop_to = 0;
  uint64_t limit = 0, timed = 0;
  const QStringList texts = LargePanelProgram(loop_to, limit, timed);
  QTemporaryDir folder;
  Program program;
  StartChain(program.tasks, texts, loop_to);
  const QString file = folder.filePath("panels.tvr");
  if (!WriteProgramFile(program.tasks, file).ok()) state.SkipWithError("cannot write the program");
  const QString runner = QCoreApplication::applicationDirPath() + "/tavrin-run";
  for (auto _ : state) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    QProcess run;
    run.start(runner, {"--max-tasks", QString::number(limit), "--folder", folder.path(), file});
    if (!run.waitForFinished(120000)) state.SkipWithError("tavrin-run did not finish");
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
    int t0 = 0, t1 = 0;
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split('\n')) {
      if (line.startsWith("t0 ")) t0 = line.mid(VariableTable::kKeyWidth).toInt();
      if (line.startsWith("t1 ")) t1 = line.mid(VariableTable::kKeyWidth).toInt();
    }
    pace = double(timed) / double(uint32_t(t1 - t0));
  }
  state.counters["of_tick_limit"] = pace;
  state.counters["cpu_s"] = cpu;
}
BENCHMARK(BM_LargePanelsHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
