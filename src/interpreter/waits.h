#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interpreter/presenter.h"
#include "interpreter/run.h"

// The timed waits of a run: the line wait after every task, the pause of a
// jump, DLY and the slow motion of a watched run.

// Returns when more than `ms` milliseconds have passed, handling window
// events meanwhile. The run flag does not cut it short.
void WaitMilliseconds(RunContext& run, double ms);

// The same wait, ended early once `keep_waiting` returns false (it is asked
// after every round of events). A template, because the run loop waits after
// every task and a call through std::function there slows the loop.
//
// Differences are
// taken on the unsigned 32-bit counter and summed, so neither its wrap nor a
// wait longer than the counter's range goes wrong. Virtual time passes what
// is left at once, so even a wait of 1e68 ms ends in a few steps.
template <typename KeepWaiting>
void WaitMillisecondsWhile(RunContext& run, double ms, KeepWaiting keep_waiting) {
  if (run.presenter && ms > 0) run.presenter->Waiting();  // a wait of the program shows its picture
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
