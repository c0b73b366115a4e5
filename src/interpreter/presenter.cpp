#include "interpreter/presenter.h"

#include "interpreter/screen.h"

Presenter::Presenter(const Screen& screen, Clock& clock, bool auto_refresh)
    : screen_(screen),
      clock_(clock),
      auto_refresh_(auto_refresh),
      frame_(screen.drawing),
      last_(clock.Now()),
      last_mark_(last_ - kUnmarkedMs) {}

void Presenter::SetAutoRefresh(bool on) {
  auto_refresh_ = on;
  changed_ = refreshed_ = true;  // the other surface comes into view
  Present();
}

void Presenter::Waiting() {
  last_mark_ = clock_.Now();
  if (auto_refresh_ ? changed_ : refreshed_) Present();
}

void Presenter::TaskDone() {
  if (refreshed_) {  // REF: the program says its picture is whole
    last_mark_ = clock_.Now();
    Present();
    return;
  }
  if (!auto_refresh_ || !changed_) return;
  const uint32_t now = clock_.Now();
  if (uint32_t(now - last_) >= kFrameMs && uint32_t(now - last_mark_) >= kUnmarkedMs) Present();
}

void Presenter::ShowPast(const QImage& picture) {
  if (!picture.isNull()) {
    if (present_.isNull()) present_ = frame_;
    frame_ = picture;
  } else if (!present_.isNull()) {
    frame_ = present_;
    present_ = QImage();
  }
  if (show) show();
}

void Presenter::Present() {
  if (!present_.isNull()) {  // the run goes on: the past gives way
    frame_ = present_;
    present_ = QImage();
  }
  // A shared copy: the next drawing detaches the surface from the frame.
  if (auto_refresh_) frame_ = screen_.drawing;
  changed_ = refreshed_ = false;
  last_ = clock_.Now();
  ++frames_;
  if (show) show();
}
