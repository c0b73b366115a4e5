#include "interpreter/run_loop.h"

#include <cmath>

#include "interpreter/executors.h"
#include "interpreter/run.h"
#include "interpreter/run_control.h"
#include "model/task_text.h"

namespace {

constexpr int kEscape = 27;

// Sleeps until the tick counter has moved more than `ms` past the start,
// handling events; `keep_waiting` may cut the wait short. Differences are
// taken on the unsigned 32-bit counter and summed, so neither its wrap nor a
// wait longer than the counter's range goes wrong. Virtual time passes what
// is left at once, so even a wait of 1e68 ms ends in a few steps.
template <typename KeepWaiting>
void WaitTicks(RunContext& run, double ms, KeepWaiting keep_waiting) {
  Clock& clock = run.services.clock;
  uint32_t last = clock.Now();
  double elapsed = 0;
  auto tick = [&] {
    const uint32_t now = clock.Now();
    elapsed += double(uint32_t(now - last));
    last = now;
  };
  for (;;) {
    if (ms < 0) ms = 0;  // a negative wait would never let events through
    tick();
    // Beyond 2^53 a double cannot tell ms from ms + 1: reaching ms is the end.
    const double end = std::floor(ms) + 1;
    if (elapsed >= end || run.abandoned) return;
    run.services.pump.ProcessPendingEvents();
    if (!keep_waiting()) ms = 0;
    tick();
    const double left = std::floor(ms) + 1 - elapsed;
    if (left < 1) continue;
    if (run.services.pump.PassTime(left)) {
      elapsed += left;
      last = clock.Now();
    } else {
      run.services.pump.WaitForEvents(uint32_t(std::min(left, 1e9)));
    }
  }
}

}  // namespace

void ExecuteTask(RunContext& run) {
  const int slot = run.slot;
  const std::optional<Instruction> id = run.tasks()[slot].instruction();
  if (!id) return;
  if (const Status done = ExecutorFor(*id)(run); !done.ok()) {
    run.failed_slot = slot;
    run.failed_text = run.tasks()[slot].text;
    run.failure = done.message();
    run.services.prompter.Message(QStringLiteral("実行時エラー"), done.message());
    run.running = false;
  }
}

void WaitMilliseconds(RunContext& run, double ms) {
  WaitTicks(run, ms, [] { return true; });
}

void WaitMillisecondsWhile(RunContext& run, double ms, const std::function<bool()>& keep_waiting) {
  WaitTicks(run, ms, keep_waiting);
}

void RunTasks(RunContext& run) {
  TaskTable& tasks = run.tasks();
  run.slot = 0;
  run.running = true;
  run.line_wait = 0;
  tasks.ClearHighlight();
  while (run.running) {
    tasks[run.slot].highlighted = true;
    if (run.control) {
      run.control->BeforeTask(run);  // may pause here, with the task red
      if (!run.running) {
        tasks[run.slot].highlighted = false;  // ended while paused: the task does not run
        break;
      }
    }
    ExecuteTask(run);
    tasks[run.slot].highlighted = true;  // the routine may have moved to another task
    WaitTicks(run, run.line_wait, [&] {
      if (!run.running) run.line_wait = 0;
      return run.running;
    });
    if (run.control) run.control->AfterTask(run);
    tasks[run.slot].highlighted = false;
    const int next = tasks.Next(run.slot);
    if (next < 0)
      run.running = false;  // "-1", or a link that names no slot
    else
      run.slot = next;
    if (run.services.keys.IsDown(kEscape) || run.abandoned) run.running = false;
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
