/*
 * Answers the Prompter's messages, questions and choices with modal message boxes parented to the
 * given widget; each call builds a box on the stack, runs it with exec and reads the answer from
 * the button that was pressed.
 */
#include "editor/box_prompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Messages join their lines with CR LF; a label wants plain line feeds.
QString Shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

void BoxPrompter::Message(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool BoxPrompter::Ask(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::Yes | QMessageBox::No, parent_);
  // With No as the default, Enter declines.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool BoxPrompter::Choose(const QString& title, const QString& text, const QString& yes, const QString& no) {
  QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::NoButton, parent_);
  QPushButton* chosen = box.addButton(yes, QMessageBox::YesRole);
  QPushButton* declined = box.addButton(no, QMessageBox::NoRole);
  chosen->setObjectName("ChooseYes");
  declined->setObjectName("ChooseNo");
  box.setDefaultButton(chosen);
  box.setEscapeButton(declined);
  box.exec();
  // Escape presses the declining button, so only an explicit choice of the first button returns
  // true.
  return box.clickedButton() == chosen;
}
