#pragma once
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <cmath>
#include <functional>
#include <memory>

#include "interpreter/services.h"

// The real tick counter.
class SystemClock : public Clock {
 public:
  uint32_t Now() override;
};

// Qt's event pump. A wait runs a nested event loop, so the thread sleeps
// between events instead of spinning (QCoreApplication::processEvents with
// a time limit busy-loops). A timer on the monotonic clock quits the loop at
// the very moment the tick counter moves on, so a task with line wait 0
// lasts one tick, not one tick plus the timer's lateness.
class QtEventPump : public EventPump {
 public:
  QtEventPump();
  ~QtEventPump() override;
  void ProcessPendingEvents() override;
  void WaitForEvents(uint32_t ticks) override;
  // Ends a wait early, e.g. when the run window closes.
  void Wake();

 private:
  QPointer<QEventLoop> loop_;
  int timer_fd_ = -1;  // -1: fall back to a Qt timer, late by up to a tick
  std::unique_ptr<QSocketNotifier> timer_notifier_;
};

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
