#pragma once
#include <cstdint>

#include "model/services.h"

namespace platform {

constexpr uint32_t kJoyNoError = 0;
constexpr uint32_t kJoyUnplugged = 167;

// Position and buttons of game pad `id` (0..4, the order in which the system
// lists them): X and Y from the first stick as unsigned values with the rest
// near 32768 (SDL's axis + 32768), Z from the third axis, and the button mask
// (bit 0 = button 1). A hat (the cross key of most pads) moves X and Y while
// the stick rests. Returns kJoyNoError with the record filled, or
// kJoyUnplugged when no pad answers under that id.
uint32_t joyGetPos(int id, JoyInfo& info);

}  // namespace platform

// The game pads of a real run.
class SystemGamePads : public GamePads {
 public:
  bool joyGetPos(int id, JoyInfo& info) override { return platform::joyGetPos(id, info) == platform::kJoyNoError; }
};
