#pragma once
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

#include "model/prompter.h"

class QWidget;

// Where a box of `size` stands beside `avoid` without covering it, inside
// `available` (the screen's free area): right of it, else left, else below,
// else above, as near to it as can be; none when no side has room.
std::optional<QPoint> PlaceBeside(QSize size, const QRect& avoid, const QRect& available);

// Real message boxes: no icon, OK only; questions with Yes and No, No the
// default; choices with their own two buttons, the first the default.
class BoxPrompter : public Prompter {
 public:
  explicit BoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void Message(const QString& title, const QString& text) override;
  bool Ask(const QString& title, const QString& text) override;
  bool Choose(const QString& title, const QString& text, const QString& yes, const QString& no) override;

  // What the boxes keep clear of, in screen coordinates (a run's picture):
  // a box opens beside it where the screen has room.
  std::function<QRect()> keep_clear;

 private:
  int Show(class QMessageBox& box);
  QWidget* parent_;
};
