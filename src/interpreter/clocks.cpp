/*
 * A real-time clock and event pump built on Qt: a wait runs a nested event loop that a precise
 * timer ends, or that Wake ends early.
 */
#include "interpreter/clocks.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/tick.h"

uint32_t SystemClock::Now() { return platform::GetTickCount(); }

void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::WaitForEvents(uint32_t ms) {
  QEventLoop loop;
  loop_ = &loop;
  QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  loop_ = nullptr;
}

void QtEventPump::Wake() {
  // loop_ is set only while WaitForEvents is inside its loop, so a Wake at any other time does
  // nothing.
  if (loop_) loop_->quit();
}
