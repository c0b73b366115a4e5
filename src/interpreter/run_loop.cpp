#include "interpreter/run_loop.h"

#include <cmath>

#include "interpreter/executors.h"
#include "interpreter/run.h"
#include "model/task_text.h"

namespace {

constexpr int kEscape = 27;

// Sleeps until the tick counter has moved more than `ms` past `start`,
// handling events; `keep_waiting` may cut the wait short.
template <typename KeepWaiting>
void WaitTicks(RunContext& run, uint32_t start, double ms, KeepWaiting keep_waiting) {
  for (;;) {
    if (ms < 0) ms = 0;  // a negative wait would never let events through
    const uint32_t elapsed = run.services.clock.Now() - start;
    if (double(elapsed) > ms) return;
    run.services.pump.ProcessPendingEvents();
    if (!keep_waiting()) ms = 0;
    const double left = std::floor(ms) + 1 - double(run.services.clock.Now() - start);
    if (left >= 1) run.services.pump.WaitForEvents(uint32_t(std::min(left, 1000.0)));
  }
}

}  // namespace

void WaitMilliseconds(RunContext& run, double ms) {
  WaitTicks(run, run.services.clock.Now(), ms, [] { return true; });
}

void RunTasks(RunContext& run) {
  TaskTable& tasks = run.tasks();
  run.slot = 0;
  run.running = true;
  run.line_wait = 0;
  tasks.ClearHighlight();
  while (run.running) {
    tasks[run.slot].red = true;
    if (Executor exec = FindExecutor(Mnemonic(run.Text()))) exec(run);
    tasks[run.slot].red = true;  // the routine may have moved to another task
    WaitTicks(run, run.services.clock.Now(), run.line_wait, [&] {
      if (!run.running) run.line_wait = 0;
      return run.running;
    });
    tasks[run.slot].red = false;
    const int next = tasks.Next(run.slot);
    if (next < 0) run.running = false;  // "-1", or a link that names no slot
    else run.slot = next;
    if (run.services.keys.IsDown(kEscape)) run.running = false;
    if (run.task_limit && ++run.tasks_done >= run.task_limit && run.running) {
      run.stopped_by_limit = true;
      run.running = false;
    }
  }
}

void FinishRun(RunContext& run) {
  run.services.prompter.Message(kAppTitle, QStringLiteral("終了しました"));
  run.services.sound.StopAll();
}

void RunLoop(RunContext& run) {
  RunTasks(run);
  FinishRun(run);
}
