#pragma once
#include <QEventLoop>
#include <QPointer>
#include <functional>

#include "interpreter/services.h"

// The real tick counter.
class SystemClock : public Clock {
 public:
  uint32_t Now() override;
};

// Qt's event pump. A wait runs a nested event loop that a precise one-shot
// timer or Wake() quits, so the thread sleeps between events instead of
// spinning (QCoreApplication::processEvents with a time limit busy-loops).
class QtEventPump : public EventPump {
 public:
  void ProcessPendingEvents() override;
  void WaitForEvents(uint32_t ms) override;
  // Ends a wait early, e.g. when the run window closes.
  void Wake();

 private:
  QPointer<QEventLoop> loop_;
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
  void WaitForEvents(uint32_t ms) override { clock_.now += ms; }
  // Called where real events would be handled (tests use it to act mid-run).
  std::function<void()> on_events;

 private:
  VirtualClock& clock_;
};
