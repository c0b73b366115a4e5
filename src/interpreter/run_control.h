#pragma once
#include <cstdint>
#include <functional>

class EventPump;
struct RunContext;

// How fast a watched run goes.
enum class RunSpeed { kNormal, kSlow, kVerySlow };
// The milliseconds that a speed adds after every task, on top of the
// program's own line wait: none, about 4 tasks a second, about 1 a second.
double SlowMotionWait(RunSpeed speed);

// Pause, single step, breakpoints and slow motion for a run that a user
// watches. The run loop asks it before every task (it waits there while the
// run is paused) and after every task's line wait (the slow-motion wait).
// With no breakpoint, no pause and normal speed, both return at once, so
// the run keeps its timing.
class RunControl {
 public:
  // Line waits from this many milliseconds up are slow enough to follow.
  static constexpr double kFollowLineWait = 50;

  // `pump` is the run's event pump: a pause sleeps on it, and the commands
  // below wake it.
  explicit RunControl(EventPump& pump) : pump_(pump) {}

  // Whether a slot holds a breakpoint; asked before every task.
  std::function<bool(int slot)> is_breakpoint;
  // Told of every task before it runs; a run may do a thousand a second.
  std::function<void(int slot)> on_task;
  // Told of every task, before it runs, while the run is slow enough to
  // follow with the eye (see Following).
  std::function<void(int slot)> on_follow;
  // Told when a pause begins (true) and ends (false).
  std::function<void(bool paused)> on_paused;
  // Told when a merge has replaced the run's program (table and path); the
  // run goes on at slot 0 of the new one.
  std::function<void()> on_program_replaced;

  // Pauses before the next task.
  void Pause();
  void Resume();
  // While paused: runs one task, then pauses again. While running: pauses.
  void Step();
  // Paused now, or about to pause before the next task.
  bool paused() const { return paused_; }
  void SetSpeed(RunSpeed speed);
  RunSpeed speed() const { return speed_; }
  // Ends a pause's sleep early so that it looks again (a key, the close box).
  void Wake();
  // Runs (or resumes a paused run) until the run is about to execute the
  // task in `slot`, then pauses there once. Any other pause before that
  // (a breakpoint, Pause, Step) forgets the target, and so does a merge.
  void RunTo(int slot);
  // The slot that RunTo waits for, or -1.
  int run_to() const { return run_to_; }
  // A merge has replaced the run's program: a target in the old one means
  // nothing in the new one.
  void ProgramReplaced();

  // Slow enough to follow: a line wait of kFollowLineWait or more, slow
  // motion, paused or stepping.
  bool Following(const RunContext& run) const;

  // The run loop's hooks.
  void BeforeTask(RunContext& run);
  void AfterTask(RunContext& run);

 private:
  void WaitWhilePaused(RunContext& run);

  EventPump& pump_;
  bool paused_ = false;
  bool stepping_ = false;  // one task may run, then the run pauses
  int run_to_ = -1;        // the slot where the run pauses once, or -1
  RunSpeed speed_ = RunSpeed::kNormal;
};
