#pragma once
#include <cstdint>

namespace platform {

// Milliseconds from a monotonic clock as a count that wraps at 32 bits.
// Callers take unsigned differences, so the wrap never lengthens a wait.
uint32_t GetTickCount();

}  // namespace platform
