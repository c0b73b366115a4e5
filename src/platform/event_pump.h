#pragma once
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <memory>

#include "model/services.h"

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
  void Wake() override;

 private:
  QPointer<QEventLoop> loop_;
  int timer_fd_ = -1;  // -1: fall back to a Qt timer, late by up to a tick
  std::unique_ptr<QSocketNotifier> timer_notifier_;
};
