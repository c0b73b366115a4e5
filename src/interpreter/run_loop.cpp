#include "interpreter/run_loop.h"

#include "interpreter/executors.h"
#include "interpreter/presenter.h"
#include "interpreter/run.h"
#include "interpreter/run_control.h"
#include "interpreter/run_history.h"
#include "interpreter/waits.h"
#include "model/task_text.h"

namespace {

constexpr int kEscape = 27;

}  // namespace

void ExecuteTask(RunContext& run) {
  const int slot = run.slot;
  const std::optional<Instruction> id = run.tasks()[slot].instruction();
  if (!id) return;
  if (const Status done = ExecutorFor(*id)(run); !done.ok()) {
    run.failed_slot = slot;
    run.failed_text = run.tasks()[slot].text;
    run.failure = done.message();
    // The failing task comes into view before its box.
    if (run.control && run.control->on_follow) run.control->on_follow(slot);
    run.services.prompter.Message(QStringLiteral("実行時エラー"), done.message());
    run.running = false;
  }
}

void RunTasks(RunContext& run) {
  TaskTable& tasks = run.tasks();
  run.slot = 0;
  run.running = true;
  run.line_wait = 0;
  tasks.ClearHighlight();
  if (run.history) {
    run.variables.SetJournal(run.history);
    run.data.SetJournal(run.history);
  }
  while (run.running) {
    tasks[run.slot].highlighted = true;
    if (run.control) {
      run.control->BeforeTask(run);  // may pause here, with the task red
      if (!run.running) {
        tasks[run.slot].highlighted = false;  // ended while paused: the task does not run
        break;
      }
    }
    if (run.history) run.history->TaskBegins(run.slot);
    ExecuteTask(run);
    if (run.history) run.history->TaskEnds(run.call_stack, run.data_line);
    if (run.presenter) run.presenter->TaskDone();
    tasks[run.slot].highlighted = true;  // the routine may have moved to another task
    WaitMillisecondsWhile(run, run.line_wait, [&] {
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
  // The tables outlive the run; its history does not.
  run.variables.SetJournal(nullptr);
  run.data.SetJournal(nullptr);
}

void FinishRun(RunContext& run) {
  run.services.prompter.Message(kAppTitle, QStringLiteral("終了しました"));
  run.services.sound.StopAll();
}

void RunLoop(RunContext& run) {
  RunTasks(run);
  FinishRun(run);
}
