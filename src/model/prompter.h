#pragma once
#include <QString>

// The caption of every message box that has no title of its own.
inline const QString kAppTitle = QStringLiteral("Tavrin");

// Message boxes and Yes/No questions. The model and the interpreter talk to
// the user only through this seam; the editor shows real boxes, tests and
// the headless runner record them.
class Prompter {
 public:
  virtual ~Prompter() = default;
  // A box with an OK button only; returns when it is closed.
  virtual void Message(const QString& title, const QString& text) = 0;
  // A Yes/No question with No as the default; true for Yes.
  virtual bool Ask(const QString& title, const QString& text) = 0;
  // A question where going on is the safe answer: two buttons named `yes`
  // and `no`, `yes` the default (Return) and `no` the Escape key; true for
  // `yes`. A prompter without buttons of its own asks it as Ask does.
  virtual bool Choose(const QString& title, const QString& text, const QString& /*yes*/, const QString& /*no*/) {
    return Ask(title, text);
  }
};
