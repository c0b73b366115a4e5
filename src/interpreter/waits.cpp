/*
 * Waits the full time: the conditional wait, told always to continue.
 */
#include "interpreter/waits.h"

void WaitMilliseconds(RunContext& run, double ms) {
  WaitMillisecondsWhile(run, ms, [] { return true; });
}
