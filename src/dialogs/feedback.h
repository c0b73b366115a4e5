#pragma once
#include <QString>

class QWidget;

namespace dialogs {

// The two ways a dialog answers the user without changing anything: the
// system beep and a message box titled "Tavrin" with an OK button. Whoever
// opens a dialog hands it one; this base class does the real thing, and
// tests put a recording one in its place.
class Feedback {
 public:
  virtual ~Feedback() = default;
  virtual void Beep();
  virtual void ShowMessage(QWidget* parent, const QString& text);
};

}  // namespace dialogs
