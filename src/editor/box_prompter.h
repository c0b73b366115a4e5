#pragma once
#include "model/prompter.h"

class QWidget;

// Real message boxes: no icon, OK only; questions with Yes and No, No the
// default; choices with their own two buttons, the first the default.
class BoxPrompter : public Prompter {
 public:
  explicit BoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void Message(const QString& title, const QString& text) override;
  bool Ask(const QString& title, const QString& text) override;
  bool Choose(const QString& title, const QString& text, const QString& yes, const QString& no) override;

 private:
  QWidget* parent_;
};
