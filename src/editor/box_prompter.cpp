#include "editor/box_prompter.h"

#include <QMessageBox>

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
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
