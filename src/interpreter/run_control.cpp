#include "interpreter/run_control.h"

#include "interpreter/presenter.h"
#include "interpreter/run.h"
#include "interpreter/run_history.h"
#include "interpreter/waits.h"

namespace {

constexpr int kEscape = 27;
// A pause sleeps until a command or the close box wakes it; this only bounds
// the sleep should a wake be missed.
constexpr uint32_t kPauseSleepTicks = 500;

}  // namespace

double SlowMotionWait(RunSpeed speed) {
  switch (speed) {
    case RunSpeed::kSlow: return 250;
    case RunSpeed::kVerySlow: return 1000;
    case RunSpeed::kNormal: break;
  }
  return 0;
}

void RunControl::Pause() {
  paused_ = true;
  pump_.Wake();  // a slow-motion wait ends at once
}

void RunControl::Resume() {
  paused_ = false;
  stepping_ = false;
  pump_.Wake();
}

void RunControl::Step() {
  if (!paused_) {
    Pause();
    return;
  }
  paused_ = false;
  stepping_ = true;
  pump_.Wake();
}

void RunControl::SetSpeed(RunSpeed speed) {
  speed_ = speed;
  pump_.Wake();
}

void RunControl::Wake() { pump_.Wake(); }

void RunControl::RunTo(int slot) {
  run_to_ = slot;
  paused_ = false;
  stepping_ = false;
  pump_.Wake();
}

void RunControl::ProgramReplaced() {
  run_to_ = -1;
  if (on_program_replaced) on_program_replaced();
}

bool RunControl::Following(const RunContext& run) const {
  return paused_ || stepping_ || speed_ != RunSpeed::kNormal || run.line_wait >= kFollowLineWait;
}

void RunControl::BeforeTask(RunContext& run) {
  if (stepping_) {
    stepping_ = false;
    paused_ = true;
  }
  if (!paused_ && is_breakpoint && is_breakpoint(run.slot)) paused_ = true;
  if (!paused_ && run.slot == run_to_) paused_ = true;
  if (paused_) run_to_ = -1;  // a target is reached once; any other pause forgets it
  if (on_task) on_task(run.slot);
  if (on_follow && Following(run)) on_follow(run.slot);
  if (!paused_) return;
  if (run.presenter) run.presenter->Waiting();
  if (on_paused) on_paused(true);
  WaitWhilePaused(run);
  // A run walked back in its history goes on from the present.
  if (run.history) run.history->ReturnToPresent(run);
  if (on_paused) on_paused(false);
}

void RunControl::WaitWhilePaused(RunContext& run) {
  EventPump& pump = run.services.pump;
  while (paused_ && run.running && !run.abandoned) {
    pump.ProcessPendingEvents();
    // Escape and the close box end a paused run as they end a running one.
    if (run.services.keys.IsDown(kEscape)) run.running = false;
    if (!paused_ || !run.running) break;
    pump.WaitForEvents(kPauseSleepTicks);
  }
}

void RunControl::AfterTask(RunContext& run) {
  const RunSpeed speed = speed_;
  const double extra = SlowMotionWait(speed);
  if (extra <= 0 || !run.running) return;
  // The line wait has already lasted one tick more than asked; this adds
  // exactly `extra` ticks. A pause or another speed ends it early.
  WaitMillisecondsWhile(run, extra - 1, [&] { return run.running && !paused_ && speed_ == speed; });
}
