#pragma once
#include <cmath>
#include <functional>

#include "model/services.h"

// Virtual time for tests and the headless runner: a wait advances the
// clock at once, so a long pause runs in microseconds.
class VirtualClock : public Clock {
 public:
  uint32_t Now() override { return now; }
  uint32_t now = 0;
};

class VirtualPump : public EventPump {
 public:
  explicit VirtualPump(VirtualClock& clock) : clock_(clock) {}
  void ProcessPendingEvents() override {
    if (on_events) on_events();
  }
  void WaitForEvents(uint32_t ticks) override { clock_.now += ticks; }
  bool PassTime(double ms) override {
    clock_.now += uint32_t(std::fmod(ms, 4294967296.0));  // the counter wraps
    return true;
  }
  // Called where real events would be handled (tests use it to act mid-run).
  std::function<void()> on_events;

 private:
  VirtualClock& clock_;
};
