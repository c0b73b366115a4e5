/*
 * Reads the monotonic clock as milliseconds and truncates the count to 32 bits.
 */
#include "platform/tick.h"

#include <time.h>

namespace platform {

uint32_t GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
  return uint32_t(ms);
}

}  // namespace platform
