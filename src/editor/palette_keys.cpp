#include "editor/palette_keys.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

PaletteKeys::PaletteKeys(QToolBar& palette, std::function<void()> leave) : QObject(&palette), leave_(std::move(leave)) {
  for (QObject* child : palette.children())
    if (auto* button = qobject_cast<QToolButton*>(child); button && button->menu()) buttons_ << button;
  for (QToolButton* button : buttons_) {
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
    QMenu* menu = button->menu();
    menu->installEventFilter(this);
    // Once the menu has gone, the button is drawn as the pointer finds it.
    connect(menu, &QMenu::aboutToHide, button, [button] {
      QTimer::singleShot(0, button, [button] {
        if (button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->update();
      });
    });
    // A choice made from the keyboard hands the keys back to the field
    // (while the menu stood, the window may not have been the active one).
    connect(menu, &QMenu::triggered, this, [this, button] {
      if (button->window()->focusWidget() == button && leave_) leave_();
    });
  }
  if (!buttons_.isEmpty()) last_ = buttons_.front();
}

bool PaletteKeys::Enter() {
  if (!last_ || !last_->isVisible()) return false;
  last_->setFocus(Qt::ShortcutFocusReason);
  return true;
}

QToolButton* PaletteKeys::Focused() const {
  for (QToolButton* button : buttons_)
    if (button->hasFocus()) return button;
  return nullptr;
}

QToolButton* PaletteKeys::Beside(QToolButton* button, int step) const {
  const qsizetype n = buttons_.size();
  const qsizetype at = buttons_.indexOf(button);
  if (at < 0 || n == 0) return button;
  return buttons_[(at + step + n) % n];
}

void PaletteKeys::Open(QToolButton* button) {
  last_ = button;
  button->setFocus(Qt::ShortcutFocusReason);
  QMenu* menu = button->menu();
  // Opened by a key, the menu starts on its first item.
  QTimer::singleShot(0, menu, [menu] {
    if (menu->isVisible() && !menu->activeAction() && !menu->actions().isEmpty())
      menu->setActiveAction(menu->actions().first());
  });
  button->showMenu();
}

// Left and Right in an open menu go on to the menu beside it, as in a menu bar.
bool PaletteKeys::MenuKey(QMenu* menu, int key) {
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  for (QToolButton* button : buttons_) {
    if (button->menu() != menu) continue;
    QToolButton* next = Beside(button, key == Qt::Key_Right ? +1 : -1);
    menu->close();
    // The menu's own loop ends first.
    QTimer::singleShot(0, this, [this, next] { Open(next); });
    return true;
  }
  return false;
}

bool PaletteKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    if (auto* button = qobject_cast<QToolButton*>(watched)) last_ = button;
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  if (auto* menu = qobject_cast<QMenu*>(watched)) return MenuKey(menu, key->key());
  auto* button = qobject_cast<QToolButton*>(watched);
  if (!button) return false;
  switch (key->key()) {
    case Qt::Key_Left: Beside(button, -1)->setFocus(Qt::TabFocusReason); return true;
    case Qt::Key_Right: Beside(button, +1)->setFocus(Qt::TabFocusReason); return true;
    case Qt::Key_Home: buttons_.front()->setFocus(Qt::TabFocusReason); return true;
    case Qt::Key_End: buttons_.back()->setFocus(Qt::TabFocusReason); return true;
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: Open(button); return true;
    case Qt::Key_Escape:
      if (leave_) leave_();
      return true;
    default: return false;
  }
}
