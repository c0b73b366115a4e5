#pragma once
#include <functional>

struct RunContext;

// The timed waits of a run: the line wait after every task, the pause of a
// jump, DLY and the slow motion of a watched run.

// Returns when more than `ms` milliseconds have passed, handling window
// events meanwhile. The run flag does not cut it short.
void WaitMilliseconds(RunContext& run, double ms);
// The same wait, ended early once `keep_waiting` returns false (it is asked
// after every round of events).
void WaitMillisecondsWhile(RunContext& run, double ms, const std::function<bool()>& keep_waiting);
