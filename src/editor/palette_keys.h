#pragma once
#include <QList>
#include <QObject>
#include <functional>

class QToolBar;
class QToolButton;
class QMenu;

// The instruction palette worked by keyboard, and its buttons' look after
// a choice. Enter() gives the focus to a button; Left and Right (Home, End)
// move between the buttons, and in an open menu go on to the next
// button's menu; Enter, Space or Down opens the button's menu with its
// first item chosen; Escape goes back (`leave`), as does a choice made
// from the keyboard once its dialog has closed.
//
// A button whose menu chose an item keeps no hover look: the dialog the
// item opens takes the pointer away before the button hears of it.
class PaletteKeys : public QObject {
  Q_OBJECT
 public:
  PaletteKeys(QToolBar& palette, std::function<void()> leave);

  // The focus to the button used last (at first the first one); false
  // when the palette is hidden.
  bool Enter();
  // The button that has the focus, nullptr when none.
  QToolButton* Focused() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open(QToolButton* button);
  QToolButton* Beside(QToolButton* button, int step) const;
  bool MenuKey(QMenu* menu, int key);

  QList<QToolButton*> buttons_;
  QToolButton* last_ = nullptr;
  std::function<void()> leave_;
};
