/*
 * Shows message boxes and, when keep_clear is set, moves each box beside the rectangle it returns.
 * Message, Ask and Choose each build a box and hand it to Show, which asks PlaceBeside for a
 * position before running the box modally.
 */
#include "stage/box_prompter.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

// Messages join their lines with CR LF; a label wants plain line feeds.
QString Shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

std::optional<QPoint> PlaceBeside(QSize size, const QRect& avoid, const QRect& available) {
  constexpr int kGap = 8;
  // The shared top keeps a side placement on screen: with avoid.top 900, a free area 0–1079 and a
  // box 300 high, top becomes clamp(900, 0, 780) = 780.
  const int top = std::clamp(avoid.top(), available.top(), available.bottom() + 1 - size.height());
  const int left = std::clamp(avoid.left(), available.left(), available.right() + 1 - size.width());
  const QPoint candidates[] = {
      {avoid.right() + 1 + kGap, top},
      {avoid.left() - kGap - size.width(), top},
      {left, avoid.bottom() + 1 + kGap},
      {left, avoid.top() - kGap - size.height()},
  };
  // The first candidate wholly inside the free area and not touching avoid wins.
  for (const QPoint& at : candidates) {
    const QRect place(at, size);
    if (available.contains(place) && !place.intersects(avoid)) return at;
  }
  return std::nullopt;
}

int BoxPrompter::Show(QMessageBox& box) {
  if (keep_clear) {
    // The window system adds a frame that an unshown box does not know of.
    const QSize size = box.sizeHint() + QSize(16, 40);
    const QRect avoid = keep_clear();
    // With no screen at the picture's centre the box stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::screenAt(avoid.center()))
      if (const std::optional<QPoint> at = PlaceBeside(size, avoid, screen->availableGeometry())) box.move(*at);
  }
  return box.exec();
}

void BoxPrompter::Message(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::Ok, parent_);
  Show(box);
}

bool BoxPrompter::Ask(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::No);
  return Show(box) == QMessageBox::Yes;
}

bool BoxPrompter::Choose(const QString& title, const QString& text, const QString& yes, const QString& no) {
  QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::NoButton, parent_);
  QPushButton* chosen = box.addButton(yes, QMessageBox::YesRole);
  QPushButton* declined = box.addButton(no, QMessageBox::NoRole);
  chosen->setObjectName("ChooseYes");
  declined->setObjectName("ChooseNo");
  box.setDefaultButton(chosen);
  box.setEscapeButton(declined);
  Show(box);
  // Escape presses the declined button, so closing the box counts as a no.
  return box.clickedButton() == chosen;
}
