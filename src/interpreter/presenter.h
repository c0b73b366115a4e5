#pragma once
#include <QImage>
#include <cstdint>
#include <functional>

#include "model/prompter.h"
#include "model/services.h"

class Screen;

// When the user sees the drawing surface. A frame is shown where the program
// marks one: when it waits (a timed wait, a message box, a pause, the end of
// the run) and at REF. A program that marks no frame for kUnmarkedMs is shown
// every kFrameMs all the same. Without automatic refresh the display copy
// that REF fills is shown instead, as soon as REF has filled it.
class Presenter {
 public:
  static constexpr uint32_t kFrameMs = 33;
  static constexpr uint32_t kUnmarkedMs = 100;

  Presenter(const Screen& screen, Clock& clock, bool auto_refresh);

  // Called with each new frame: the views paint frame() (or the display copy).
  std::function<void()> show;
  // The drawing surface as last presented.
  const QImage& frame() const { return frame_; }
  bool auto_refresh() const { return auto_refresh_; }
  // Switches between the drawing surface and the display copy, at once.
  void SetAutoRefresh(bool on);

  // Something was drawn.
  void Changed() { changed_ = true; }
  // REF filled the display copy.
  void Refreshed() { refreshed_ = true; }
  // The program waits: what it drew is shown now.
  void Waiting();
  // A task ended without waiting.
  void TaskDone();
  // Frames shown so far.
  int frames() const { return frames_; }
  // Shows a picture from the run's history in place of the frame (null: the
  // frame again). The next frame ends it.
  void ShowPast(const QImage& picture);
  bool showing_past() const { return !present_.isNull(); }

 private:
  void Present();

  const Screen& screen_;
  Clock& clock_;
  bool auto_refresh_;
  QImage frame_;
  QImage present_;  // the frame while a past picture stands in its place
  bool changed_ = false, refreshed_ = false;
  uint32_t last_ = 0;       // the last frame
  uint32_t last_mark_ = 0;  // the last wait or REF
  int frames_ = 0;
};

// The run's message boxes: a box is a wait, so the picture is shown first.
class PresentingPrompter : public Prompter {
 public:
  PresentingPrompter(Prompter& inner, Presenter& presenter) : inner_(inner), presenter_(presenter) {}
  void Message(const QString& title, const QString& text) override {
    presenter_.Waiting();
    inner_.Message(title, text);
  }
  bool Ask(const QString& title, const QString& text) override {
    presenter_.Waiting();
    return inner_.Ask(title, text);
  }
  bool Choose(const QString& title, const QString& text, const QString& yes, const QString& no) override {
    presenter_.Waiting();
    return inner_.Choose(title, text, yes, no);
  }

 private:
  Prompter& inner_;
  Presenter& presenter_;
};
