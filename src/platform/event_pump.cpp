#include "platform/event_pump.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QTimer>

#include "platform/tick.h"

uint32_t SystemClock::Now() { return platform::GetTickCount(); }

QtEventPump::QtEventPump() {
  timer_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (timer_fd_ < 0) return;
  timer_notifier_ = std::make_unique<QSocketNotifier>(timer_fd_, QSocketNotifier::Read);
  QObject::connect(timer_notifier_.get(), &QSocketNotifier::activated, [this] {
    uint64_t expirations = 0;
    if (read(timer_fd_, &expirations, sizeof expirations) < 0) {
    }  // only clears the readiness
    Wake();
  });
}

QtEventPump::~QtEventPump() {
  timer_notifier_.reset();
  if (timer_fd_ >= 0) close(timer_fd_);
}

void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::WaitForEvents(uint32_t ticks) {
  QEventLoop loop;
  loop_ = &loop;
  if (timer_fd_ >= 0) {
    // The tick counter counts whole milliseconds of CLOCK_MONOTONIC: wake at
    // the start of the tick `ticks` ahead of the current one.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t deadline_ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u + ticks;
    uint64_t stale = 0;  // an expiry left over from a wait that ended early
    if (read(timer_fd_, &stale, sizeof stale) < 0) {
    }
    itimerspec at{};
    at.it_value.tv_sec = time_t(deadline_ms / 1000u);
    at.it_value.tv_nsec = long(deadline_ms % 1000u) * 1000000L;
    timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &at, nullptr);
  } else {
    QTimer::singleShot(std::chrono::milliseconds(ticks), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  }
  loop.exec();
  loop_ = nullptr;
}

void QtEventPump::Wake() {
  if (loop_) loop_->quit();
}
