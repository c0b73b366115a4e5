#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <ctime>

#include "interpreter/clocks.h"
#include "platform/event_pump.h"

namespace {

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The real pump sleeps until the tick counter has moved on, and a wake-up
// (the run window closing) ends the wait at once.
TEST(RealPump, SleepsToTheTickAndWakesEarly) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  SystemClock clock;
  QtEventPump pump;

  const double cpu0 = CpuMs();
  const uint32_t start = clock.Now();
  pump.WaitForEvents(200);
  const uint32_t waited = clock.Now() - start;
  EXPECT_GE(waited, 200u);
  EXPECT_LE(waited, 260u);          // room for a busy machine; the pacing benchmark measures precisely
  EXPECT_LT(CpuMs() - cpu0, 20.0);  // asleep, not spinning

  const uint32_t ticks_start = clock.Now();
  for (int i = 0; i < 100; ++i) {  // one tick each, woken at the tick's start
    const uint32_t before = clock.Now();
    pump.WaitForEvents(1);
    EXPECT_GE(clock.Now() - before, 1u);
  }
  // A pump late by a tick on every wait would take 200; a busy machine adds a little.
  EXPECT_LE(clock.Now() - ticks_start, 170u);

  QTimer::singleShot(20, [&] { pump.Wake(); });
  const uint32_t woken = clock.Now();
  pump.WaitForEvents(5000);
  EXPECT_LT(clock.Now() - woken, 1000u);
}

}  // namespace
