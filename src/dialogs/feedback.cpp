/*
 * Gives the default feedback: the platform's beep, and a modal message box with no icon that
 * blocks until OK is pressed.
 */
#include "dialogs/feedback.h"

#include <QApplication>
#include <QMessageBox>

#include "model/prompter.h"

namespace dialogs {

void Feedback::Beep() { QApplication::beep(); }

void Feedback::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace dialogs
