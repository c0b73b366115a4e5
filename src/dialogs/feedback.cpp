#include "dialogs/feedback.h"

#include <QApplication>
#include <QMessageBox>

#include "model/prompter.h"

namespace dialogs {

std::function<void()> beep_hook = [] { QApplication::beep(); };

std::function<void(QWidget*, const QString&)> message_hook = [](QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, parent);
  box.exec();
};

void Beep() {
  if (beep_hook) beep_hook();
}

void ShowMessage(QWidget* parent, const QString& text) {
  if (message_hook) message_hook(parent, text);
}

}  // namespace dialogs
